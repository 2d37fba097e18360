#include "driver/usage.h"

#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "Usage: tapmem [--help | --version]\n"
    "\n"
    "Appends the memory image of one FIR filter to coef.mem, in the working directory:\n"
    "  df_param.txt  the parameters, one per line (created with defaults when missing):\n"
    "                  Input Len (bits): 24             width of one coefficient\n"
    "                  Output Len (bits): 12            width of one memory word\n"
    "                  HB central tap shift (bits): 12  right shift of a half-band centre tap\n"
    "                  Align (output words): 16         words per line\n"
    "                  Gain: 1                          factor on every coefficient; 0 when\n"
    "                                                   the line is missing\n"
    "  coef.txt      the filter: one hexadecimal coefficient per line after the line that\n"
    "                holds \"Numerator:\" (created empty when missing)\n"
    "  coef.mem      the memory image for $readmemh; each run appends one stage\n"
    "\n"
    "The tool waits for a key twice, after the parameters and before it ends; with standard\n"
    "input at its end (tapmem < /dev/null, or tapmem.exe < NUL) it does not wait.\n"
    "Errors and warnings go to standard error; a failed run leaves coef.mem as it was and\n"
    "exits with status 1.\n"
    "\n"
    "More in README.md: in share/doc/tapmem where the tool is installed, or next to\n"
    "tapmem.exe.\n";

}  // namespace

bool answer_option(int argc, const char* const* argv, std::ostream& out) {
  if (argc < 2) return false;
  const std::string_view option = argv[1];
  if (option == "--help") {
    out << kUsage << std::flush;
  } else if (option == "--version") {
    out << "tapmem " << TAPMEM_VERSION << std::endl;
  } else {
    return false;
  }
  return true;
}
