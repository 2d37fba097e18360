// The two pauses of a run, against the real binary with a standard input that the test feeds
// by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "fault_inputs.h"
#include "platform/platform.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;
using namespace std::chrono_literals;

// A run of the tool whose standard input the test feeds by hand, its console in files.
struct live_run {
  explicit live_run(const fs::path& dir, std::vector<std::string> args = {}) {
    out_path = dir.parent_path() / "stdout";
    run_options options;
    options.args = std::move(args);
    options.hold_input = true;
    options.out_file = out_path;
    options.err_file = dir.parent_path() / "stderr";
    process = start_tool(dir, options);
  }
  ~live_run() { stop(process); }
  live_run(const live_run&) = delete;
  live_run& operator=(const live_run&) = delete;
  void type(const std::string& text) const { send_input(process, text); }
  // Waits (up to a generous bound) until standard output holds `text` (LF line ends).
  bool shows(const std::string& text) const {
    for (int i = 0; i < 500; ++i) {
      if (read_file(out_path).find(platform_lines(text)) != std::string::npos) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // True when the process has ended within the bound; keeps its exit status in `status`.
  bool ends(std::chrono::milliseconds bound) {
    const bool ended = ends_within(process, bound);
    status = process.status;
    return ended;
  }
  child process;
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
  EXPECT_EQ(run.status, 1);  // an empty folder holds no "Numerator:" line
}

TEST(Pauses, HelpAndVersionDoNotWait) {
  for (const char* option : {"--help", "--version"}) {
    scratch_dir scratch;
    live_run run(scratch.work, {option});  // standard input stays open and empty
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

TEST(Pauses, ANamedFileThatCannotBeReadFailsBeforeTheFirstPause) {
  struct row {
    const char* what;
    std::function<void(const fs::path&)> make;  // the second file, made or not
    const char* error;  // POSIX; Windows gives its own reason
  };
  const row rows[] = {
      {"missing", [](const fs::path&) {},
       "error: hb_2.txt: cannot be opened for reading: No such file or directory\n"},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); },
       "error: hb_2.txt: cannot be opened for reading: Is a directory\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    scratch_dir scratch;
    write_file(scratch.work / "df_param.txt", kParams);
    write_file(scratch.work / "hb1.txt", kCoef);
    r.make(scratch.work / "hb_2.txt");
    live_run run(scratch.work, {"hb1.txt", "hb_2.txt", "lp.txt"});
    ASSERT_TRUE(run.shows("\tGain: 1\n"));
    EXPECT_FALSE(run.ends(300ms)) << "the failure run did not pause";
    run.type("k");  // the one pause of a failure run
    ASSERT_TRUE(run.ends(5000ms));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(run.out_path).find("Find header"), std::string::npos)
        << "the first file was read before the failure";
    const std::string err = read_file(scratch.work.parent_path() / "stderr");
    if (!kOnWindows) {
      EXPECT_EQ(err, r.error);
    }
    EXPECT_EQ(err.rfind("error: hb_2.txt: cannot be opened for reading: ", 0), 0u) << err;
  }
}

}  // namespace
