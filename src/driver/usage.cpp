#include "driver/usage.h"

#include <string>
#include <string_view>

#include "common/report.h"
#include "plot/plot_file.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: tapmem [--plot FILE.svg | --plot FILE.csv] [--strict]\n"
    "       tapmem --help | -h | /? | --version\n"
    "\n"
    "Appends the memory image of one FIR filter to coef.mem, in the working directory:\n"
    "  df_param.txt  the parameters, one per line (created with defaults when missing):\n"
    "                each key starts its line, a blank follows it, then the value (read\n"
    "                from the column at the key's length + 1, wherever the key stands):\n"
    "                  Input Len (bits): 24             width of one coefficient\n"
    "                  Output Len (bits): 12            width of one memory word\n"
    "                  HB central tap shift (bits): 12  right shift of a half-band centre tap\n"
    "                  Align (output words): 16         words per line\n"
    "                  Gain: 1                          factor on every coefficient; 0 when\n"
    "                                                   the line is missing\n"
    "  coef.txt      the filter: one hexadecimal coefficient per line after the line that\n"
    "                holds \"Numerator:\" (created empty when missing); the list ends at\n"
    "                the first line that is no number, or at 4096 coefficients\n"
    "  coef.mem      the memory image for $readmemh; each run appends one stage\n"
    "\n"
    "--plot FILE  after the stage is written, writes its magnitude response beside that of\n"
    "             the filter as given: a picture (.svg) or the numbers (.csv)\n"
    "--strict     a run that would warn about what it stores (taps that are not\n"
    "             symmetric, centre-tap bits shifted out, a list that looks decimal,\n"
    "             text after a value, ...) fails instead: no stage, exit status 1;\n"
    "             for builds and scripts\n"
    "\n"
    "The tool waits for a key twice, after the parameters and before it ends; with standard\n"
    "input at its end (tapmem < /dev/null, or tapmem.exe < NUL) it does not wait.\n"
    "Errors and warnings go to standard error. Exit status: 0 when a stage was appended\n"
    "(warnings may say what it lost), 1 when the run failed, found no \"Numerator:\" line\n"
    "or was refused by --strict (coef.mem is then as it was), 2 for an unknown option.\n"
    "A UTF-8 byte order mark is fine; UTF-16 files are refused. A read-only df_param.txt\n"
    "is read as usual.\n"
    "\n"
    "More in man tapmem, and in README.md and format.md (the reference of the three\n"
    "files): in share/doc/tapmem where the tool is installed, or next to tapmem.exe.\n";

// Reports a command line the tool cannot follow; the result is its exit status.
int usage_error(const std::string& what) {
  print_error(what + "; tapmem --help lists the options");
  return 2;
}

}  // namespace

int answer_options(int argc, const char* const* argv, std::ostream& out, tCOMMAND& command) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--plot") {
      if (i + 1 >= argc) return usage_error("--plot needs a file: --plot response.svg");
      command.plot_file = argv[++i];
      if (!plot_format_known(command.plot_file)) {
        return usage_error("--plot \"" + command.plot_file +
                           "\": the file must end in .svg or .csv");
      }
      continue;
    }
    if (arg == "--strict") {
      command.strict = true;
      continue;
    }
    if (arg == "--help" || arg == "-h" || arg == "/?") {
      out << kUsage << std::flush;
      return 0;
    }
    if (arg == "--version") {
      out << "tapmem " << TAPMEM_VERSION << std::endl;
      return 0;
    }
    if (arg.starts_with("-")) return usage_error("unknown option \"" + std::string(arg) + "\"");
  }
  return -1;
}
