// What the tool says of itself when asked: tapmem --help, tapmem --version.
#pragma once

#include <ostream>
#include <string>

#include "image/image_run.h"

// What the command line asks of a run.
struct tCOMMAND {
  std::string plot_file;  // --plot FILE: empty when not asked for
  bool strict = false;    // --strict: a run that would warn about what it stores fails instead
  tIMAGE_REQUEST image;   // --list, --map FILE, --width BITS, --depth N: coef.mem read back
};

// Answers the options of the command line, in their order: --help, -h and /? write the usage
// text to `out`, --version the version line, and the result is 0; any other argument that
// begins with "-" gets an error line naming it, and the result is 2. The program then ends with
// that status at once, touching no file and not pausing. -1 when the run goes on: arguments
// that do not begin with "-" are ignored (Windows passes the path of a file dropped on the
// program), and the run converts the files of the working directory.
// `command` receives what the options ask of the run: the FILE of --plot FILE, which must end
// in .svg or .csv (any other, or a missing FILE, is an error of status 2 like an unknown
// option), and --strict; --list, --map FILE (.h, .vh, .vhd or .json, its stem a valid prefix),
// --width BITS (1 to 64) and --depth N (1 to 2^24), which read coef.mem instead of converting
// and take no conversion option or other argument beside them (a usage error, status 2).
int answer_options(int argc, const char* const* argv, std::ostream& out, tCOMMAND& command);
