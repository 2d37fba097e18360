// What the tool says of itself when asked: tapmem --help, tapmem --version.
#pragma once

#include <ostream>
#include <string>

// Answers the options of the command line, in their order: --help, -h and /? write the usage
// text to `out`, --version the version line, and the result is 0; any other argument that
// begins with "-" gets an error line naming it, and the result is 2. The program then ends with
// that status at once, touching no file and not pausing. -1 when the run goes on: arguments
// that do not begin with "-" are ignored (Windows passes the path of a file dropped on the
// program), and the run converts the files of the working directory.
// `plot_file` receives the FILE of --plot FILE, which must end in .svg or .csv (any other, or
// a missing FILE, is an error of status 2 like an unknown option).
int answer_options(int argc, const char* const* argv, std::ostream& out, std::string& plot_file);
