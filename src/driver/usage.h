// What the tool says of itself when asked: tapmem --help, tapmem --version.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "driver/image_run.h"

// What the command line asks of a run.
struct tCOMMAND {
  std::vector<std::string> coef_files;  // the coefficient files in command-line order
  std::string plot_file;  // --plot FILE: empty when not asked for
  bool strict = false;    // --strict: a run that would warn about what it stores fails instead
  bool new_image = false;    // --new: the command's stages replace what coef.mem held
  std::int32_t remove_last = 0;  // --remove-last [N]: the last N stages are removed; 0: not asked
  tIMAGE_REQUEST image;   // --list, --map, --export, --width, --depth: coef.mem read back
};

// Answers the options of the command line, in their order: --help, -h, -? and /? (on Windows
// also /h and /help, in any case) write the usage text to `out`, --version (on Windows also
// /version) the version line, and the result is true. An unknown option (an
// argument that begins with "-" before "--"), a malformed option value, an option given twice
// (but --map and --export, which may be given any number of times), a value given to an option
// that takes none, and options that do not go together fail as a usage error. The program then
// ends at once, touching no file and not pausing. False when the run goes on, as `command`
// says: the coefficient files (every other argument, in order; a file dropped on the program on
// Windows comes as its path), --plot FILE (.svg or .csv), --strict, --new; or --remove-last [N];
// or --list, --map FILE (.h, .vh, .svh, .vhd or .json, its stem a valid prefix), --export FILE
// (.mif, .coe or .mem), --width BITS (1 to 64) and --depth N (1 to 2^24). Every option that
// takes a value also takes it as --name=VALUE. Conversion options, image options and
// --remove-last do not mix; --width and --depth need --map or --export; --plot takes one
// coefficient file at most; no output file may be a file the command reads or writes, by any
// spelling, path or link.
bool answer_options(int argc, const char* const* argv, std::ostream& out, tCOMMAND& command);
