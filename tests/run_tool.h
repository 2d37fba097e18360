// Running the real tapmem binary in a scratch directory.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tapmem_test {

namespace fs = std::filesystem;

struct run_options {
  std::string input;               // standard input, then its end
  std::vector<std::string> args;   // command-line arguments after the program name
  bool unprivileged = false;       // POSIX only: run as nobody (setpriv when the tests are root)
  long long file_size_limit = -1;  // POSIX only: RLIMIT_FSIZE in bytes, -1 for none
};

struct run_result {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out, err;
};

// A fresh scratch directory, removed with its contents when the object goes.
struct scratch_dir {
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  fs::path base;  // holds the tool's console files
  fs::path work;  // the working directory of the run
};

// Runs the tool in `dir` and collects what it wrote.
run_result run_tool(const fs::path& dir, const run_options& options = {});

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& text);
// Every regular file of `dir`, by name, with its bytes.
std::map<std::string, std::string> dir_files(const fs::path& dir);
// True when tests can make a file really read-only (not root, or setpriv available); POSIX only.
bool can_drop_privileges();
// `text` with each line feed turned into the line end the tool writes on this platform.
std::string platform_lines(std::string_view text);

}  // namespace tapmem_test
