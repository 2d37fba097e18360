// The command line: --help (-h, /?) and --version answer and end without touching a file, an
// unknown option is refused the same way, and any other argument (Windows passes the path of a
// file dropped on the program) changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "fault_inputs.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

// A working directory holding a filter, as a user's project folder does.
void fill(const scratch_dir& scratch) {
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  write_file(scratch.work / "coef.mem", kStage);
}

run_result run_with(const scratch_dir& scratch, std::vector<std::string> args) {
  run_options options;
  options.args = std::move(args);
  return run_tool(scratch.work, options);
}

TEST(Options, VersionAndHelpAnswerAndTouchNoFile) {
  for (const bool filled : {false, true}) {
    scratch_dir version_dir, help_dir;
    if (filled) {
      fill(version_dir);
      fill(help_dir);
    }
    const auto before = dir_files(version_dir.work);

    const run_result version = run_with(version_dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, platform_lines("tapmem " TAPMEM_VERSION "\n"));
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(dir_files(version_dir.work), before);

    for (const char* option : {"--help", "-h", "/?"}) {
      const run_result help = run_with(help_dir, {"C:\\dropped.txt", option});
      EXPECT_EQ(help.status, 0) << option;
      EXPECT_EQ(help.err, "") << option;
      EXPECT_EQ(help.out.rfind(platform_lines("Usage: tapmem [--plot FILE.svg | --plot FILE.csv] "
                                              "[--strict]\n"),
                               0),
                0u)
          << option;
      for (const char* key :
           {"Input Len (bits):", "Output Len (bits):", "HB central tap shift (bits):",
            "Align (output words):", "Gain:", "Numerator:", "README.md", "Exit status",
            "man tapmem", "format.md"}) {
        EXPECT_NE(help.out.find(key), std::string::npos) << key;
      }
      EXPECT_EQ(dir_files(help_dir.work), before) << option;
    }
  }
}

TEST(Options, UnknownOptionIsRefusedAndTouchesNoFile) {
  for (const char* option : {"--hepl", "-v", "-", "-help"}) {
    scratch_dir scratch;
    fill(scratch);
    const auto before = dir_files(scratch.work);
    const run_result r = run_with(scratch, {"coef.txt", option, "--help"});
    EXPECT_EQ(r.status, 2) << option;
    EXPECT_EQ(r.out, "") << option;
    EXPECT_EQ(r.err, platform_lines(std::string("error: unknown option \"") + option +
                                    "\"; tapmem --help lists the options\n"))
        << option;
    EXPECT_EQ(dir_files(scratch.work), before) << option;
  }
}

TEST(Options, AnyOtherArgumentConvertsAsWithout) {
  scratch_dir plain, dropped;
  fill(plain);
  fill(dropped);
  const run_result want = run_tool(plain.work);
  const run_result got = run_with(dropped, {"C:\\filters\\coef.txt", "h", "?"});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, want.out);
  EXPECT_EQ(got.err, want.err);
  EXPECT_EQ(dir_files(dropped.work), dir_files(plain.work));
  EXPECT_GT(read_file(dropped.work / "coef.mem").size(), kStage.size());  // a stage appended
}

}  // namespace
