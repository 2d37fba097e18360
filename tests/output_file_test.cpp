// The files written beside coef.mem (maps, exports, plots) go through a scratch file of the
// run's own: a user's file is never touched, runs at the same time never share one, and no
// scratch file outlives a run that ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

// The image stands as coef.mem in every test of this file; --export and --map read their data from
// it.
constexpr const char* kImage =
    "\n\t// Stage Linear Phase;  FIR order: 2;  Coef num: 2;  Sector data num: 4;  Gain: 1\n"
    "\t0a35 ffd3 0000 0000\n";

// Runs the tool with `args` in a folder that holds kImage as coef.mem.
run_result run_on_image(const scratch_dir& scratch, const std::vector<std::string>& args) {
  // Written before every run, replacing any earlier coef.mem in the folder.
  write_file(scratch.work / "coef.mem", kImage);
  run_options options;
  options.args = args;
  return run_tool(scratch.work, options);
}

TEST(OutputFile, FilesNamedLikeAScratchFileAreLeftAlone) {
  scratch_dir scratch;
  // These names resemble scratch files beside rom.mif. The tool must neither reuse, overwrite nor
  // remove them.
  const std::vector<std::string> users = {"rom.mif.part", "rom.mif.tapmem-000000.tmp",
                                          "rom.mif.tmp"};
  for (const std::string& name : users) write_file(scratch.work / name, "the user's own " + name);
  const run_result got = run_on_image(scratch, {"--export", "rom.mif"});
  ASSERT_EQ(got.status, 0) << got.err;
  const auto files = dir_files(scratch.work);
  // The folder must hold the user's files plus coef.mem and rom.mif. With three user files, that
  // is 3 + 2 = 5.
  EXPECT_EQ(files.size(), users.size() + 2) << "a file appeared beside rom.mif";
  for (const std::string& name : users) EXPECT_EQ(files.at(name), "the user's own " + name);
  // "CONTENT BEGIN" confirms that rom.mif holds the export, not one of the user's files renamed
  // into place.
  EXPECT_NE(files.at("rom.mif").find("CONTENT BEGIN"), std::string::npos);
}

TEST(OutputFile, AFailedOutputLeavesNoScratchFile) {
  struct row {
    std::vector<std::string> args;
    const char* target;  // a folder stands where the output goes
    const char* error;
  };
  // The expected reason text differs by platform.
  const char* reason = kOnWindows ? "Access denied (it is a folder)" : "Is a directory";
  const row rows[] = {
      {{"--export", "rom.mif"}, "rom.mif", "error: rom.mif: the export cannot be written: "},
      {{"--map", "rom.h"}, "rom.h", "error: rom.h: the map cannot be written: "},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.target);
    scratch_dir scratch;
    // A folder stands at the output path, so the final file cannot be written there.
    fs::create_directory(scratch.work / r.target);
    const run_result got = run_on_image(scratch, r.args);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, platform_lines(std::string(r.error) + reason + "\n"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.work)) {
      names.push_back(entry.path().filename().string());
    }
    // Two entries remain: coef.mem and the folder standing at the target. Any third entry is a
    // leftover scratch file.
    EXPECT_EQ(names.size(), 2u) << "a scratch file was left";
    // The scratch file must not have been created inside the folder either.
    EXPECT_TRUE(fs::is_empty(scratch.work / r.target));
  }
}

TEST(OutputFile, ExportsToOneFileAtTheSameTimeAllEndWhole) {
  // TAPMEM_PRELOAD is empty when the build has no preload library; the test is skipped then.
  if (std::string(TAPMEM_PRELOAD).empty()) GTEST_SKIP() << "a preload library is POSIX only";
  scratch_dir alone;
  ASSERT_EQ(run_on_image(alone, {"--export", "rom.mif"}).status, 0);
  // The export of a single run serves as the reference that every concurrent run must also leave
  // behind.
  const std::string whole = read_file(alone.work / "rom.mif");

  scratch_dir scratch;
  write_file(scratch.work / "coef.mem", kImage);
  run_options options;
  options.args = {"--export", "rom.mif"};
  // Every rename waits, so that all runs hold their written scratch files at the same time.
  options.env = {"LD_PRELOAD=" + std::string(TAPMEM_PRELOAD),
                 "ASAN_OPTIONS=verify_asan_link_order=0", "TAPMEM_PRELOAD_SLOW_RENAME=1"};
  std::vector<child> runs;
  // All six runs share one folder and one output name, and they run concurrently.
  for (int i = 0; i < 6; ++i) runs.push_back(start_tool(scratch.work, options));
  for (child& c : runs) {
    const run_result got = finish(c);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "");
  }
  // The final file must equal the single run's export. Any mixing of the runs' writes would make
  // it differ.
  EXPECT_EQ(read_file(scratch.work / "rom.mif"), whole);
  // Only coef.mem and rom.mif may remain once all six runs have ended.
  EXPECT_EQ(dir_files(scratch.work).size(), 2u) << "a scratch file was left";
}

TEST(OutputFile, WindowsDeviceNamesFailWithTheirReason) {
  if (!kOnWindows) GTEST_SKIP() << "device names are Windows only";
  const char* kReason =
      "the name is reserved for a Windows device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9)";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--export", "CON.mif"}, {"--map", "nul.h"}, {"--export", "com1.coe"}}) {
    scratch_dir scratch;
    const run_result got = run_on_image(scratch, args);
    EXPECT_EQ(got.status, 1) << args[1];
    const std::string what = args[0] == "--map" ? "map" : "export";
    EXPECT_EQ(got.err, platform_lines("error: " + args[1] + ": the " + what +
                                      " cannot be written: " + kReason + "\n"));
    // Only coef.mem may remain; no output or scratch file may appear.
    EXPECT_EQ(dir_files(scratch.work).size(), 1u) << "a file appeared";
  }
}

}  // namespace
