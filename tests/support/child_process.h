// Starting a program as a child process in a directory and collecting what it writes: the one
// runner of the end-to-end tests and the benchmark, one implementation per platform.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tapmem_test {

namespace fs = std::filesystem;

struct run_options {
  std::vector<std::string> args;   // command-line arguments after the program name
  std::string input;               // standard input, then its end (empty: at its end at once)
  bool hold_input = false;         // standard input is a pipe: send_input, then finish closes it
  fs::path out_file, err_file;     // where the console goes; empty: collected into run_result
  bool unprivileged = false;       // POSIX only: run as nobody (setpriv when the tests are root)
  long long file_size_limit = -1;  // POSIX only: RLIMIT_FSIZE in bytes, -1 for none
  std::vector<std::string> env;    // POSIX only: NAME=VALUE settings added to the environment
};

struct run_result {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out, err;
  long long max_rss_kb = -1;  // POSIX: the child's peak resident memory; -1 where unknown
};

// A program that has been started and not yet finished.
struct child {
  std::intptr_t process = -1;        // the process id, or its handle on Windows
  std::intptr_t input = -1;          // the held standard input; -1 when closed or not held
  std::intptr_t out = -1, err = -1;  // POSIX: read ends of the collecting pipes
  fs::path out_path, err_path;       // Windows: the files that collect the console
  bool ended = false;
  int status = -1;
  long long max_rss_kb = -1;
};

// Starts `program` in `dir` as `options` say; throws std::runtime_error when it cannot.
// Spare files (standard input, the console on Windows) go to dir's parent.
child start_program(const fs::path& program, const fs::path& dir, const run_options& options);

// Writes `text` to the held standard input of `c`.
void send_input(const child& c, std::string_view text);

// Closes the held standard input of `c`: its reads meet the end at once.
void end_input(child& c);

// True when `c` has ended within `bound`; keeps its exit status.
bool ends_within(child& c, std::chrono::milliseconds bound);

// Closes the held input, collects the console and waits for the end of `c`.
run_result finish(child& c);

// Ends `c` at once, if it has not ended.
void stop(child& c);

// start_program, then finish.
inline run_result run_program(const fs::path& program, const fs::path& dir,
                              const run_options& options = {}) {
  child c = start_program(program, dir, options);
  return finish(c);
}

// True when tests can make a file really read-only (not root, or setpriv available); POSIX only.
bool can_drop_privileges();

}  // namespace tapmem_test
