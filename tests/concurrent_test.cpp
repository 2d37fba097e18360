// Many runs of the real binary at the same moment on one coef.mem: each appends one whole
// stage, one after the other, and a run that fails takes nothing of another's stage with it.
// The runs are held at their first pause, which comes after df_param.txt is read and before
// coef.mem is touched; ending their inputs together releases them at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fault_inputs.h"
#include "platform/platform.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;
using namespace std::chrono_literals;

// Runs enough to overlap for sure, fewer under Wine, where a start costs far more.
constexpr int kRuns = kOnWindows ? 12 : 50;

// A run held at its first pause, its console in files of its own.
struct held_run {
  child process;
  fs::path out, err;
};

// Starts a run in `scratch` and waits until it holds at its first pause: its last parameter
// echo is on the console.
held_run start_held(const scratch_dir& scratch, int index, const run_options& extra = {}) {
  run_options options = extra;
  options.hold_input = true;
  options.out_file = scratch.base / ("out" + std::to_string(index));
  options.err_file = scratch.base / ("err" + std::to_string(index));
  held_run run{start_tool(scratch.work, options), options.out_file, options.err_file};
  for (int i = 0; i < 1000 && read_file(run.out).find("\tGain: ") == std::string::npos; ++i) {
    std::this_thread::sleep_for(5ms);
  }
  return run;
}

// Options that preload the tests' library into the tool with `setting` switched on (POSIX).
run_options preloaded(const std::string& setting) {
  run_options options;
  // The sanitizer build's runtime must come first among the libraries; this one goes before it.
  options.env = {"LD_PRELOAD=" + std::string(TAPMEM_PRELOAD),
                 "ASAN_OPTIONS=verify_asan_link_order=0", setting + "=1"};
  return options;
}

// Releases every run at once and waits for all; returns the exit status of each.
std::vector<int> release(std::vector<held_run>& runs) {
  for (held_run& r : runs) end_input(r.process);
  std::vector<int> status;
  for (held_run& r : runs) status.push_back(finish(r.process).status);
  return status;
}

// `count` copies of the stage that a run alone appends for kParams and kCoef.
std::string stages(int count) {
  static const std::string one = [] {
    scratch_dir scratch;
    write_file(scratch.work / "df_param.txt", kParams);
    write_file(scratch.work / "coef.txt", kCoef);
    run_tool(scratch.work);
    return read_file(scratch.work / "coef.mem");
  }();
  std::string text;
  for (int i = 0; i < count; ++i) text += one;
  return text;
}

// Compares coef.mem with `count` whole stages, saying how many it holds when it differs.
void expect_stages(const fs::path& mem, int count) {
  const std::string got = read_file(mem);
  const std::size_t stage = stages(1).size();
  EXPECT_TRUE(got == stages(count))
      << "coef.mem holds " << got.size() << " bytes, " << static_cast<double>(got.size()) / stage
      << " stages' worth, where " << count << " whole stages are due";
}

TEST(Concurrent, EveryRunAppendsOneWholeStage) {
  for (const bool existed : {false, true}) {
    scratch_dir scratch;
    write_file(scratch.work / "df_param.txt", kParams);
    write_file(scratch.work / "coef.txt", kCoef);
    if (existed) write_file(scratch.work / "coef.mem", stages(1));
    std::vector<held_run> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(start_held(scratch, i));
    const std::vector<int> status = release(runs);
    for (int i = 0; i < kRuns; ++i) {
      EXPECT_EQ(status[i], 0) << read_file(runs[i].err);
      EXPECT_NE(read_file(runs[i].out).find(" -- FIR polyphase length: 3"), std::string::npos);
    }
    expect_stages(scratch.work / "coef.mem", kRuns + (existed ? 1 : 0));
  }
}

// On an NFS mount an exclusive flock needs a descriptor open for writing: the lock is taken on
// the one that writes, so it holds there too.
TEST(Concurrent, EveryStageLandsWholeWhereLocksNeedAWritingDescriptor) {
  if (std::string(TAPMEM_PRELOAD).empty()) GTEST_SKIP() << "a preload library is POSIX only";
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  const run_options nfs = preloaded("TAPMEM_PRELOAD_NFS_FLOCK");
  std::vector<held_run> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(start_held(scratch, i, nfs));
  const std::vector<int> status = release(runs);
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_EQ(status[i], 0) << read_file(runs[i].err);
    EXPECT_EQ(read_file(runs[i].err).find("cannot be locked"), std::string::npos);
  }
  expect_stages(scratch.work / "coef.mem", kRuns);
}

// Commands of two files each, all at once: each command's two stages land together, one
// command after the other.
TEST(Concurrent, EachCommandsStagesLandTogether) {
  const std::string second = "% five taps\nNumerator:\n1\n2\n3\n2\n1\n";
  const auto setup = [&](const scratch_dir& scratch) {
    write_file(scratch.work / "df_param.txt", kParams);
    write_file(scratch.work / "a.txt", kCoef);
    write_file(scratch.work / "b.txt", second);
  };
  run_options both;
  both.args = {"a.txt", "b.txt"};
  scratch_dir alone;
  setup(alone);
  ASSERT_EQ(run_tool(alone.work, both).status, 0);
  const std::string pair = read_file(alone.work / "coef.mem");

  scratch_dir scratch;
  setup(scratch);
  std::vector<held_run> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(start_held(scratch, i, both));
  const std::vector<int> status = release(runs);
  for (int i = 0; i < kRuns; ++i) EXPECT_EQ(status[i], 0) << read_file(runs[i].err);
  std::string want;
  for (int i = 0; i < kRuns; ++i) want += pair;
  EXPECT_TRUE(read_file(scratch.work / "coef.mem") == want)
      << "the commands' stages are not whole pairs, one pair after the other";
}

// A --list while runs append reads coef.mem under its lock: it sees each stage whole or not
// at all, never a stage cut short by a run that is still writing it.
TEST(Concurrent, AListWhileRunsAppendSeesOnlyWholeStages) {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  write_file(scratch.work / "coef.mem", stages(1));
  // Where it can, each write of the appending runs is slowed, so that a reader that did not
  // wait for the lock would meet half a stage.
  const bool slowed = !std::string(TAPMEM_PRELOAD).empty();
  const run_options slow = slowed ? preloaded("TAPMEM_PRELOAD_SLOW_WRITE") : run_options{};
  std::vector<held_run> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(start_held(scratch, i, slow));
  for (held_run& r : runs) end_input(r.process);
  run_options list;
  list.args = {"--list"};
  for (int i = 0; i < kRuns; ++i) {
    const run_result got = run_tool(scratch.work, list);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out.find("its header says"), std::string::npos) << got.out;
  }
  for (held_run& r : runs) EXPECT_EQ(finish(r.process).status, 0) << read_file(r.err);
  expect_stages(scratch.work / "coef.mem", kRuns + 1);
}

TEST(Concurrent, FailedRunsTakeNothingOfTheOthers) {
  // Runs that fail after they took the lock: a gain that scales a coefficient beyond 64 bits
  // (read before the pause, so these runs start first) and, where the platform can limit the
  // size of a file, writes that stop inside the stage.
  for (const bool existed : {false, true}) {
    scratch_dir scratch;
    write_file(scratch.work / "df_param.txt", kParams + "Gain: 1e300\n");
    write_file(scratch.work / "coef.txt", kCoef);
    if (existed) write_file(scratch.work / "coef.mem", stages(1));
    std::vector<held_run> runs;
    int index = 0;
    for (; index < kRuns / 5; ++index) runs.push_back(start_held(scratch, index));
    write_file(scratch.work / "df_param.txt", kParams);
    if (!kOnWindows) {
      run_options limited;
      limited.file_size_limit = static_cast<long long>(stages(3).size()) + 40;
      for (; index < 2 * kRuns / 5; ++index) runs.push_back(start_held(scratch, index, limited));
    }
    for (; index < kRuns + kRuns / 5; ++index) runs.push_back(start_held(scratch, index));
    const std::vector<int> status = release(runs);
    int completed = 0;
    std::string failures;  // what the runs that failed said, for a failure of this test
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const std::string err = read_file(runs[i].err);
      ASSERT_TRUE(status[i] == 0 || status[i] == 1) << status[i];
      if (status[i] == 0) {
        ++completed;
      } else {
        failures += "run " + std::to_string(i) + ": " + err;
        EXPECT_NE(err.find("error: "), std::string::npos) << err;
        EXPECT_EQ(err.find("cutting it back failed"), std::string::npos) << err;
        EXPECT_EQ(err.find("left empty"), std::string::npos) << err;
      }
    }
    EXPECT_GE(completed, kRuns - kRuns / 5) << failures;
    expect_stages(scratch.work / "coef.mem", completed + (existed ? 1 : 0));
  }
}

}  // namespace
