#include "image/image_export.h"

#include <filesystem>

#include "memimage/itoh.h"
#include "memimage/stage.h"
#include "textio/file_open.h"

namespace {

// What a comment line says of stage `s`: its addresses and header.
std::string stage_summary(const tIMAGE_STAGE& s) {
  std::string text = "stage " + std::to_string(s.number) + ": ";
  text += s.words.empty() ? std::string("no words")
                          : "addresses " + std::to_string(s.address) + " to " +
                                std::to_string(s.address + s.words.size() - 1);
  return text + ", " + stage_structure_name(s.type) + ", FIR order " +
         std::to_string(s.fir_order) + ", Coef num " + std::to_string(s.coef_num) + ", gain " +
         s.gain;
}

// The comment lines that head an export: what it is, then a line per stage.
std::string heading(const tIMAGE& image, const std::string& comment, const std::string& file,
                    const std::string& source) {
  std::string text = comment + name_of(path_of(file).filename()) + ": " + source +
                     " for a memory's initialisation; written by tapmem --export\n";
  for (const tIMAGE_STAGE& s : image.stages) text += comment + stage_summary(s) + "\n";
  return text;
}

// The .mif of the image.
std::string export_mif(const tIMAGE& image, const tIMAGE_SHAPE& shape, const std::string& head) {
  std::string text = head + "WIDTH=" + std::to_string(shape.width) + ";\nDEPTH=" +
                     std::to_string(shape.depth) +
                     ";\nADDRESS_RADIX=UNS;\nDATA_RADIX=HEX;\nCONTENT BEGIN\n";
  // Room for every word line at once ("\t<address> : <digits>;\n"): no copy while it grows.
  text.reserve(text.size() + image.words * (12 + static_cast<std::size_t>(shape.width + 3) / 4) + 64);
  std::uint64_t address = 0;
  for (const tIMAGE_STAGE& s : image.stages) {
    for (const std::uint64_t word : s.words) {
      text += '\t';
      text += std::to_string(address++);
      text += " : ";
      text += itoh(word, shape.width);
      text += ";\n";
    }
  }
  if (address + 1 == shape.depth) text += '\t' + std::to_string(address) + " : 0;\n";
  if (address + 1 < shape.depth) {
    text += '\t' + ('[' + std::to_string(address)) + ".." + std::to_string(shape.depth - 1) +
            "] : 0;\n";
  }
  text += "END;\n";
  return text;
}

// Appends the words of the image, then zero words up to the depth, each followed by `separator`
// and a line end but the last, which `last` follows.
void append_word_lines(std::string& text, const tIMAGE& image, const tIMAGE_SHAPE& shape,
                       const char* separator, const char* last) {
  text.reserve(text.size() + shape.depth * (static_cast<std::size_t>(shape.width + 3) / 4 + 2));
  std::uint64_t address = 0;
  const auto add = [&](std::uint64_t word) {
    text += itoh(word, shape.width);
    text += ++address == shape.depth ? last : separator;
    text += '\n';
  };
  for (const tIMAGE_STAGE& s : image.stages) {
    for (const std::uint64_t word : s.words) add(word);
  }
  while (address < shape.depth) add(0);
}

}  // namespace

std::string export_mif_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                            const std::string& source, const std::string& file) {
  return export_mif(image, shape, heading(image, "-- ", file, source));
}

std::string export_coe_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                            const std::string& source, const std::string& file) {
  std::string text = heading(image, "; ", file, source) +
                     "memory_initialization_radix=16;\nmemory_initialization_vector=\n";
  append_word_lines(text, image, shape, ",", ";");
  return text;
}

std::string export_mem_text(const tIMAGE& image, const tIMAGE_SHAPE& shape, const std::string&,
                            const std::string&) {
  std::string text;
  append_word_lines(text, image, shape, "", "");
  return text;
}
