// coef.mem through killed and failing runs: a run writes a rollback record beside coef.mem
// before it changes it, and the next command puts back what a dead run left half done. A
// preload library (POSIX) kills the tool before, or fails, each file call in turn.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fault_inputs.h"
#include "platform/platform.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

// A second filter, for chains and for the stage a later run appends.
const std::string kOtherCoef = "Numerator:\n7\nFFF0\n7\n";

// A command that changes coef.mem, from files it starts with.
struct scenario {
  const char* name;
  std::vector<std::string> args;
  std::optional<std::string> before;  // coef.mem before the command; none: it is missing
};

std::vector<scenario> scenarios() {
  return {
      {"an append", {}, kStage},
      {"a chain that creates coef.mem", {"a.txt", "b.txt", "c.txt"}, std::nullopt},
      {"--new", {"--new", "a.txt", "b.txt"}, kStage + kStage},
      {"--remove-last", {"--remove-last"}, kStage + kStage},
  };
}

// Puts the files of `s` into `dir`.
void set_up(const scenario& s, const fs::path& dir) {
  write_file(dir / "df_param.txt", kParams);
  write_file(dir / "coef.txt", kCoef);
  write_file(dir / "a.txt", kCoef);
  write_file(dir / "b.txt", kOtherCoef);
  write_file(dir / "c.txt", kCoef);
  write_file(dir / "later.txt", kOtherCoef);
  if (s.before) write_file(dir / "coef.mem", *s.before);
}

// Runs the tool in `dir` with `args`, preloaded with the fault `fault` (none when empty) and
// counting its calls into `count_file` (none when empty).
run_result run_faulty(const fs::path& dir, const std::vector<std::string>& args,
                      const std::string& fault, const fs::path& count_file = {}) {
  run_options options;
  options.args = args;
  options.env = {"LD_PRELOAD=" + std::string(TAPMEM_PRELOAD), "ASAN_OPTIONS=verify_asan_link_order=0"};
  if (!fault.empty()) options.env.push_back("TAPMEM_PRELOAD_FAULT=" + fault);
  if (!count_file.empty()) options.env.push_back("TAPMEM_PRELOAD_COUNT=" + count_file.string());
  return run_tool(dir, options);
}

// How many calls of `family` a plain run of `s` makes.
long count_calls(const scenario& s, const std::string& family) {
  scratch_dir scratch;
  set_up(s, scratch.work);
  const fs::path counts = scratch.base / "counts";
  run_faulty(scratch.work, s.args, "", counts);
  std::ifstream in(counts);
  std::string name;
  long count = 0;
  while (in >> name >> count) {
    if (name == family) return count;
  }
  return 0;
}

// coef.mem after a plain run of `s`.
std::string image_after(const scenario& s) {
  scratch_dir scratch;
  set_up(s, scratch.work);
  run_options options;
  options.args = s.args;
  const run_result got = run_tool(scratch.work, options);
  EXPECT_EQ(got.status, 0) << got.err;
  return read_file(scratch.work / "coef.mem");
}

// The stage that later.txt appends.
std::string later_stage() {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "later.txt", kOtherCoef);
  run_options options;
  options.args = {"later.txt"};
  run_tool(scratch.work, options);
  return read_file(scratch.work / "coef.mem");
}

// Runs a later command in `dir` (a --list, or an append of later.txt when `append`) and checks
// that coef.mem then holds the old image or the whole new one (each with the later stage after
// an append), and that no file of the tool's is left behind.
void expect_old_or_new(const fs::path& dir, const scenario& s, const std::string& after,
                       bool append, const std::string& what) {
  run_options options;
  options.args = append ? std::vector<std::string>{"later.txt"} : std::vector<std::string>{"--list"};
  const run_result later = run_tool(dir, options);
  const bool exists = fs::exists(dir / "coef.mem");
  const std::string mem = read_file(dir / "coef.mem");
  const std::string added = append ? later_stage() : "";
  const std::string old = s.before.value_or("");
  const bool as_old = mem == platform_lines(old) + platform_lines(added) || mem == old + added ||
                      (!s.before && !exists);
  const bool as_new = mem == after + platform_lines(added);
  EXPECT_TRUE(as_old || as_new) << what << ": coef.mem is neither image:\n" << mem << later.err;
  EXPECT_FALSE(fs::exists(dir / "coef.mem.rollback")) << what;
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".tapmem-"), std::string::npos) << what;
  }
  if (exists) {
    EXPECT_EQ(later.status, 0) << what << ": " << later.err;
  }
}

class KilledOrFailed : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    if (std::string(TAPMEM_PRELOAD).empty()) GTEST_SKIP() << "a preload library is POSIX only";
  }
};

TEST_P(KilledOrFailed, EveryFileCallLeavesTheOldImageOrTheNewOne) {
  const scenario s = scenarios()[GetParam()];
  const std::string after = image_after(s);
  const long calls = count_calls(s, "any");
  ASSERT_GT(calls, 10) << s.name;
  for (long k = 1; k <= calls; ++k) {
    for (const char* kind : {"kill", "fail"}) {
      const std::string fault = std::string(kind) + ":any:" + std::to_string(k);
      const std::string what = std::string(s.name) + ", " + fault;
      scratch_dir scratch;
      set_up(s, scratch.work);
      const run_result got = run_faulty(scratch.work, s.args, fault);
      if (std::string(kind) == "kill") {
        EXPECT_EQ(got.status, 128 + 9) << what;
      } else {
        EXPECT_TRUE(got.status == 0 || got.status == 1) << what << ": " << got.status;
        // A run that says it succeeded left the new image; one that failed, the old one.
        const std::string mem = read_file(scratch.work / "coef.mem");
        if (got.status == 0) {
          EXPECT_EQ(mem, after) << what << "\n" << got.err;
        }
      }
      expect_old_or_new(scratch.work, s, after, k % 2 == 0, what);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, KilledOrFailed, ::testing::Values(0, 1, 2, 3));

TEST(Rollback, TwoFailingWritesUnderNewLeaveTheRecordThatPutsTheOldImageBack) {
  if (std::string(TAPMEM_PRELOAD).empty()) GTEST_SKIP() << "a preload library is POSIX only";
  const scenario s = scenarios()[2];
  const std::string after = image_after(s);
  const long writes = count_calls(s, "write");
  ASSERT_GT(writes, 2);
  int left_records = 0;
  for (long i = 1; i <= writes; ++i) {
    for (long j = i + 1; j <= writes + 1; ++j) {
      const std::string fault = "fail:write:" + std::to_string(i) + "," + std::to_string(j);
      scratch_dir scratch;
      set_up(s, scratch.work);
      const run_result got = run_faulty(scratch.work, s.args, fault);
      EXPECT_TRUE(got.status == 0 || got.status == 1) << fault;
      if (got.status == 0) {
        EXPECT_EQ(read_file(scratch.work / "coef.mem"), after) << fault;
      }
      if (fs::exists(scratch.work / "coef.mem.rollback")) {
        ++left_records;
        EXPECT_NE(got.err.find("the next run of tapmem puts it back from coef.mem.rollback"),
                  std::string::npos)
            << fault << ": " << got.err;
      }
      expect_old_or_new(scratch.work, s, after, false, fault);
    }
  }
  EXPECT_GT(left_records, 0) << "no pair made the putting back fail";
}

TEST(Rollback, AFailingSyncOfTheImageFailsTheRunAndPutsItBack) {
  if (std::string(TAPMEM_PRELOAD).empty()) GTEST_SKIP() << "a preload library is POSIX only";
  const scenario s = scenarios()[0];
  int failed_on_sync = 0;
  for (long k = 1; k <= count_calls(s, "fsync"); ++k) {
    scratch_dir scratch;
    set_up(s, scratch.work);
    const run_result got = run_faulty(scratch.work, {}, "fail:fsync:" + std::to_string(k));
    if (got.err.find("error: coef.mem: writing the stage failed: Input/output error; the file is "
                     "left as it was before the run") == std::string::npos) {
      continue;
    }
    ++failed_on_sync;
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(read_file(scratch.work / "coef.mem"), kStage);
    EXPECT_FALSE(fs::exists(scratch.work / "coef.mem.rollback"));
  }
  EXPECT_EQ(failed_on_sync, 1);
}

// A record as a run writes it: "keep" bytes kept, then `tail`.
std::string record(std::uint64_t keep, const std::string& tail) {
  // FNV-1a, 64 bits, over all before the last line.
  std::string text = "tapmem rollback record 1\nkeep " + std::to_string(keep) + "\ntail " +
                     std::to_string(tail.size()) + "\n" + tail;
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return text + "end " + hex_word(hash, 16) + "\n";
}

TEST(Rollback, ALeftoverRecordIsRolledBackByTheNextCommand) {
  struct row {
    const char* what;
    std::string mem;     // coef.mem as the dead run left it
    std::string record;  // its record
    std::string after;   // coef.mem after the next command
    const char* warning;
  };
  const std::string torn = kStage + kStage.substr(0, 40);
  const row rows[] = {
      {"an append cut short", torn, record(kStage.size(), ""), kStage,
       "warning: coef.mem: a run that was interrupted while it changed the file is rolled back "
       "from coef.mem.rollback: the file is as it was before that run\n"},
      {"--new cut short", kStage.substr(0, 30), record(0, kStage + kStage), kStage + kStage,
       "warning: coef.mem: a run that was interrupted while it changed the file is rolled back "
       "from coef.mem.rollback: the file is as it was before that run\n"},
      {"a record not whole", kStage, record(0, kStage).substr(0, 50), kStage,
       "warning: coef.mem: the rollback record coef.mem.rollback was not whole (its run died "
       "before it changed the file): it is removed, and the file is as it was\n"},
      // coef.mem replaced by hand behind a record: putting it back would pad the new file.
      {"a record of another file", kStage, record(kStage.size() + 1000, ""), kStage,
       "warning: coef.mem: the rollback record coef.mem.rollback keeps 1124 bytes, more than "
       "the file holds, so it is not this file's: it is removed, and the file is left as it is\n"},
  };
  for (const row& r : rows) {
    for (const char* command : {"--list", "--remove-last"}) {
      SCOPED_TRACE(std::string(r.what) + ", " + command);
      scratch_dir scratch;
      write_file(scratch.work / "coef.mem", r.mem);
      write_file(scratch.work / "coef.mem.rollback", r.record);
      run_options options;
      options.args = {command};
      const run_result got = run_tool(scratch.work, options);
      EXPECT_EQ(got.status, 0) << got.err;
      EXPECT_EQ(got.err, platform_lines(r.warning));
      EXPECT_FALSE(fs::exists(scratch.work / "coef.mem.rollback"));
      const std::string mem = read_file(scratch.work / "coef.mem");
      if (std::string(command) == "--list") {
        EXPECT_EQ(mem, r.after);
      } else {  // the rolled-back image, less its last stage
        EXPECT_EQ(mem, r.after.substr(0, r.after.size() - kStage.size()));
      }
    }
  }
}

}  // namespace
