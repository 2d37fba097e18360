// The real binary against other users' files, dangling links and a full disk, which only POSIX
// machinery can set up here (setpriv, symlinks, RLIMIT_FSIZE): every run ends as a completed run
// or a failure run, and no earlier stage of coef.mem ever changes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fault_inputs.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

// Runs the tool as a user that permissions stop: the test's own user, or nobody when the tests
// run as root. The permissions below deny both, the owner and the others.
run_result run_unprivileged(const scratch_dir& scratch) {
  run_options options;
  options.unprivileged = true;
  return run_tool(scratch.work, options);
}

// Each test gets a fresh scratch directory as a member, and is skipped when privileges cannot be
// dropped, since permission bits would not stop a root run.
class Unwritable : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!can_drop_privileges()) GTEST_SKIP() << "running as root without setpriv";
  }
  scratch_dir scratch;
};

TEST_F(Unwritable, DirectoryWhereNothingCanBeCreated) {
  // The work folder is left empty and made read and search only for everyone, so the missing
  // df_param.txt cannot be created and the run fails on the first file it needs.
  fs::permissions(scratch.work, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  const run_result r = run_unprivileged(scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "error: df_param.txt: cannot be opened for reading and writing: Permission denied\n");
  // No file at all may appear, not even an empty df_param.txt from a partial create.
  EXPECT_TRUE(dir_files(scratch.work).empty());
}

TEST_F(Unwritable, ReadOnlyParameterFileIsReadAsUsual) {
  // A checkout that keeps files read-only until they are edited: the run never writes an
  // existing df_param.txt, so it converts as with a writable one.
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  // Neither file grants write to anyone it concerns, but the owner and the others can read both,
  // so the test's own user and nobody read them alike.
  fs::permissions(scratch.work / "df_param.txt", fs::perms::owner_read | fs::perms::others_read);
  fs::permissions(scratch.work / "coef.txt", fs::perms::owner_all | fs::perms::others_read);
  const run_result r = run_unprivileged(scratch);
  EXPECT_EQ(r.status, 0) << r.err;
  // stderr must hold kBreak and nothing more, so the read-only parameter file draws no warning.
  EXPECT_EQ(r.err, kBreak);
  EXPECT_NE(r.out.find("\tGain: 1\n"), std::string::npos);
  EXPECT_NE(r.out.find(" -- FIR polyphase length: 3\n"), std::string::npos);
  // The read-only parameter file must come out byte for byte as written.
  EXPECT_EQ(read_file(scratch.work / "df_param.txt"), kParams);
  EXPECT_TRUE(fs::exists(scratch.work / "coef.mem"));
}

TEST_F(Unwritable, ReadOnlyMemoryImageIsKept) {
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  write_file(scratch.work / "coef.mem", kStage);
  // The inputs stay readable and only coef.mem is read-only, so the failure can only come from
  // opening the image.
  fs::permissions(scratch.work / "df_param.txt", fs::perms::all);
  fs::permissions(scratch.work / "coef.txt", fs::perms::owner_all | fs::perms::others_read);
  fs::permissions(scratch.work / "coef.mem", fs::perms::owner_read | fs::perms::others_read);
  const run_result r = run_unprivileged(scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      kBreak + "error: coef.mem: cannot be opened for reading and writing: Permission denied\n");
  EXPECT_EQ(read_file(scratch.work / "coef.mem"), kStage);
  // No stage summary is printed, because the run stops before a stage is reported.
  EXPECT_EQ(r.out.find("FIR polyphase length"), std::string::npos);
}

TEST_F(Unwritable, AFolderWithoutRoomForTheRecordStillAppends) {
  // coef.mem and df_param.txt may be written, but the folder takes no new file: no rollback
  // record, a warning that says so, and the stage lands; --strict does not count the warning.
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  write_file(scratch.work / "coef.mem", kStage);
  // All three files are opened to every user, so only the folder's bits can stop a write.
  for (const char* name : {"df_param.txt", "coef.txt", "coef.mem"}) {
    fs::permissions(scratch.work / name, fs::perms::all);
  }
  fs::permissions(scratch.work, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  run_options options;
  options.unprivileged = true;
  // With --strict the run still ends with status 0 although a warning is printed.
  options.args = {"--strict"};
  const run_result r = run_tool(scratch.work, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, kBreak + "warning: coef.mem: its rollback record coef.mem.rollback cannot be "
                            "written (Permission denied): a run killed now may leave part of its "
                            "change\n");
  const std::string mem = read_file(scratch.work / "coef.mem");
  // The old stage must be an unchanged prefix of the grown file.
  EXPECT_EQ(mem.substr(0, kStage.size()), kStage);
  // The search starts past the old bytes, so the old stage's own "Coef num: 3;" cannot satisfy it.
  EXPECT_NE(mem.find("Coef num: 3;", kStage.size()), std::string::npos) << "no stage appended";
  EXPECT_FALSE(fs::exists(scratch.work / "coef.mem.rollback"));
}

TEST_F(Unwritable, AReadOnlyImageWithARecordIsReported) {
  // The image ends in a partial data line, and a record sits beside it.
  write_file(scratch.work / "coef.mem", kStage + "\t01 00");
  write_file(scratch.work / "coef.mem.rollback",
             "tapmem rollback record 1\nkeep 0\ntail 0\nend 0000000000000000\n");
  fs::permissions(scratch.work / "coef.mem", fs::perms::owner_read | fs::perms::others_read);
  fs::permissions(scratch.work / "coef.mem.rollback", fs::perms::all);
  run_options options;
  options.unprivileged = true;
  // --list by itself does not write coef.mem, yet the leftover record calls for a rollback, and a
  // rollback needs write access.
  options.args = {"--list"};
  const run_result r = run_tool(scratch.work, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: coef.mem: a run that was interrupted while it changed the file must be "
                   "rolled back from coef.mem.rollback, but the file cannot be opened for writing: "
                   "Permission denied\n");
  // Both the image and its record are left exactly as they were.
  EXPECT_EQ(read_file(scratch.work / "coef.mem"), kStage + "\t01 00");
  EXPECT_TRUE(fs::exists(scratch.work / "coef.mem.rollback"));
}

TEST(Unreadable, InputFileIsNeitherReadNorEmptied) {
  if (!can_drop_privileges()) GTEST_SKIP() << "running as root without setpriv";
  struct row {
    const char* name;  // the input file that may be written but not read
    const std::string& text;
    const char* error;
  };
  const row rows[] = {
      {"df_param.txt", kParams,
       "error: df_param.txt: cannot be opened for reading: Permission denied\n"},
      {"coef.txt", kCoef, "error: coef.txt: cannot be opened for reading: Permission denied\n"},
  };
  for (const row& r : rows) {
    scratch_dir scratch;
    write_file(scratch.work / "df_param.txt", kParams);
    write_file(scratch.work / "coef.txt", kCoef);
    // Both files are opened to everyone first, and then the one under test loses every read bit.
    fs::permissions(scratch.work / "df_param.txt", fs::perms::all);
    fs::permissions(scratch.work / r.name, fs::perms::owner_write | fs::perms::others_write);
    const run_result got = run_unprivileged(scratch);
    EXPECT_EQ(got.status, 1) << r.name;
    EXPECT_EQ(got.err, r.error) << r.name;
    // Read is given back to the owner only, so the test itself can check the content.
    fs::permissions(scratch.work / r.name, fs::perms::owner_read, fs::perm_options::add);
    // The unreadable input must not have been truncated by the failed open.
    EXPECT_EQ(read_file(scratch.work / r.name), r.text) << r.name;
    // An input that cannot be read must stop the run before any image is made.
    EXPECT_FALSE(fs::exists(scratch.work / "coef.mem")) << r.name;
  }
}

TEST(Faults, DanglingLinkIsNotCreatedThrough) {
  struct row {
    const char* name;  // the file replaced by a symlink to nowhere
    const char* error;
  };
  const row rows[] = {
      {"coef.txt", "error: coef.txt: cannot be opened for reading: No such file or directory\n"},
      {"coef.mem",
       "error: coef.mem: cannot be opened for reading and writing: No such file or directory\n"},
  };
  for (const row& r : rows) {
    scratch_dir scratch;
    // The named file is replaced by a symlink whose target lies in a directory that does not
    // exist.
    const run_result got = run_with_replaced(scratch, r.name, [&](const fs::path& at) {
      fs::create_symlink(scratch.work / "nowhere" / "file", at);
    });
    EXPECT_EQ(got.status, 1) << r.name;
    // Only the text from "error: " on is compared, because what comes earlier depends on how far
    // the run got.
    EXPECT_EQ(got.err.substr(got.err.find("error: ")), r.error) << r.name;
    // The tool must leave the link in place and create neither its target nor the missing
    // directory.
    EXPECT_TRUE(fs::is_symlink(scratch.work / r.name)) << r.name << ": the link is left in place";
    EXPECT_FALSE(fs::exists(scratch.work / "nowhere")) << r.name;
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
    // The size cap lets the existing bytes stand but stops writing 100 bytes into the new stage;
    // with a 124-byte stage that gives 224, and with no file it gives 100.
    options.file_size_limit = static_cast<long long>(before.size()) + 100;
    const run_result r = run_tool(scratch.work, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              kBreak +
                  "error: coef.mem: writing the stage failed: File too large; the file is left "
                  "as it was before the run\n");
    // No stage summary is printed, since the stage was never written in full.
    EXPECT_EQ(r.out.find("FIR polyphase length"), std::string::npos);
    if (before.empty()) {
      // With no file before the run, the failed write must not leave a new one behind.
      EXPECT_FALSE(fs::exists(scratch.work / "coef.mem"));
    } else {
      EXPECT_EQ(read_file(scratch.work / "coef.mem"), before);
    }
  }
}

TEST(Faults, FullDiskUnderNewPutsTheOldImageBack) {
  // --new empties coef.mem and writes two stages; the limit falls inside the second, above the
  // old image of one stage, which is written back.
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "a.txt", kCoef);
  write_file(scratch.work / "b.txt", kCoef);
  const std::string before = kStage;
  write_file(scratch.work / "coef.mem", before);
  run_options options;
  options.args = {"--new", "a.txt", "b.txt"};
  // With the 124-byte stage this gives 186, which is above the one-stage old image and below the
  // 248 bytes of two stages, so the cap falls inside the second stage.
  options.file_size_limit = static_cast<long long>(kStage.size() * 3 / 2);
  const run_result r = run_tool(scratch.work, options);
  EXPECT_EQ(r.status, 1);
  // There is one kBreak for each input file read before the write fails.
  EXPECT_EQ(r.err, kBreak + kBreak +
                       "error: coef.mem: writing the stage failed: File too large; the file is "
                       "left as it was before the run\n");
  EXPECT_EQ(read_file(scratch.work / "coef.mem"), before);
}

TEST(Faults, AnImageThatIsNoFileIsRefusedAtOnce) {
  struct row {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const row rows[] = {
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); }},
      {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
  };
  const std::vector<std::vector<std::string>> commands = {
      {}, {"--new"}, {"--remove-last"}, {"--list"}, {"--map", "m.h"}, {"--export", "x.mif"}};
  for (const row& r : rows) {
    for (const std::vector<std::string>& args : commands) {
      // The label names the object and the command, with "a run" for the plain run that has no
      // arguments.
      const std::string what = std::string(r.what) + ", " + (args.empty() ? "a run" : args[0]);
      scratch_dir scratch;
      write_file(scratch.work / "df_param.txt", kParams);
      write_file(scratch.work / "coef.txt", kCoef);
      r.make(scratch.work / "coef.mem");
      run_options options;
      options.args = args;
      // The tool is started in the background so that a run which hangs can be caught.
      child c = start_tool(scratch.work, options);
      // A run still going after 20 seconds is stopped, counted as a failure, and the loop moves
      // on.
      if (!ends_within(c, std::chrono::seconds(20))) {
        stop(c);
        ADD_FAILURE() << what << ": the run waits";
        continue;
      }
      const run_result got = finish(c);
      EXPECT_EQ(got.status, 1) << what;
      const std::size_t error = got.err.find("error: ");
      ASSERT_NE(error, std::string::npos) << what << got.err;
      EXPECT_EQ(got.err.substr(error),
                "error: coef.mem: is not a regular file (a FIFO or a device), so the tool neither "
                "reads nor writes it\n")
          << what;
      // The count must stay at two, so no map, export or rollback file was made.
      EXPECT_EQ(dir_files(scratch.work).size(), 2u) << what << ": a file appeared";
    }
  }
}

TEST(Faults, NewWritesThroughALinkAndKeepsIt) {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "a.txt", kCoef);
  fs::create_directory(scratch.work / "rom");
  write_file(scratch.work / "rom" / "image.mem", kStage + kStage);
  // coef.mem is a link into rom/ to an image of two stages.
  fs::create_symlink(scratch.work / "rom" / "image.mem", scratch.work / "coef.mem");
  run_options options;
  // --new with one file must replace the whole image through the link.
  options.args = {"--new", "a.txt"};
  const run_result r = run_tool(scratch.work, options);
  EXPECT_EQ(r.status, 0) << r.err;
  // The link must survive rather than be swapped for a regular file.
  EXPECT_TRUE(fs::is_symlink(scratch.work / "coef.mem"));
  // A plain run in a separate folder, from the same filter as a.txt, gives the single-stage image
  // the link target must equal byte for byte.
  scratch_dir alone;
  write_file(alone.work / "df_param.txt", kParams);
  write_file(alone.work / "coef.txt", kCoef);
  run_tool(alone.work);
  EXPECT_EQ(read_file(scratch.work / "rom" / "image.mem"), read_file(alone.work / "coef.mem"));
}

}  // namespace
