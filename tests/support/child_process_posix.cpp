// The runner on POSIX: fork and exec, pipes for a held input and the collected console,
// another user through setpriv, a file-size limit.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "child_process.h"
#include "test_files.h"

namespace tapmem_test {

namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

// A pipe whose ends no other child inherits.
void make_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// The file descriptor that the child reads as standard input; -1 when it cannot be opened.
int input_fd(const fs::path& dir, const run_options& options, int held[2]) {
  if (options.hold_input) {
    make_pipe(held);
    return held[0];
  }
  if (options.input.empty()) return open("/dev/null", O_RDONLY | O_CLOEXEC);
  const fs::path in = dir.parent_path() / "stdin";
  write_file(in, options.input);
  return open(in.c_str(), O_RDONLY | O_CLOEXEC);
}

// A file descriptor for a console stream: the given file, or the write end of a pipe whose
// read end goes to `collect`.
int console_fd(const fs::path& file, std::intptr_t& collect) {
  if (!file.empty()) return open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int fds[2];
  make_pipe(fds);
  collect = fds[0];
  return fds[1];
}

// The command line: the program, run as nobody through setpriv when asked for and root.
std::vector<std::string> command(const fs::path& program, const fs::path& dir,
                                 const run_options& options) {
  fs::path bin = program;
  if (options.unprivileged) {  // a copy that nobody may run, in the scratch directory
    bin = dir.parent_path() / program.filename();
    fs::copy_file(program, bin, fs::copy_options::overwrite_existing);
    fs::permissions(bin, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  }
  std::vector<std::string> args = {bin.string()};
  if (options.unprivileged && geteuid() == 0) {
    args = {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", bin.string()};
  }
  args.insert(args.end(), options.args.begin(), options.args.end());
  return args;
}

// Reads both collecting pipes of `c` to their ends.
void collect(child& c, run_result& result) {
  pollfd fds[2] = {{static_cast<int>(c.out), POLLIN, 0}, {static_cast<int>(c.err), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_pipes = 0;
  for (const pollfd& p : fds) open_pipes += p.fd >= 0 ? 1 : 0;
  while (open_pipes > 0 && poll(fds, 2, -1) >= 0) {
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buf[4096];
      const ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[k]->append(buf, static_cast<std::size_t>(n));
        continue;
      }
      close(fds[k].fd);
      fds[k].fd = -1;
      --open_pipes;
    }
  }
  c.out = c.err = -1;
}

// Keeps the exit status and the peak memory of a wait.
void note_end(child& c, int status, const rusage& usage) {
  c.ended = true;
  c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  c.max_rss_kb = usage.ru_maxrss;
}

}  // namespace

bool can_drop_privileges() {
  return geteuid() != 0 || access(kSetpriv, X_OK) == 0;
}

child start_program(const fs::path& program, const fs::path& dir, const run_options& options) {
  child c;
  int held[2] = {-1, -1};
  const int in = input_fd(dir, options, held);
  const int out = console_fd(options.out_file, c.out);
  const int err = console_fd(options.err_file, c.err);
  if (in < 0 || out < 0 || err < 0) throw std::runtime_error("cannot set up the console");
  std::vector<std::string> args = command(program, dir, options);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(in, 0);  // dup2 leaves the three standard streams open across exec
    dup2(out, 1);
    dup2(err, 2);
    for (const std::string& setting : options.env) putenv(const_cast<char*>(setting.c_str()));
    if (options.file_size_limit >= 0) {
      const auto bytes = static_cast<rlim_t>(options.file_size_limit);
      const rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in);
  close(out);
  close(err);
  if (pid < 0) throw std::runtime_error("fork failed");
  c.process = pid;
  c.input = held[1];
  return c;
}

void send_input(const child& c, std::string_view text) {
  if (write(static_cast<int>(c.input), text.data(), text.size()) !=
      static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot write the standard input of the child");
  }
}

void end_input(child& c) {
  if (c.input >= 0) close(static_cast<int>(c.input));
  c.input = -1;
}

bool ends_within(child& c, std::chrono::milliseconds bound) {
  using namespace std::chrono_literals;
  for (auto waited = 0ms; !c.ended && waited <= bound; waited += 10ms) {
    int status = 0;
    rusage usage{};
    if (wait4(static_cast<pid_t>(c.process), &status, WNOHANG, &usage) == c.process) {
      note_end(c, status, usage);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  return c.ended;
}

run_result finish(child& c) {
  end_input(c);
  run_result result;
  collect(c, result);
  int status = 0;
  rusage usage{};
  if (!c.ended && wait4(static_cast<pid_t>(c.process), &status, 0, &usage) == c.process) {
    note_end(c, status, usage);
  }
  result.status = c.status;
  result.max_rss_kb = c.max_rss_kb;
  return result;
}

void stop(child& c) {
  if (c.process > 0 && !c.ended) kill(static_cast<pid_t>(c.process), SIGKILL);
  finish(c);
}

}  // namespace tapmem_test
