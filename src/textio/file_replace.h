// Writing the tool's output files: the line ends of the platform, and a whole file or none.
#pragma once

#include <string>
#include <string_view>

// What the name of an output's scratch file adds to the output's name: "rom.mif" is written
// as "rom.mif.tapmem-k3x9qa.tmp" (six letters or digits) and then renamed to "rom.mif". A file
// of this pattern that outlives its run was left by a run that was killed: it is safe to
// delete while no run of the tool writes that output.
inline constexpr std::string_view kScratchMark = ".tapmem-";
inline constexpr std::string_view kScratchEnd = ".tmp";

// Writes `text` (lines ended by LF) to `file` whole or not at all: the bytes, with the
// platform's line ends, go to a scratch file of its own beside `file`, which then replaces
// `file`; the scratch file is removed on every other way out, and no other file is touched.
// Fails naming `file`, "the <what> cannot be written", the system's reason and `outcome` (what
// that means for the rest of the run) when it cannot; an existing `file` is then left as it
// was.
void file_replace(const std::string& file, std::string_view text, std::string_view what,
                  std::string_view outcome = {});

// The extension of `file` in lower case, with its dot (".svg"); empty when it has none.
std::string file_extension(const std::string& file);

// `text`, written with LF, as the file holds it: each LF turned into the platform's line end.
// Every writer of a file makes its text with LF; this is where the line ends are made. The
// bytes are `text` itself where the platform ends its lines with LF, else `storage`.
std::string_view platform_text(std::string_view text, std::string& storage);
