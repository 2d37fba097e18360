// Appending a stage's text at the end of coef.mem, whole or not at all, under the file's lock.
#pragma once

#include <string>
#include <string_view>

// Name of the memory image, relative to the working directory.
inline constexpr const char* kMemName = "coef.mem";

// Appends `text` (lines, each ended by a line end) at the end of the file `name`, created when
// missing, through one handle that holds the file's lock from taking the end to the last write.
// On a file system without locks it warns and appends all the same. A failure throws
// std::runtime_error naming the file and the reason, after the file is put back: cut to its
// old end, or removed when this run created it (never a symbolic link); the message says what
// really happened to it.
void mem_append(const std::string& name, std::string_view text);
