// The scratch directories and file helpers of the end-to-end tests, on every platform.
#include "run_tool.h"

#include <fstream>
#include <random>
#include <sstream>

#include "textio/platform.h"

namespace tapmem_test {

scratch_dir::scratch_dir() {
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
  fs::permissions(work, fs::perms::all, ec);
  fs::remove_all(base, ec);
}

std::string read_file(const fs::path& path) {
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

}  // namespace tapmem_test
