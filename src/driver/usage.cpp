/*
 * Turns the command line into a tCOMMAND and builds the usage text. answer_options walks the
 * arguments once. A help or version request prints its answer and stops parsing, and bare words,
 * or every argument after --, become coefficient files. Each known option fills its part of the
 * command and takes a value from --name=VALUE or from the next argument. After the last argument,
 * check_together rejects mixes of converting, reading and removing options, and output files that
 * are the same file as an input or as another output. Every rejection goes through fail_usage. The
 * usage text joins fixed paragraphs with paragraphs built from the output-format table.
 */
#include "driver/usage.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "common/types.h"
#include "formats/output_formats.h"
#include "memimage/rollback.h"
#include "platform/platform.h"
#include "textio/file_open.h"
#include "textio/numconv.h"
#include "textio/text_format.h"

namespace {

// The usage text but for the options whose formats the table of outputs gives.
constexpr std::string_view kUsageIntro =
    "       tapmem [--list] [--map FILE]... [--export FILE]... [--width BITS] [--depth N]\n"
    "       tapmem --remove-last [N]\n"
    "       tapmem --help | -h | -? | /? | --version\n"
    "\n"
    "Appends a stage to coef.mem for the FIR filter of each coefficient file FILE, in the\n"
    "order given (the ROM's order), all of them or none; without FILE, for coef.txt.\n"
    "df_param.txt and coef.mem are those of the working directory:\n"
    "  df_param.txt  the parameters, one per line (created with the first four keys when\n"
    "                missing): each key starts its line, a blank follows it, then the value\n"
    "                (read from the column at the key's length + 1, wherever it stands):\n"
    "                  Input Len (bits): 24             width of one coefficient\n"
    "                  Output Len (bits): 12            width of one memory word\n"
    "                  HB central tap shift (bits): 12  right shift of a half-band centre tap\n"
    "                  Align (output words): 16         words per line\n"
    "                  Gain: 1                          factor on every coefficient; 0 when\n"
    "                                                   the line is missing, as in\n"
    "                                                   the file created\n"
    "  FILE          a filter: one coefficient per line after the line that holds\n"
    "                \"Numerator:\", hexadecimal, or decimal or binary where a line above\n"
    "                says \"Coefficient Format: Decimal\" or \"Binary\"; or the COE file of\n"
    "                a FIR core generator (Radix = 2, 10 or 16; CoefData = v, v, ... ;).\n"
    "                The list ends at the first line that is no number, or at 4096\n"
    "                coefficients (coef.txt, the default, is created empty when missing; a\n"
    "                FILE named must exist)\n"
    "  coef.mem      the memory image for $readmemh; each file appends one stage\n"
    "\n"
    "An option that takes a value takes it as --name VALUE or --name=VALUE.\n"
    "\n";

// Goes between the --plot paragraph and the --map and --export paragraphs that usage_text builds
// from the output table.
constexpr std::string_view kUsageMiddle =
    "--strict     a run that would warn about what it stores (taps that are not\n"
    "             symmetric, centre-tap bits shifted out, a list that looks decimal,\n"
    "             numbers wider or narrower than Input Len, decimals off the fixed-point\n"
    "             grid, a file whose own description (Numerator: s18,17, Arithmetic,\n"
    "             Filter Length) disagrees, text after a value, ...) fails instead: no\n"
    "             stage, exit status 1; for builds and scripts\n"
    "--new        the stages of this command replace what coef.mem held (a rebuild)\n"
    "--           ends the options: a FILE whose name begins with \"-\" follows\n"
    "\n"
    "--remove-last [N]  removes the last N stages of coef.mem (1 without N) in one step\n"
    "             and says which they were; no pause\n"
    "\n"
    "Reading coef.mem back (no conversion, no pause, coef.mem changed only to roll back a\n"
    "killed run; together, they read it once):\n"
    "--list       a line per stage: its number, header line, first address (the words\n"
    "             before it), words, digits per word and header fields; then the totals\n";

// Follows the --export paragraph and closes the usage text.
constexpr std::string_view kUsageTail =
    "--width BITS the memory's word width for --map and --export (1 to 64); default\n"
    "             Output Len (bits) of df_param.txt when it agrees with the words, else 4\n"
    "             bits a digit\n"
    "--depth N    the memory's depth in words for --map and --export (at most 16777216);\n"
    "             default the words of coef.mem; the export fills the rest with zeros\n"
    "\n"
    "How the options combine (any other mix is a usage error, exit status 2):\n"
    "  converting  FILE..., --strict, --new, --plot FILE (with one FILE at most)\n"
    "  reading     --list, --map FILE..., --export FILE...; --width, --depth with --map or\n"
    "              --export; every output is made before the first is written\n"
    "  removing    --remove-last [N], alone\n"
    "  Any other option is given once. No output FILE of --plot, --map or --export may be\n"
    "  coef.mem, df_param.txt, a coefficient file of the command or another of its outputs,\n"
    "  by any path or link.\n"
    "\n"
    "The tool waits for a key twice, after the parameters and before it ends (on a terminal\n"
    "any key, without Enter); with standard input at its end (tapmem < /dev/null, or\n"
    "tapmem.exe < NUL) it does not wait.\n"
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

// The paragraph of one option: `label`, then `text` wrapped at 85 columns, each further line
// indented to the text's column.
std::string option_paragraph(std::string_view label, std::string_view text) {
  // The width is checked only when a line already holds a word, so a word longer than 85
  // characters still goes on a line of its own and overruns it.
  constexpr std::size_t kWidth = 85;
  // As wide as the label "--map FILE   ", so continuation lines start under the text column.
  const std::string indent(13, ' ');
  std::string out, line(label);
  // The label counts toward the first line's width; has_word starts false, so the first word
  // follows the label's own trailing spaces without an extra blank.
  bool has_word = false;
  while (!text.empty()) {
    // find gives npos when no space is left, and min turns that into the text's size, so the last
    // word is the whole rest.
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    // Drops the word together with the one space after it; the last word leaves nothing behind.
    text.remove_prefix(end == text.size() ? end : end + 1);
    // A line of 80 characters and a 5-letter word make 80 + 1 + 5 = 86 > 85, so the line is
    // emitted and the word starts an indented line.
    if (has_word && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line = indent;
      has_word = false;
    }
    if (has_word) line += ' ';
    line += word;
    has_word = true;
  }
  // The unfinished line is always appended, so empty text gives the label alone on one line.
  return out + line + "\n";
}

// The whole usage text.
std::string usage_text() {
  // One alternative per plot format: "--plot FILE" followed by that format's extension, joined
  // with " | " for the first usage line.
  std::string plots;
  for (const tOUTPUT_FORMAT* format : output_formats(OUTPUT_PLOT)) {
    plots += (plots.empty() ? "--plot FILE" : " | --plot FILE") + std::string(format->extension);
  }
  // Order: usage line, intro, --plot paragraph, middle, --map and --export paragraphs, tail.
  return "Usage: tapmem [--strict] [--new] [" + plots + "] [--] [FILE...]\n" +
         std::string(kUsageIntro) +
         option_paragraph("--plot FILE  ",
                          "after the stage is written, writes its magnitude response beside "
                          "that of the filter as given: " + output_names(OUTPUT_PLOT)) +
         std::string(kUsageMiddle) +
         option_paragraph("--map FILE   ", "where each stage starts, for the RTL and the "
                                           "firmware: " + output_names(OUTPUT_MAP) +
                                           "; the names start with the file's stem "
                                           "(rom_map.h: ROM_MAP_STAGE1_BASE)") +
         option_paragraph("--export FILE ", "coef.mem for a memory tool: " +
                                                output_names(OUTPUT_EXPORT) +
                                                " for strict $readmemh readers") +
         std::string(kUsageTail);
}

// One argument of the command line read as an option: its name and, for --name=VALUE, its value.
struct tOPTION_ARG {
  std::string name;
  // Empty when the argument holds no '=' or does not start with "--"; "--map=" gives a present but
  // empty value.
  std::optional<std::string> value;
};

// `arg` as an option: "--map=rom.h" is --map with the value rom.h.
tOPTION_ARG option_of(std::string_view arg) {
  // Only the first '=' splits, so "--map=a=b" gives the value "a=b".
  const std::size_t equals = arg.find('=');
  // A single-dash argument keeps any '=' in its name, so "-x=1" later fails as an unknown option.
  if (!arg.starts_with("--") || equals == std::string_view::npos) return {std::string(arg), {}};
  return {std::string(arg.substr(0, equals)), std::string(arg.substr(equals + 1))};
}

// The value of `option`: behind its "=", else the next argument; `missing` is the usage error
// when there is none.
std::string option_value(const tOPTION_ARG& option, int argc, const char* const* argv, int& i,
                         std::string_view missing) {
  // A value after '=' is used even when empty; otherwise the next argument is taken whatever it
  // looks like, so "--map --list" takes "--list" as the file name.
  if (option.value) return *option.value;
  if (i + 1 >= argc) fail_usage(missing);
  // Advancing the caller's index makes its loop skip the consumed argument.
  return argv[++i];
}

// `text` as a count from 1 to `max`; 0 when it is no such count.
std::uint64_t count_in(std::string_view text, std::uint64_t max) {
  std::uint64_t value = 0;
  // 0 also marks failure, which is why the range starts at 1; more than 9 characters is refused
  // before parsing, so "0000000064" fails though its value is 64.
  if (text.size() > 9 || !dec_count(text, value) || value < 1 || value > max) return 0;
  return value;
}

// `file` as the tool compares names: normalised, forward slashes, lower case.
std::string name_key(const std::string& file) {
  // lexically_normal folds "./a/../b.txt" to "b.txt" without touching the disk, and the generic
  // form uses forward slashes.
  const std::u8string key = path_of(file).lexically_normal().generic_u8string();
  // Names that differ only in ASCII letter case count as one on every platform.
  return ascii_lower(std::string(key.begin(), key.end()));
}

// True when `a` and `b` name one file: spelled alike, or leading to the same file.
bool same_name(const std::string& a, const std::string& b) {
  // The spelling test also covers names of files that do not exist yet; the file_id comparison
  // covers other paths and links to one file.
  return name_key(a) == name_key(b) || same_file(file_id(a), file_id(b));
}

// The value of an option that names an output file of `role`; fails for a format the role
// does not know and for a name the format cannot take.
std::string output_file(const tOPTION_ARG& option, eOUTPUT_ROLE role, std::string_view example,
                        int argc, const char* const* argv, int& i) {
  // The message for a missing value carries the example, such as "--map needs a file: --map
  // rom_map.h".
  const std::string file =
      option_value(option, argc, argv, i, option.name + " needs a file: " + std::string(example));
  // The format is chosen from the file name; nullptr means no format of this role takes it.
  const tOUTPUT_FORMAT* format = output_format(role, file);
  if (format == nullptr) {
    fail_usage(option.name + " \"" + file + "\": the file must end in " + output_extensions(role));
  }
  // A format without a name check accepts any name that selected it.
  if (format->check_name == nullptr) return file;
  // A non-empty result of check_name is the reason, set in a message saying the file's name also
  // becomes the prefix of the names it holds.
  if (const std::string error = format->check_name(file); !error.empty()) {
    fail_usage(option.name + " \"" + file +
               "\": its name makes the prefix of the names it holds, and " + error +
               "; choose another name");
  }
  return file;
}

// The stages --remove-last removes: its value, a count that follows it, or 1.
std::int32_t remove_count(const tOPTION_ARG& option, int argc, const char* const* argv, int& i) {
  std::optional<std::string> text = option.value;
  // Without '=', a next argument not starting with '-' is taken as the count, so "--remove-last 3"
  // gives 3, while "--remove-last coef.txt" takes coef.txt and fails below.
  if (!text && i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("-")) text = argv[++i];
  // Nothing taken: one stage.
  if (!text) return 1;
  // The ceiling is COEF_MAX × 4096 = 16777216.
  const std::uint64_t count = count_in(*text, COEF_MAX * std::uint64_t{4096});
  if (count == 0) {
    fail_usage("--remove-last \"" + *text +
               "\": it takes a count of stages from 1 (--remove-last 2), and no file");
  }
  // The ceiling is below 2^31, so the cast keeps the value.
  return static_cast<std::int32_t>(count);
}

// An output file of the command and the option that names it.
struct tNAMED_OUTPUT {
  // The option as messages name it, such as "--plot".
  std::string option;
  std::string file;
};

// Fails for an output that is a file the command reads (coef.mem, df_param.txt, one of
// `inputs`), the tool's rollback record, or an output named before it: by spelling, path or
// link.
void check_outputs(const std::vector<tNAMED_OUTPUT>& outputs,
                   const std::vector<std::string>& inputs) {
  // The fixed files come first, then the coefficient files the caller passes.
  std::vector<std::string> read = {kMemName, kParamFileName};
  read.insert(read.end(), inputs.begin(), inputs.end());
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    // The prefix of each message about this output, such as: --map "rom_map.h": .
    const std::string said = outputs[k].option + " \"" + outputs[k].file + "\": ";
    for (const std::string& file : read) {
      if (same_name(outputs[k].file, file)) {
        fail_usage(said + "the command reads that file; choose another name");
      }
    }
    // The record rollback_name gives for coef.mem may not be overwritten by an output either.
    if (same_name(outputs[k].file, rollback_name(kMemName))) {
      fail_usage(said + "the tool keeps that file beside coef.mem; choose another name");
    }
    // Each output is compared only with those before it, so a clash is reported once, on the later
    // of the two.
    for (std::size_t j = 0; j < k; ++j) {
      if (same_name(outputs[k].file, outputs[j].file)) {
        fail_usage(said + "the command writes that file already (" + outputs[j].option + " \"" +
                   outputs[j].file + "\"); choose another name");
      }
    }
  }
}

// Fails for options that do not go together.
void check_together(const tCOMMAND& command) {
  const tIMAGE_REQUEST& image = command.image;
  // Accepted widths and depths are never 0, so a non-zero field means the option was given.
  const bool shaped = image.shape.width != 0 || image.shape.depth != 0;
  // Anything that only a conversion uses.
  const bool converts = !command.coef_files.empty() || !command.plot_file.empty() ||
                        command.strict || command.new_image;
  // remove_count never returns less than 1, so remove_last > 0 means --remove-last was given.
  if (command.remove_last > 0 && (converts || image_requested(image) || shaped)) {
    fail_usage("--remove-last takes no other option and no file beside it");
  }
  // Tested before the mix of reading and converting options, so "--width 8" alone fails with this
  // message.
  if (shaped && image.outputs.empty()) {
    fail_usage("--width and --depth go with --map or --export");
  }
  if (image_requested(image) && converts) {
    fail_usage("--list, --map and --export read coef.mem and convert nothing: they take "
               "no --plot, --strict, --new or coefficient file beside them");
  }
  // A command without files converts coef.txt alone, so --plot with no file passes.
  if (!command.plot_file.empty() && command.coef_files.size() > 1) {
    fail_usage("--plot draws one stage: it takes one coefficient file at most");
  }
  std::vector<tNAMED_OUTPUT> outputs;
  // The plot comes first, then maps and exports in the order given; a clash is reported on the
  // later of two.
  if (!command.plot_file.empty()) outputs.push_back({"--plot", command.plot_file});
  for (const tOUTPUT_REQUEST& output : image.outputs) {
    outputs.push_back({output.role == OUTPUT_MAP ? "--map" : "--export", output.file});
  }
  // With no file named, the guarded input is coef.txt, the file a conversion would read.
  check_outputs(outputs, command.coef_files.empty() ? std::vector<std::string>{kCoefFileName}
                                                    : command.coef_files);
}

}  // namespace

// True for the arguments that ask for the usage: --help, -h, /?, -?; on Windows also /h and
// /help, its own forms, in any letter case.
bool asks_help(std::string_view arg) {
  // These four must match exactly: "-H" is not help and fails later as an unknown option.
  if (arg == "--help" || arg == "-h" || arg == "/?" || arg == "-?") return true;
  const std::string lower = ascii_lower(std::string(arg));
  // The slash forms count only where kOnWindows holds; elsewhere "/h" does not start with '-' and
  // becomes a coefficient file.
  return kOnWindows && (lower == "/h" || lower == "/help");
}

// True for the arguments that ask for the version: --version; on Windows also /version.
bool asks_version(std::string_view arg) {
  // Only "--version" itself is exact; "/version" matches in any letter case and only on Windows.
  return arg == "--version" || (kOnWindows && ascii_lower(std::string(arg)) == "/version");
}

// Returns true as soon as help or version is printed: later arguments are not checked and
// check_together does not run, but earlier ones already were, so "--bogus --help" fails before
// printing help.
bool answer_options(int argc, const char* const* argv, std::ostream& out, tCOMMAND& command) {
  bool options_ended = false;
  std::set<std::string> given;  // the options seen, for one given twice
  // i starts at 1 to skip the program name; option handlers may advance it past a value they
  // consume.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Help and version count only before "--"; after it, "--help" is a file name.
    if (!options_ended && asks_help(arg)) {
      out << usage_text() << std::flush;
      return true;
    }
    if (!options_ended && asks_version(arg)) {
      out << "tapmem " << TAPMEM_VERSION << std::endl;
      return true;
    }
    // A lone "-" starts with '-', so it is read as an option and fails as unknown.
    if (options_ended || !arg.starts_with("-")) {
      command.coef_files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const tOPTION_ARG option = option_of(arg);
    const std::string& name = option.name;
    const bool known = name == "--plot" || name == "--strict" || name == "--new" ||
                       name == "--remove-last" || name == "--list" || name == "--map" ||
                       name == "--export" || name == "--width" || name == "--depth";
    // The message quotes the whole argument, value included.
    if (!known) fail_usage("unknown option \"" + std::string(arg) + "\"");
    // --map and --export may repeat, one output each; any other option is allowed once, keyed by
    // its name without the value, so "--plot a.svg --plot=b.svg" fails.
    if (name != "--map" && name != "--export" && !given.insert(name).second) {
      fail_usage(name + " is given twice");
    }
    if (name == "--strict" || name == "--new" || name == "--list") {
      // Flags take no value, so "--new=yes" is refused.
      if (option.value) fail_usage(name + " takes no value: \"" + std::string(arg) + "\"");
      bool& flag = name == "--strict" ? command.strict
                   : name == "--new"  ? command.new_image
                                      : command.image.list;
      flag = true;
    } else if (name == "--plot") {
      command.plot_file = output_file(option, OUTPUT_PLOT, "--plot response.svg", argc, argv, i);
    } else if (name == "--map" || name == "--export") {
      const eOUTPUT_ROLE role = name == "--map" ? OUTPUT_MAP : OUTPUT_EXPORT;
      const char* example = role == OUTPUT_MAP ? "--map rom_map.h" : "--export rom.mif";
      command.image.outputs.push_back({role, output_file(option, role, example, argc, argv, i)});
    } else if (name == "--remove-last") {
      command.remove_last = remove_count(option, argc, argv, i);
    } else if (name == "--width") {
      const std::string missing = "--width needs a word width from 1 to 64 bits";
      // One message covers both a missing and an out-of-range value: "--width" and "--width 65"
      // both give it.
      const std::uint64_t bits = count_in(option_value(option, argc, argv, i, missing), 64);
      if (bits == 0) fail_usage(missing);
      command.image.shape.width = static_cast<std::int32_t>(bits);
    } else {
      const std::string missing = "--depth needs a word count from 1 to " + std::to_string(kMaxDepth);
      // count_in's 0 for a bad value is stored and then tested, as for the width.
      command.image.shape.depth = count_in(option_value(option, argc, argv, i, missing), kMaxDepth);
      if (command.image.shape.depth == 0) fail_usage(missing);
    }
  }
  // Runs only once every argument is seen, so conflicts are judged on the whole command.
  check_together(command);
  // false tells the caller to go on and run the command.
  return false;
}
