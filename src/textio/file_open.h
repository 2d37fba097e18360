// Opening the converter's text files, creating the ones that are missing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// How file_open opens a file.
enum eFILE_OPEN_TYPE : std::int32_t {
  FILE_OPEN_READ = 0,   // reading only; contents kept
  FILE_OPEN_WRITE = 1,  // writing only; the file is emptied
  FILE_OPEN_RW = 2,     // reading and writing through one stream; contents kept
};

// Opens `name` on `fs` (not yet open) as bytes, the position at the start of the file; line
// ends are the callers' business (read_line, kLineEnd), the same on every platform.
// A file that is missing is created empty and opened again: the result is then -1, else 0.
// The call gives up after one creation and one further open; the caller tells success by
// fs.is_open(). A file that another process creates between the two opens is opened, not
// created again (the result is then 0). A file that exists is never emptied or replaced by the
// creation step.
// `error`, when given, receives the system's error of the attempt that failed last (none when
// the file is open), for the message that reports it.
std::int32_t file_open(std::fstream& fs, const std::string& name, std::int32_t type,
                       std::error_code* error = nullptr);

// The error that errno holds now: the reason of a stream's read or write that failed.
std::error_code stream_error();

// `name` (UTF-8, as the command line and the tool's texts hold names) as a path of the file
// system, whatever code page the platform's narrow names use.
std::filesystem::path path_of(const std::string& name);

// `path` as UTF-8.
std::string name_of(const std::filesystem::path& path);

// True when something stands at `name`: a file, a directory, even a link to nowhere. A name
// that cannot be examined counts as taken, so that nothing is created in its place.
bool file_exists(const std::string& name);
