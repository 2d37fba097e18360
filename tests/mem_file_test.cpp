// Writing stages to the memory image: whole, or the file put back as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "console_capture.h"
#include "memimage/mem_file.h"
#include "platform/platform.h"
#include "test_files.h"

namespace {

using namespace tapmem_test;

constexpr const char* kOld = "\n// Stage FIR;  FIR order: 2;  Coef num: 2;  Sector data num: 2;  Gain: 1\n001 002\n";
constexpr const char* kNew = "\n// Stage FIR;  FIR order: 4;  Coef num: 3;  Sector data num: 4;  Gain: 1\n003 004\n005 000\n";

// Faults injected for one test, cleared when it ends however it ends.
struct injected_faults {
  explicit injected_faults(tAPPEND_FAULTS faults) { g_append_faults = faults; }
  ~injected_faults() { g_append_faults = {}; }
  injected_faults(const injected_faults&) = delete;
  injected_faults& operator=(const injected_faults&) = delete;
};

TEST(MemFile, AppendsAtTheEndAndCreatesAMissingFile) {
  scratch_dir scratch;
  const fs::path mem = scratch.work / "coef.mem";
  mem_write(mem.string(), kOld, MEM_APPEND);
  mem_write(mem.string(), kNew, MEM_APPEND);
  EXPECT_EQ(read_file(mem), platform_lines(std::string(kOld) + kNew));  // LF becomes the platform's
}

TEST(MemFile, AFailureInsideTheStagePutsTheFileBack) {
  struct row {
    const char* before;  // nullptr: no file before the run
    int lock_error;      // the file system refuses locks with this error
    const char* said;    // what the message says happened to the file
    const char* after;   // nullptr: no file after the run
  };
  const row rows[] = {
      {kOld, 0, "; the file is left as it was before the run", kOld},
      {"", 0, "; the file is left as it was before the run", ""},
      {nullptr, 0, "; the file is left as it was before the run", nullptr},
      {kOld, ENOLCK, "; the file is left as it was before the run", kOld},
      // Without the lock another run may have opened the file this run created: it stays.
      {nullptr, ENOLCK, "; the file, which this run created, is left empty (it is not locked)", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.before == nullptr ? "(none)" : r.before) + " lock error " +
                 std::to_string(r.lock_error));
    scratch_dir scratch;
    const fs::path mem = scratch.work / "coef.mem";
    if (r.before != nullptr) write_file(mem, r.before);
    const injected_faults faults({0, r.lock_error, 3});  // the third line throws
    console_capture console;
    try {
      mem_write(mem.string(), kNew, MEM_APPEND);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(": writing the stage failed: "), std::string::npos) << what;
      EXPECT_EQ(what.substr(what.size() - std::string(r.said).size()), r.said) << what;
    }
    EXPECT_EQ(fs::exists(mem), r.after != nullptr);
    if (r.after != nullptr) {
      EXPECT_EQ(read_file(mem), r.after);
    }
  }
}

TEST(MemFile, AFileSystemWithoutLocksIsNamedAndTheStageStillLands) {
  scratch_dir scratch;
  const fs::path mem = scratch.work / "coef.mem";
  write_file(mem, kOld);
  const injected_faults faults({0, ENOLCK, 0});
  console_capture console;
  mem_write(mem.string(), kNew, MEM_APPEND);
  EXPECT_EQ(read_file(mem), kOld + platform_lines(kNew));
  const std::string err = console.err.str();
  EXPECT_EQ(err.rfind("warning: " + mem.string() + ": cannot be locked (", 0), 0u) << err;
  EXPECT_NE(err.find("): runs at the same time may lose stages\n"), std::string::npos) << err;
}

TEST(MemFile, WithoutLocksARecordIsLeftAloneAndNoneIsWritten) {
  // Without the lock a record may be a running run's: it is named, never rolled back.
  scratch_dir scratch;
  const fs::path mem = scratch.work / "coef.mem";
  write_file(mem, kOld);
  const std::string record = "tapmem rollback record 1\nkeep 0\ntail 0\nend 0000000000000000\n";
  write_file(scratch.work / "coef.mem.rollback", record);
  const injected_faults faults({0, ENOLCK, 0});
  console_capture console;
  mem_write(mem.string(), kNew, MEM_APPEND);
  EXPECT_EQ(read_file(mem), kOld + platform_lines(kNew));
  EXPECT_EQ(read_file(scratch.work / "coef.mem.rollback"), record);
  EXPECT_NE(console.err.str().find("its rollback record " + mem.string() +
                                   ".rollback is left alone: without the lock it may be a "
                                   "running run's"),
            std::string::npos)
      << console.err.str();
}

TEST(MemFile, AFailedOpenRemovesNothing) {
  // Another run created coef.mem after this run's open failed: it stays as that run wrote it.
  scratch_dir scratch;
  const fs::path mem = scratch.work / "coef.mem";
  write_file(mem, kOld);
  const injected_faults faults({EACCES, 0, 0});
  EXPECT_THROW(mem_write(mem.string(), kNew, MEM_APPEND), std::runtime_error);
  EXPECT_EQ(read_file(mem), kOld);
}

TEST(MemFile, ReplaceWritesInPlaceAndAFailurePutsTheOldBytesBack) {
  scratch_dir scratch;
  const fs::path mem = scratch.work / "coef.mem";
  write_file(mem, kOld);
  mem_write(mem.string(), kNew, MEM_REPLACE);
  EXPECT_EQ(read_file(mem), platform_lines(kNew));
  {
    const injected_faults faults({0, 0, 2});  // the second write (a data line) throws
    console_capture console;
    try {
      mem_write(mem.string(), kOld, MEM_REPLACE);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("; the file is left as it was before the run"),
                std::string::npos)
          << e.what();
    }
  }
  EXPECT_EQ(read_file(mem), platform_lines(kNew));
}

TEST(MemFile, CutKeepsWhatItIsToldAndCreatesNothing) {
  scratch_dir scratch;
  const fs::path mem = scratch.work / "coef.mem";
  EXPECT_THROW(mem_cut(mem.string(), [](const std::string&) { return std::uint64_t{0}; }),
               std::runtime_error);
  EXPECT_FALSE(fs::exists(mem));
  write_file(mem, std::string(kOld) + kNew);
  mem_cut(mem.string(), [](const std::string& bytes) {
    EXPECT_EQ(bytes, std::string(kOld) + kNew);
    return static_cast<std::uint64_t>(std::string(kOld).size());
  });
  EXPECT_EQ(read_file(mem), kOld);
  EXPECT_THROW(mem_cut(mem.string(), [](const std::string&) -> std::uint64_t {
                 throw std::runtime_error("no stage");
               }),
               std::runtime_error);
  EXPECT_EQ(read_file(mem), kOld);
}

}  // namespace
