#include "driver/usage.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "common/types.h"
#include "formats/output_formats.h"
#include "textio/numconv.h"
#include "textio/text_format.h"

namespace {

// The usage text but for the options whose formats the table of outputs gives.
constexpr std::string_view kUsageIntro =
    "       tapmem [--list] [--map FILE] [--export FILE] [--width BITS] [--depth N]\n"
    "       tapmem --remove-last\n"
    "       tapmem --help | -h | /? | --version\n"
    "\n"
    "Appends a stage to coef.mem for the FIR filter of each coefficient file FILE, in the\n"
    "order given (the ROM's order), all of them or none; without FILE, for coef.txt.\n"
    "df_param.txt and coef.mem are those of the working directory:\n"
    "  df_param.txt  the parameters, one per line (created with defaults when missing):\n"
    "                each key starts its line, a blank follows it, then the value (read\n"
    "                from the column at the key's length + 1, wherever the key stands):\n"
    "                  Input Len (bits): 24             width of one coefficient\n"
    "                  Output Len (bits): 12            width of one memory word\n"
    "                  HB central tap shift (bits): 12  right shift of a half-band centre tap\n"
    "                  Align (output words): 16         words per line\n"
    "                  Gain: 1                          factor on every coefficient; 0 when\n"
    "                                                   the line is missing\n"
    "  FILE          a filter: one hexadecimal coefficient per line after the line that\n"
    "                holds \"Numerator:\"; the list ends at the first line that is no\n"
    "                number, or at 4096 coefficients (coef.txt, the default, is created\n"
    "                empty when missing; a FILE named must exist)\n"
    "  coef.mem      the memory image for $readmemh; each file appends one stage\n"
    "\n";

constexpr std::string_view kUsageMiddle =
    "--strict     a run that would warn about what it stores (taps that are not\n"
    "             symmetric, centre-tap bits shifted out, a list that looks decimal,\n"
    "             text after a value, ...) fails instead: no stage, exit status 1;\n"
    "             for builds and scripts\n"
    "--new        the stages of this command replace what coef.mem held (a rebuild)\n"
    "--           ends the options: a FILE whose name begins with \"-\" follows\n"
    "\n"
    "--remove-last  removes the last stage of coef.mem and says which it was; no pause\n"
    "\n"
    "Reading coef.mem back (no conversion, no pause, coef.mem changed only to roll back a\n"
    "killed run; together, they read it once):\n"
    "--list       a line per stage: its number, header line, first address (the words\n"
    "             before it), words, digits per word and header fields; then the totals\n";

constexpr std::string_view kUsageTail =
    "--width BITS the memory's word width for --map and --export (1 to 64); default\n"
    "             Output Len (bits) of df_param.txt when it agrees with the words, else 4\n"
    "             bits a digit\n"
    "--depth N    the memory's depth in words for --map and --export (at most 16777216);\n"
    "             default the words of coef.mem; the export fills the rest with zeros\n"
    "\n"
    "How the options combine (any other mix is a usage error, exit status 2):\n"
    "  converting  FILE..., --strict, --new, --plot FILE (with one FILE at most)\n"
    "  reading     --list, --map FILE, --export FILE; --width, --depth with --map or --export\n"
    "  removing    --remove-last, alone\n"
    "  No output FILE of --plot, --map or --export may name coef.mem, df_param.txt or a\n"
    "  coefficient file of the command.\n"
    "\n"
    "The tool waits for a key twice, after the parameters and before it ends; with standard\n"
    "input at its end (tapmem < /dev/null, or tapmem.exe < NUL) it does not wait.\n"
    "Errors and warnings go to standard error. Exit status: 0 when the stages were written\n"
    "(warnings may say what they lost), 1 when the command failed, a file held no\n"
    "\"Numerator:\" line or --strict refused it (coef.mem is then as it was), 2 for a usage\n"
    "error. --list, --map, --export, --remove-last: 0 when coef.mem reads back whole (and\n"
    "the files are written), 1 when it does not (the error names the line).\n"
    "A UTF-8 byte order mark is fine; UTF-16 files are refused. A read-only df_param.txt\n"
    "is read as usual.\n"
    "\n"
    "More in man tapmem, and in README.md and format.md (the reference of the three\n"
    "files): in share/doc/tapmem where the tool is installed, or next to tapmem.exe.\n";

// The formats of `role` as the usage names them: "a picture (.svg) or the numbers (.csv)".
std::string format_list(eOUTPUT_ROLE role) {
  const std::vector<const tOUTPUT_FORMAT*> formats = output_formats(role);
  std::string text;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) text += i + 1 == formats.size() ? " or " : ", ";
    text += std::string(formats[i]->name) + " (" + std::string(formats[i]->extension) + ")";
  }
  return text;
}

// The paragraph of one option: `label`, then `text` wrapped at 85 columns, each further line
// indented to the text's column.
std::string option_paragraph(std::string_view label, std::string_view text) {
  constexpr std::size_t kWidth = 85;
  const std::string indent(13, ' ');
  std::string out, line(label);
  bool has_word = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end == text.size() ? end : end + 1);
    if (has_word && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line = indent;
      has_word = false;
    }
    if (has_word) line += ' ';
    line += word;
    has_word = true;
  }
  return out + line + "\n";
}

// The whole usage text.
std::string usage_text() {
  std::string plots;
  for (const tOUTPUT_FORMAT* format : output_formats(OUTPUT_PLOT)) {
    plots += (plots.empty() ? "--plot FILE" : " | --plot FILE") + std::string(format->extension);
  }
  return "Usage: tapmem [--strict] [--new] [" + plots + "] [--] [FILE...]\n" +
         std::string(kUsageIntro) +
         option_paragraph("--plot FILE  ",
                          "after the stage is written, writes its magnitude response beside "
                          "that of the filter as given: " + format_list(OUTPUT_PLOT)) +
         std::string(kUsageMiddle) +
         option_paragraph("--map FILE   ", "where each stage starts, for the RTL and the "
                                           "firmware: " + format_list(OUTPUT_MAP) +
                                           "; the names start with the file's stem "
                                           "(rom_map.h: ROM_MAP_STAGE1_BASE)") +
         option_paragraph("--export FILE ", "coef.mem for a memory tool: " +
                                                format_list(OUTPUT_EXPORT) +
                                                " for strict $readmemh readers") +
         std::string(kUsageTail);
}

// Reads the value of option `arg` at argv[i + 1] as a count from 1 to `max`; false when it is
// missing or not such a count.
bool option_count(int argc, const char* const* argv, int& i, std::uint64_t max,
                  std::uint64_t& value) {
  if (i + 1 >= argc) return false;
  const std::string_view text = argv[++i];
  return text.size() <= 9 && dec_count(text, value) && value >= 1 && value <= max;
}

// `file` as the tool compares names: normalised, forward slashes, lower case.
std::string name_key(const std::string& file) {
  return ascii_lower(std::filesystem::path(file).lexically_normal().generic_string());
}

// Fails for an output FILE of `option` that names a file the command reads (coef.mem,
// df_param.txt or one of `inputs`).
void check_output_name(std::string_view option, const std::string& file,
                       const std::vector<std::string>& inputs) {
  const std::string key = name_key(file);
  bool read = key == kMemName || key == kParamFileName;
  for (const std::string& input : inputs) read = read || key == name_key(input);
  if (read) {
    fail_usage(std::string(option) + " \"" + file +
               "\": the command reads that file; choose another name");
  }
}

// The value of `option` (its file) at argv[i + 1], in a format of `role`; fails for a missing
// file, a format the role does not know and a name the format cannot take.
std::string output_file(std::string_view option, eOUTPUT_ROLE role, std::string_view example,
                        int argc, const char* const* argv, int& i) {
  if (i + 1 >= argc) fail_usage(std::string(option) + " needs a file: " + std::string(example));
  const std::string file = argv[++i];
  const tOUTPUT_FORMAT* format = output_format(role, file);
  if (format == nullptr) {
    fail_usage(std::string(option) + " \"" + file + "\": the file must end in " +
               output_extensions(role));
  }
  if (format->check_name == nullptr) return file;
  if (const std::string error = format->check_name(file); !error.empty()) {
    fail_usage(std::string(option) + " \"" + file +
               "\": its name makes the prefix of the names it holds, and " + error +
               "; choose another name");
  }
  return file;
}

// Fails for options that do not go together.
void check_together(const tCOMMAND& command) {
  const tIMAGE_REQUEST& image = command.image;
  const bool shaped = image.shape.width != 0 || image.shape.depth != 0;
  const bool converts = !command.coef_files.empty() || !command.plot_file.empty() ||
                        command.strict || command.new_image;
  if (command.remove_last && (converts || image_requested(image) || shaped)) {
    fail_usage("--remove-last takes no other option and no file beside it");
  }
  if (shaped && image.map_file.empty() && image.export_file.empty()) {
    fail_usage("--width and --depth go with --map or --export");
  }
  if (image_requested(image) && converts) {
    fail_usage("--list, --map and --export read coef.mem and convert nothing: they take "
               "no --plot, --strict, --new or coefficient file beside them");
  }
  if (!command.plot_file.empty() && command.coef_files.size() > 1) {
    fail_usage("--plot draws one stage: it takes one coefficient file at most");
  }
  const std::vector<std::string> inputs =
      command.coef_files.empty() ? std::vector<std::string>{kCoefFileName} : command.coef_files;
  for (const auto& [option, file] : {std::pair<std::string_view, std::string>{"--plot", command.plot_file},
                                     {"--map", image.map_file},
                                     {"--export", image.export_file}}) {
    if (!file.empty()) check_output_name(option, file, inputs);
  }
}

}  // namespace

bool answer_options(int argc, const char* const* argv, std::ostream& out, tCOMMAND& command) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_ended && (arg == "--help" || arg == "-h" || arg == "/?")) {
      out << usage_text() << std::flush;
      return true;
    }
    if (options_ended || !arg.starts_with("-")) {
      command.coef_files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "--plot") {
      command.plot_file = output_file(arg, OUTPUT_PLOT, "--plot response.svg", argc, argv, i);
      continue;
    }
    if (arg == "--strict" || arg == "--new" || arg == "--remove-last" || arg == "--list") {
      bool& flag = arg == "--strict" ? command.strict
                   : arg == "--new"  ? command.new_image
                   : arg == "--list" ? command.image.list
                                     : command.remove_last;
      flag = true;
      continue;
    }
    if (arg == "--map") {
      command.image.map_file = output_file(arg, OUTPUT_MAP, "--map rom_map.h", argc, argv, i);
      continue;
    }
    if (arg == "--export") {
      command.image.export_file = output_file(arg, OUTPUT_EXPORT, "--export rom.mif", argc, argv, i);
      continue;
    }
    if (arg == "--width") {
      std::uint64_t bits = 0;
      if (!option_count(argc, argv, i, 64, bits)) {
        fail_usage("--width needs a word width from 1 to 64 bits");
      }
      command.image.shape.width = static_cast<std::int32_t>(bits);
      continue;
    }
    if (arg == "--depth") {
      if (!option_count(argc, argv, i, kMaxDepth, command.image.shape.depth)) {
        fail_usage("--depth needs a word count from 1 to " + std::to_string(kMaxDepth));
      }
      continue;
    }
    if (arg == "--version") {
      out << "tapmem " << TAPMEM_VERSION << std::endl;
      return true;
    }
    fail_usage("unknown option \"" + std::string(arg) + "\"");
  }
  check_together(command);
  return false;
}
