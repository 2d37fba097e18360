/*
 * Gives the end-to-end tests scratch folders, whole-file reads and writes, and builders for the
 * coefficient and parameter texts the tool reads. A scratch_dir makes a randomly named folder
 * under the system temp directory, with a work subfolder that serves as the run's working
 * directory, and deletes both when it goes. read_file and write_file move raw bytes, and dir_files
 * reads a whole folder through read_file. split_lines and platform_lines convert between LF text
 * and the line ends that appear in the tool's output.
 */
#include "test_files.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/platform.h"
#include "textio/numconv.h"

namespace tapmem_test {

scratch_dir::scratch_dir() {
  // The engine is static and seeded once, so the scratch folders of one process draw successive
  // numbers and are not retried from the same seed.
  static std::mt19937_64 random(std::random_device{}());
  do {
    base = fs::temp_directory_path() / ("tapmem-test-" + std::to_string(random()));
  } while (!fs::create_directory(base));  // a name another run took is tried again
  work = base / "work";
  fs::create_directory(work);
  // Open to an unprivileged run; the tool binary is copied in for the same reason.
  fs::permissions(base, fs::perms::all);
  fs::permissions(work, fs::perms::all);
}

scratch_dir::~scratch_dir() {
  std::error_code ec;
  // Opening the work folder's permissions again before removal lets remove_all enter it even if
  // they were narrowed; the error_code overloads keep the destructor from throwing.
  fs::permissions(work, fs::perms::all, ec);
  fs::remove_all(base, ec);
}

std::string read_file(const fs::path& path) {
  // Binary mode keeps CR LF bytes exactly as the tool wrote them.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::map<std::string, std::string> dir_files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = read_file(entry.path());
  }
  return files;
}

std::string hex_word(std::uint64_t value, int digits) {
  char text[20];
  // Zero-padded to at least `digits` digits, never cut short: hex_word(0x2a, 4) gives "002a".
  // Twenty bytes hold the 16 digits of any 64-bit value and the terminator.
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

std::string platform_lines(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += kLineEnd;
    } else {
      out += c;
    }
  }
  return out;
}

std::string coef_text(const std::vector<std::int64_t>& taps, int in_len) {
  std::string out = "% taps\nNumerator:\n";
  for (const std::int64_t t : taps) {
    auto bits = static_cast<std::uint64_t>(t);
    if (in_len == 64 && t < 0) {
      out += '-';
      bits = 0 - bits;
    } else if (in_len < 64) {
      // A negative tap becomes its two's complement pattern of in_len bits: -45 with in_len 16 is
      // 0xffffffffffffffd3, masked to 0xffd3.
      bits &= (std::uint64_t{1} << in_len) - 1;
    }
    const int digits = hex_digits_needed(bits);
    // Sixteen bytes hold the hex digits of any 64-bit value, and only `digits` of them are
    // appended, so no terminator is needed.
    char text[16];
    put_hex_digits(bits, digits, text);
    out.append(text, static_cast<std::size_t>(digits)) += '\n';
  }
  return out;
}

std::string param_text(int in_len, int out_len, int hb_shift, int align, std::string_view gain) {
  return "Input Len (bits): " + std::to_string(in_len) +
         "\nOutput Len (bits): " + std::to_string(out_len) +
         "\nHB central tap shift (bits): " + std::to_string(hb_shift) +
         "\nAlign (output words): " + std::to_string(align) + "\nGain: " + std::string(gain) + "\n";
}

// A final line feed adds no empty line after it: "a\r\nb\n" gives {"a", "b"} and "\n\n" gives {"",
// ""}, while empty text gives no lines.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace tapmem_test
