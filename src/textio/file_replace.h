// Writing a whole output file or none of it: the plot, the map of coef.mem.
#pragma once

#include <string>
#include <string_view>

// Writes `text` to `file` whole or not at all: the bytes go to a scratch file beside it, which
// then replaces `file`. Throws std::runtime_error naming `file`, "the <what> cannot be
// written" and the system's reason when it cannot; an existing `file` is then left as it was.
void file_replace(const std::string& file, std::string_view text, std::string_view what);

// The extension of `file` in lower case, with its dot (".svg"); empty when it has none.
std::string file_extension(const std::string& file);

// `text`, written with LF, with each LF turned into the line end the tool writes.
std::string with_line_ends(std::string_view text);
