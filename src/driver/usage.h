// What the tool says of itself when asked: tapmem --help, tapmem --version.
#pragma once

#include <ostream>

// When the first argument is --help or --version, writes the usage text or the version line to
// `out` and returns true: the program then ends at once, touching no file and not pausing.
// Any other argument is ignored (Windows passes the path of a file dropped on the program), so
// the run goes on with the files of the working directory.
bool answer_option(int argc, const char* const* argv, std::ostream& out);
