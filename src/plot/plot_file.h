// Writing the response plot of the stage a run wrote: tapmem --plot FILE.
#pragma once

#include <string>

#include "plot/response.h"

// True when `file` names a format the plot knows: .svg or .csv, in any case.
bool plot_format_known(const std::string& file);

// Writes the response of `stage` to `file` in the format of its extension, whole or not at all:
// the text goes to a scratch file beside it, which then replaces `file`. Throws
// std::runtime_error naming `file` and the system's reason when it cannot be written; an
// existing `file` is then left as it was.
void plot_write(const std::string& file, const tSTAGE& stage);
