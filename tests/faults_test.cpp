// The real binary against pauses, unwritable places, a full disk and junk input: every run ends
// as a completed run or a failure run, and no earlier stage of coef.mem ever changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "run_tool.h"

namespace {

using namespace tapmem_test;
using namespace std::chrono_literals;

const std::string kParams =
    "Input Len (bits): 16\nOutput Len (bits): 8\nHB central tap shift (bits): 1\n"
    "Align (output words): 4\nGain: 1\n";
const std::string kCoef = "Numerator:\n12\nFFE3\n3A0\nFFE3\n12\n";
// The coefficient file ends with a line end, so its reading ends with this line.
const std::string kBreak = " - Invalid argument in pos: -1; Reading break.\n";
const std::string kStage =
    "\n\t// Stage Linear Phase;  FIR order: 9;  Coef num: 5;  Sector data num: 12;  Gain: 1\n"
    "\t01 00 02 00\n\t03 00 04 00\n\t05 00 00 00\n";

// A run of the tool whose standard input the test feeds by hand.
struct live_run {
  explicit live_run(const fs::path& dir) {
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
      execl(TAPMEM_BIN, TAPMEM_BIN, static_cast<char*>(nullptr));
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

TEST(Pauses, AFailureRunPausesOnce) {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", "Input Len (bits): x\n");
  live_run run(scratch.work);
  EXPECT_FALSE(run.ends(300ms)) << "the failure run did not pause";
  run.type("k");
  ASSERT_TRUE(run.ends(5000ms));
  EXPECT_EQ(run.status, 1);
}

// Runs the tool as a user that permissions stop (nobody, when the tests run as root).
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
  fs::permissions(scratch.work, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  const run_result r = run_unprivileged(scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: df_param.txt: cannot be opened for reading and writing\n");
  EXPECT_TRUE(dir_files(scratch.work).empty());
}

TEST_F(Unwritable, ReadOnlyParameterFileIsKept) {
  write_file(scratch.work / "df_param.txt", kParams);
  fs::permissions(scratch.work / "df_param.txt", fs::perms::owner_read | fs::perms::others_read);
  const run_result r = run_unprivileged(scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: df_param.txt: cannot be opened for reading and writing\n");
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
  EXPECT_EQ(r.err, kBreak + "error: coef.mem: cannot be opened for reading and writing\n");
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
  EXPECT_EQ(r.err, "error: coef.txt: cannot be opened for reading\n");
  EXPECT_EQ(read_file(scratch.work / "coef.txt"), kCoef);
  EXPECT_FALSE(fs::exists(scratch.work / "coef.mem"));
}

TEST(Faults, DirectoryWhereAFileShouldBe) {
  for (const char* name : {"df_param.txt", "coef.txt", "coef.mem"}) {
    scratch_dir scratch;
    if (std::string(name) != "df_param.txt") write_file(scratch.work / "df_param.txt", kParams);
    if (std::string(name) != "coef.txt") write_file(scratch.work / "coef.txt", kCoef);
    fs::create_directory(scratch.work / name);
    const run_result r = run_tool(scratch.work);
    EXPECT_EQ(r.status, 1) << name;
    const std::size_t last = r.err.rfind("error: ");
    EXPECT_EQ(r.err.substr(last, 9 + std::string(name).size()),
              std::string("error: ") + name + ": ")
        << r.err;
    EXPECT_EQ(r.out.find("FIR polyphase length"), std::string::npos) << name;
    EXPECT_TRUE(fs::is_directory(scratch.work / name));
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
    EXPECT_EQ(r.err, kBreak +
                         "error: coef.mem: writing the stage failed; the file is left as it was "
                         "before the run\n");
    EXPECT_EQ(r.out.find("FIR polyphase length"), std::string::npos);
    if (before.empty()) {
      EXPECT_FALSE(fs::exists(scratch.work / "coef.mem"));
    } else {
      EXPECT_EQ(read_file(scratch.work / "coef.mem"), before);
    }
  }
}

// Runs the tool on `params` and `coef` over a coef.mem holding one stage, and checks that the
// run either completed and appended or failed and changed nothing.
void expect_clean_end(const std::string& params, const std::string& coef, const std::string& what) {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", params);
  write_file(scratch.work / "coef.txt", coef);
  write_file(scratch.work / "coef.mem", kStage);
  const run_result r = run_tool(scratch.work);
  const std::string mem = read_file(scratch.work / "coef.mem");
  ASSERT_TRUE(r.status == 0 || r.status == 1) << what << ": status " << r.status << "\n" << r.err;
  if (r.status == 1) {
    EXPECT_EQ(mem, kStage) << what;
    EXPECT_EQ(r.err.find("error: "), r.err.rfind("error: ")) << what;  // one error line
  } else {
    EXPECT_EQ(mem.substr(0, kStage.size()), kStage) << what;
    EXPECT_NE(r.out.find(" -- FIR polyphase length: "), std::string::npos) << what;
  }
}

TEST(Faults, JunkInputEndsCleanly) {
  const std::string crlf_params =
      "Input Len (bits): 16\r\nOutput Len (bits): 8\r\nHB central tap shift (bits): 1\r\n"
      "Align (output words): 4\r\nGain: 1\r\n";
  expect_clean_end(crlf_params, "Numerator:\r\n12\r\nFFE3\r\n12\r\n", "CRLF");
  expect_clean_end(kParams, std::string("Numerator:\n12\0junk\n34\n", 23), "NUL in a coefficient");
  expect_clean_end(std::string("Gain: 1\0 2\n", 11) + kParams, kCoef, "NUL in a parameter");
  expect_clean_end(kParams, "Numerator:\n" + std::string(1 << 20, '1') + "\n", "long coefficient");
  expect_clean_end(kParams, "Numerator:\n1" + std::string(1 << 20, ' ') + "\n1\n", "long line");
  expect_clean_end(kParams + "Gain: " + std::string(100000, '9') + "\n", kCoef, "huge gain");
  expect_clean_end(kParams + "Gain: 0." + std::string(100000, '0') + "1\n", kCoef, "tiny gain");
  expect_clean_end(kParams + "Gain: 1e308\n", kCoef, "gain beyond 64 bits");
  expect_clean_end(kParams + "Gain: nan\n", kCoef, "gain nan");
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::string junk(2000, '\0');
    for (char& c : junk) c = static_cast<char>(random() & 0xff);
    expect_clean_end(kParams, "Numerator:\n" + junk, "binary coefficients");
    expect_clean_end(junk + "\n" + kParams, kCoef, "binary parameters");
    expect_clean_end(junk, junk + "Numerator:" + junk, "binary everything");
  }
}

}  // namespace
