// Files of the end-to-end tests and the benchmark: scratch directories, whole-file reads and
// writes, and the coefficient files they feed the tool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tapmem_test {

namespace fs = std::filesystem;

// A fresh scratch directory, removed with its contents when the object goes.
struct scratch_dir {
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  fs::path base;  // holds the tool's console files
  fs::path work;  // the working directory of the run
};

// The bytes of `path`; empty when it cannot be read.
std::string read_file(const fs::path& path);
// Replaces `path` with exactly `text`.
void write_file(const fs::path& path, const std::string& text);
// Every regular file of `dir`, by name, with its bytes.
std::map<std::string, std::string> dir_files(const fs::path& dir);
// `text` with each line feed turned into the line end the tool writes on this platform.
std::string platform_lines(std::string_view text);

// `value` in `digits` lower-case hexadecimal digits, as a word of the memory image; the
// tests' own rendering, not the tool's.
std::string hex_word(std::uint64_t value, int digits);

// The lines of `text`, without their line ends (LF or CR LF).
std::vector<std::string> split_lines(std::string_view text);

// A coefficient file as a filter-design tool exports it: a comment line, "Numerator:", then
// each tap as two's complement hexadecimal of `in_len` bits, one a line (a negative 64-bit
// tap, whose pattern is beyond the signed range, with a minus sign).
std::string coef_text(const std::vector<std::int64_t>& taps, int in_len);

// A parameter file with the four widths and the gain, in the order the tool creates them.
std::string param_text(int in_len, int out_len, int hb_shift, int align, std::string_view gain);

}  // namespace tapmem_test
