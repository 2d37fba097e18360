// Running the real binary from a POSIX test program: fork, pipes, other users, limits.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "run_tool.h"

namespace tapmem_test {

namespace {

// The setpriv program that lets a root test run drop to the nobody user; can_drop_privileges and
// run_tool both depend on it.
constexpr const char* kSetpriv = "/usr/bin/setpriv";

}  // namespace

// True when an unprivileged run can happen: either the tests are not root, or setpriv is
// executable.
bool can_drop_privileges() {
  return geteuid() != 0 || access(kSetpriv, X_OK) == 0;
}

// Standard input goes to a file named stdin in dir's parent, so the tool's own directory holds
// only what the test put there.
run_result run_tool(const fs::path& dir, const run_options& options) {
  const fs::path base = dir.parent_path();
  const fs::path in = base / "stdin";
  write_file(in, options.input);
  fs::path bin = TAPMEM_BIN;
  // The copy lives in dir's parent and is readable and executable by others, so the nobody user
  // can run it.
  if (options.unprivileged) {
    bin = base / "tapmem";
    fs::copy_file(TAPMEM_BIN, bin, fs::copy_options::overwrite_existing);
    fs::permissions(bin, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  }
  std::vector<std::string> args;
  // Only root switches user through setpriv with uid and gid 65534; a non-root run is already
  // unprivileged and runs the binary directly.
  if (options.unprivileged && geteuid() == 0) {
    args = {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", bin.string()};
  } else {
    args = {bin.string()};
  }
  args.insert(args.end(), options.args.begin(), options.args.end());
  // Console output goes through pipes: a file-size limit on the run must not cut it.
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  // In the child, a failed chdir or stdin open exits with 126, and a failed execv exits with 127.
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int fd_in = open(in.c_str(), O_RDONLY);
    if (fd_in < 0) _exit(126);
    dup2(fd_in, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    // The soft and hard limits are equal, so the tool cannot raise its own limit.
    if (options.file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent closes its write ends so that read returns 0 once the child's copies close; without
  // this the loop would never end.
  close(out_pipe[1]);
  close(err_pipe[1]);
  run_result result;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  // Polling both pipes keeps a child that fills one pipe from blocking while the other is being
  // read; a read of 0 or an error retires that pipe.
  for (int open_pipes = 2; open_pipes > 0;) {
    if (poll(fds, 2, -1) < 0) break;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buf[4096];
      const ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[k]->append(buf, static_cast<std::size_t>(n));
      } else {
        close(fds[k].fd);
        fds[k].fd = -1;
        --open_pipes;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // For example, exit(3) gives 3, and a death by SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace tapmem_test
