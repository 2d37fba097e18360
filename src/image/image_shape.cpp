#include "image/image_shape.h"

#include <fstream>
#include <sstream>

#include "common/failure.h"
#include "params/params.h"

namespace {

// Output Len (bits) of df_param.txt, read without echo; 0 when the file is missing, does not
// read or does not set it. The file is never created or written here.
std::int32_t param_out_len() {
  std::ifstream in(kParamFileName, std::ios::binary);
  if (!in) return 0;
  tDF_PARAM param{};
  tPARAM_NOTES notes;
  std::ostringstream echo;
  try {
    df_param_parse(in, param, echo, &notes);
  } catch (const std::exception&) {
    return 0;
  }
  return notes.set[PARAM_OUT_LEN] ? param.out_len : 0;
}

// The digit count of the words of every stage that has words; throws when they differ.
std::int32_t common_digits(const tIMAGE& image, const std::string& name) {
  const tIMAGE_STAGE* first = nullptr;
  for (const tIMAGE_STAGE& stage : image.stages) {
    if (stage.digits == 0) continue;
    if (first == nullptr) first = &stage;
    if (stage.digits != first->digits) {
      fail(name, "stage " + std::to_string(first->number) + " has words of " +
                     std::to_string(first->digits) + " digits and stage " +
                     std::to_string(stage.number) + " of " + std::to_string(stage.digits) +
                     ": the words of one memory have one width");
    }
  }
  return first == nullptr ? 0 : first->digits;
}

// The bits that address `depth` words: at least 1.
std::int32_t address_bits(std::uint64_t depth) {
  std::int32_t bits = 1;
  while (bits < 64 && (std::uint64_t{1} << bits) < depth) ++bits;
  return bits;
}

// Throws for the first word that does not fit `width` bits.
void check_words_fit(const tIMAGE& image, const std::string& name, std::int32_t width) {
  if (width >= 64) return;
  for (const tIMAGE_STAGE& stage : image.stages) {
    for (std::size_t i = 0; i < stage.words.size(); ++i) {
      if (stage.words[i] >> width == 0) continue;
      fail(name, "stage " + std::to_string(stage.number) + ", word " + std::to_string(i + 1) +
                     " (address " + std::to_string(stage.address + i) + ") does not fit " +
                     std::to_string(width) + " bits");
    }
  }
}

}  // namespace

tIMAGE_SHAPE image_shape(const tIMAGE& image, const std::string& name,
                         const tSHAPE_OPTIONS& options) {
  if (image.stages.empty()) fail(name, "holds no stage: there is no memory to describe");
  const std::int32_t digits = common_digits(image, name);
  tIMAGE_SHAPE shape;
  shape.width = options.width;
  if (shape.width == 0) {
    const std::int32_t out_len = param_out_len();
    const bool agrees = out_len >= 1 && out_len <= 64 && (digits == 0 || (out_len + 3) / 4 == digits);
    shape.width = agrees ? out_len : 4 * digits;
  }
  if (shape.width == 0) {
    fail(name, "no stage holds a word, and df_param.txt gives no Output Len (bits): give --width");
  }
  check_words_fit(image, name, shape.width);
  if (image.words == 0 && options.depth == 0) {
    fail(name, "its stages hold no word, so the memory has no depth: give --depth");
  }
  shape.depth = options.depth == 0 ? image.words : options.depth;
  if (shape.depth < image.words) {
    fail(name, "--depth " + std::to_string(shape.depth) + " is below the " +
                   std::to_string(image.words) + " words of the image");
  }
  shape.addr_width = address_bits(shape.depth);
  return shape;
}
