// The pauses on a terminal: one key, without Enter, and the terminal as it was afterwards,
// however the run ends. The tool runs on a pseudo-terminal that the test types into.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "fault_inputs.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;
using namespace std::chrono_literals;

// The tool started on a pseudo-terminal in `dir`: the terminal's standard input, output and
// error, and its controlling terminal, so that Ctrl-C reaches it.
struct terminal_run {
  explicit terminal_run(const fs::path& dir) {
    pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      execl(TAPMEM_BIN, TAPMEM_BIN, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~terminal_run() {
    if (pid > 0 && !ended) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
  }
  terminal_run(const terminal_run&) = delete;
  terminal_run& operator=(const terminal_run&) = delete;

  // Reads what the terminal shows until it holds `text`, for up to 5 s.
  bool shows(const std::string& text) {
    for (int i = 0; i < 500 && seen.find(text) == std::string::npos; ++i) {
      char buffer[4096];
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(master, &ready);
      timeval wait{0, 10000};
      if (select(master + 1, &ready, nullptr, nullptr, &wait) > 0) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got > 0) seen.append(buffer, static_cast<std::size_t>(got));
      }
    }
    return seen.find(text) != std::string::npos;
  }
  void type(const std::string& keys) const {
    ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // True when the tool has ended within `bound`; its wait status in `status`.
  bool ends(std::chrono::milliseconds bound) {
    for (auto waited = 0ms; !ended && waited <= bound; waited += 10ms) {
      shows("");  // keeps the terminal's output flowing
      if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
      if (!ended) std::this_thread::sleep_for(10ms);
    }
    return ended;
  }
  // The line mode and echo of the terminal now: set, as a terminal starts, or not.
  bool line_mode_and_echo() const {
    termios now{};
    return tcgetattr(master, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  }

  int master = -1;
  pid_t pid = -1;
  bool ended = false;
  int status = 0;
  std::string seen;
};

// A folder with a filter to convert.
void fill(const scratch_dir& scratch) {
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
}

TEST(TerminalPause, OneKeyWithoutEnterAnswersEachPause) {
  for (const std::string& key : {std::string("x"), std::string("\x1b[A")}) {  // a letter, an arrow
    SCOPED_TRACE(key == "x" ? "a letter" : "an arrow key");
    scratch_dir scratch;
    fill(scratch);
    terminal_run run(scratch.work);
    if (run.pid < 0) GTEST_SKIP() << "no pseudo-terminal here: " << std::strerror(errno);
    ASSERT_TRUE(run.shows("\tGain: 1"));
    EXPECT_FALSE(run.ends(300ms)) << "the first pause did not wait";
    run.type(key);
    ASSERT_TRUE(run.shows(" -- FIR polyphase length: 3"));
    // The arrow's three bytes were one key: the second pause still waits for its own.
    EXPECT_FALSE(run.ends(300ms)) << "the second pause did not wait";
    run.type(key);
    ASSERT_TRUE(run.ends(5000ms)) << "one key did not end the second pause";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
    EXPECT_TRUE(run.line_mode_and_echo()) << "the terminal was not put back";
    EXPECT_EQ(run.seen.find("[A"), std::string::npos) << "a key was echoed";
  }
}

TEST(TerminalPause, CtrlCAtAPauseEndsTheRunAndPutsTheTerminalBack) {
  scratch_dir scratch;
  fill(scratch);
  terminal_run run(scratch.work);
  if (run.pid < 0) GTEST_SKIP() << "no pseudo-terminal here: " << std::strerror(errno);
  ASSERT_TRUE(run.shows("\tGain: 1"));
  EXPECT_FALSE(run.ends(300ms));
  run.type("\x03");  // Ctrl-C
  ASSERT_TRUE(run.ends(5000ms));
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGINT);
  EXPECT_TRUE(run.line_mode_and_echo()) << "the terminal was left without line mode or echo";
  EXPECT_FALSE(fs::exists(scratch.work / "coef.mem"));
}

}  // namespace
