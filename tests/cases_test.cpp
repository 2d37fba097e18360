// End-to-end runs of the real binary from the case folders under tests/cases. Each case holds
//   in/      the files of the working directory before the run (may be absent)
//   stdin    standard input (absent: empty, so both pauses return at once)
//   args     the command-line arguments, one a line (absent: none)
//   expect/  stdout, stderr and status of the run, and files/: every file that the run
//            creates or changes, byte for byte; every other file of in/ must stay as it was,
//            and no other file may appear. stderr.windows, where there is one, is what the
//            Windows build says instead: the system's own words for an error.
// The expected texts are written with LF line ends. Where the tool writes CR LF (Windows),
// each line end that the tool writes becomes CR LF before the comparison: every one in the
// console output, and in a file every one behind the part that in/ already held (none in a
// file that the run cut back).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(TAPMEM_CASES)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Case : public ::testing::TestWithParam<std::string> {};

TEST_P(Case, RunMatchesTheExpectedConsoleAndFiles) {
  const fs::path dir = fs::path(TAPMEM_CASES) / GetParam();
  scratch_dir scratch;
  std::map<std::string, std::string> want;
  if (fs::exists(dir / "in")) {
    for (const auto& entry : fs::directory_iterator(dir / "in")) {
      fs::copy_file(entry.path(), scratch.work / entry.path().filename());
    }
    want = dir_files(dir / "in");
  }
  if (fs::exists(dir / "expect" / "files")) {
    for (const auto& [name, text] : dir_files(dir / "expect" / "files")) {
      // What in/ held stays as it was (all of it when the run cut the file back).
      const auto before = want.find(name);
      std::size_t kept = 0;
      if (before != want.end() && text.starts_with(before->second)) kept = before->second.size();
      if (before != want.end() && before->second.starts_with(text)) kept = text.size();
      want[name] = text.substr(0, kept) + platform_lines(text.substr(kept));
    }
  }
  run_options options;
  if (fs::exists(dir / "stdin")) options.input = read_file(dir / "stdin");
  if (fs::exists(dir / "args")) options.args = split_lines(read_file(dir / "args"));

  const run_result got = run_tool(scratch.work, options);

  EXPECT_EQ(got.out, platform_lines(read_file(dir / "expect" / "stdout")));
  const fs::path windows_err = dir / "expect" / "stderr.windows";
  const fs::path err = kOnWindows && fs::exists(windows_err) ? windows_err : dir / "expect" / "stderr";
  EXPECT_EQ(got.err, platform_lines(read_file(err)));
  EXPECT_EQ(got.status, std::stoi(read_file(dir / "expect" / "status")));
  const auto files = dir_files(scratch.work);
  for (const auto& [name, text] : want) {
    ASSERT_TRUE(files.count(name)) << name << " is missing";
    EXPECT_EQ(files.at(name), text) << name;
  }
  for (const auto& [name, text] : files) EXPECT_TRUE(want.count(name)) << name << " appeared";
}

INSTANTIATE_TEST_SUITE_P(Cases, Case, ::testing::ValuesIn(case_names()),
                         [](const auto& info) { return info.param; });

// Every case of a conversion that completes with a warning fails under --strict instead: the
// warnings, then the error, no stage, and every file as it was.
TEST(Strict, EveryWarningOfACaseFailsTheRun) {
  int cases = 0;
  for (const std::string& name : case_names()) {
    const fs::path dir = fs::path(TAPMEM_CASES) / name;
    const std::string err = read_file(dir / "expect" / "stderr");
    std::vector<std::string> args;
    if (fs::exists(dir / "args")) args = split_lines(read_file(dir / "args"));
    const bool converts = std::none_of(args.begin(), args.end(), [](const std::string& a) {
      return a.starts_with("--list") || a.starts_with("--map") || a.starts_with("--export") ||
             a.starts_with("--remove-last") || a == "--strict";
    });
    if (!converts || err.find("warning: ") == std::string::npos ||
        read_file(dir / "expect" / "status") != "0\n") {
      continue;
    }
    SCOPED_TRACE(name);
    ++cases;
    scratch_dir scratch;
    if (fs::exists(dir / "in")) {
      for (const auto& entry : fs::directory_iterator(dir / "in")) {
        fs::copy_file(entry.path(), scratch.work / entry.path().filename());
      }
    }
    const auto before = dir_files(scratch.work);
    run_options options;
    options.args = {"--strict"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    const run_result got = run_tool(scratch.work, options);
    EXPECT_EQ(got.status, 1);
    EXPECT_NE(got.err.find("error: --strict: "), std::string::npos) << got.err;
    auto after = dir_files(scratch.work);
    EXPECT_EQ(after, before);
  }
  EXPECT_GT(cases, 20);
}

}  // namespace
