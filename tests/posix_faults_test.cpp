// The real binary against pauses, other users' files and a full disk, which only POSIX
// machinery can set up here (live pipes, setpriv, RLIMIT_FSIZE): every run ends as a completed
// run or a failure run, and no earlier stage of coef.mem ever changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "fault_inputs.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;
using namespace std::chrono_literals;

// A run of the tool whose standard input the test feeds by hand.
struct live_run {
  explicit live_run(const fs::path& dir, const char* arg = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    out_path = dir.parent_path() / "stdout";
    pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      dup2(fds[0], 0);
      close(fds[1]);
      const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      dup2(out, 1);
      const int err = open("/dev/null", O_WRONLY);
      dup2(err, 2);
      execl(TAPMEM_BIN, TAPMEM_BIN, arg, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[0]);
    input = fds[1];
  }
  ~live_run() {
    if (input >= 0) close(input);
    if (pid > 0 && !ended) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  void type(const std::string& text) const {
    ASSERT_EQ(write(input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Waits (up to a generous bound) until standard output holds `text`.
  bool shows(const std::string& text) const {
    for (int i = 0; i < 500; ++i) {
      if (read_file(out_path).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // True when the process has ended within the bound; keeps its exit status.
  bool ends(std::chrono::milliseconds bound) {
    for (auto waited = 0ms; waited <= bound; waited += 10ms) {
      int st = 0;
      if (waitpid(pid, &st, WNOHANG) == pid) {
        ended = true;
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  pid_t pid = -1;
  int input = -1;
  bool ended = false;
  int status = -1;
  fs::path out_path;
};

TEST(Pauses, EachPauseWaitsForOneCharacter) {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  live_run run(scratch.work);
  ASSERT_TRUE(run.shows("\tGain: 1\n"));
  EXPECT_FALSE(run.ends(300ms)) << "the first pause did not wait";
  EXPECT_FALSE(fs::exists(scratch.work / "coef.mem"));  // nothing past the pause yet
  run.type("x");
  ASSERT_TRUE(run.shows(" -- FIR polyphase length: 3\n"));
  EXPECT_FALSE(run.ends(300ms)) << "the second pause did not wait";
  run.type("y");
  ASSERT_TRUE(run.ends(5000ms));
  EXPECT_EQ(run.status, 0);
}

TEST(Pauses, AKeyAndItsLineEndSatisfyBothPauses) {
  scratch_dir scratch;
  live_run run(scratch.work);
  run.type("\n\n");  // the input stays open: only two characters are there to take
  ASSERT_TRUE(run.ends(5000ms));
  EXPECT_EQ(run.status, 0);
}

TEST(Pauses, HelpAndVersionDoNotWait) {
  for (const char* option : {"--help", "--version"}) {
    scratch_dir scratch;
    live_run run(scratch.work, option);  // standard input stays open and empty
    ASSERT_TRUE(run.ends(5000ms)) << option << " waited";
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_TRUE(dir_files(scratch.work).empty()) << option;
  }
}

TEST(Pauses, AFailureRunPausesOnce) {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", "Input Len (bits): x\n");
  live_run run(scratch.work);
  EXPECT_FALSE(run.ends(300ms)) << "the failure run did not pause";
  run.type("k");
  ASSERT_TRUE(run.ends(5000ms));
  EXPECT_EQ(run.status, 1);
}

// Runs the tool as a user that permissions stop: the test's own user, or nobody when the tests
// run as root. The permissions below deny both, the owner and the others.
run_result run_unprivileged(const scratch_dir& scratch) {
  run_options options;
  options.unprivileged = true;
  return run_tool(scratch.work, options);
}

class Unwritable : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!can_drop_privileges()) GTEST_SKIP() << "running as root without setpriv";
  }
  scratch_dir scratch;
};

TEST_F(Unwritable, DirectoryWhereNothingCanBeCreated) {
  fs::permissions(scratch.work, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  const run_result r = run_unprivileged(scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "error: df_param.txt: cannot be opened for reading and writing: Permission denied\n");
  EXPECT_TRUE(dir_files(scratch.work).empty());
}

TEST_F(Unwritable, ReadOnlyParameterFileIsKept) {
  write_file(scratch.work / "df_param.txt", kParams);
  fs::permissions(scratch.work / "df_param.txt", fs::perms::owner_read | fs::perms::others_read);
  const run_result r = run_unprivileged(scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "error: df_param.txt: cannot be opened for reading and writing: Permission denied\n");
  EXPECT_EQ(read_file(scratch.work / "df_param.txt"), kParams);
}

TEST_F(Unwritable, ReadOnlyMemoryImageIsKept) {
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  write_file(scratch.work / "coef.mem", kStage);
  fs::permissions(scratch.work / "df_param.txt", fs::perms::all);
  fs::permissions(scratch.work / "coef.txt", fs::perms::owner_all | fs::perms::others_read);
  fs::permissions(scratch.work / "coef.mem", fs::perms::owner_read | fs::perms::others_read);
  const run_result r = run_unprivileged(scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      kBreak + "error: coef.mem: cannot be opened for reading and writing: Permission denied\n");
  EXPECT_EQ(read_file(scratch.work / "coef.mem"), kStage);
  EXPECT_EQ(r.out.find("FIR polyphase length"), std::string::npos);
}

TEST_F(Unwritable, UnreadableCoefficientFileIsNeitherReadNorEmptied) {
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  fs::permissions(scratch.work / "df_param.txt", fs::perms::all);
  fs::permissions(scratch.work / "coef.txt", fs::perms::owner_write | fs::perms::others_write);
  const run_result r = run_unprivileged(scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: coef.txt: cannot be opened for reading: Permission denied\n");
  fs::permissions(scratch.work / "coef.txt", fs::perms::owner_read, fs::perm_options::add);
  EXPECT_EQ(read_file(scratch.work / "coef.txt"), kCoef);
  EXPECT_FALSE(fs::exists(scratch.work / "coef.mem"));
}

TEST(Faults, ErrorsCarryTheSystemsReason) {
  struct row {
    const char* name;  // the file replaced by something that cannot serve as it
    bool directory;    // a directory, else a symlink to nowhere
    const char* error;
  };
  const row rows[] = {
      {"df_param.txt", true,
       "error: df_param.txt: cannot be opened for reading and writing: Is a directory\n"},
      {"coef.txt", true, "error: coef.txt: the file cannot be read: Is a directory\n"},
      {"coef.mem", true, "error: coef.mem: cannot be examined: Is a directory\n"},
      {"coef.txt", false,
       "error: coef.txt: cannot be opened for reading: No such file or directory\n"},
      {"coef.mem", false,
       "error: coef.mem: cannot be opened for reading and writing: No such file or directory\n"},
  };
  for (const row& r : rows) {
    scratch_dir scratch;
    write_file(scratch.work / "df_param.txt", kParams);
    write_file(scratch.work / "coef.txt", kCoef);
    fs::remove(scratch.work / r.name);
    if (r.directory) {
      fs::create_directory(scratch.work / r.name);
    } else {
      fs::create_symlink(scratch.work / "nowhere" / "file", scratch.work / r.name);
    }
    const run_result got = run_tool(scratch.work);
    EXPECT_EQ(got.status, 1) << r.name;
    EXPECT_EQ(got.err.substr(got.err.find("error: ")), r.error) << r.name;
  }
}

TEST(Faults, FullDiskLeavesTheMemoryImageAsItWas) {
  // The limit falls inside the new stage, for a file that holds a stage and for a new one.
  for (const std::string& before : {kStage, std::string()}) {
    scratch_dir scratch;
    write_file(scratch.work / "df_param.txt", kParams);
    write_file(scratch.work / "coef.txt", kCoef);
    if (!before.empty()) write_file(scratch.work / "coef.mem", before);
    run_options options;
    options.file_size_limit = static_cast<long long>(before.size()) + 100;
    const run_result r = run_tool(scratch.work, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              kBreak +
                  "error: coef.mem: writing the stage failed: File too large; the file is left "
                  "as it was before the run\n");
    EXPECT_EQ(r.out.find("FIR polyphase length"), std::string::npos);
    if (before.empty()) {
      EXPECT_FALSE(fs::exists(scratch.work / "coef.mem"));
    } else {
      EXPECT_EQ(read_file(scratch.work / "coef.mem"), before);
    }
  }
}

}  // namespace
