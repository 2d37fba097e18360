// The real binary against a directory in place of a file and junk input: every run ends as a
// completed run or a failure run, and no earlier stage of coef.mem ever changes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fault_inputs.h"
#include "platform/platform.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

TEST(Faults, DirectoryWhereAFileShouldBe) {
  struct row {
    const char* name;   // the file that is a directory
    const char* posix;    // the error line, with the reason the C library gives
    const char* windows;  // the system's own words (Wine's), and the hint that they need
  };
  const row rows[] = {
      {"df_param.txt", "error: df_param.txt: the file cannot be read: Is a directory\n",
       "error: df_param.txt: cannot be opened for reading: Access denied (it is a folder)\n"},
      {"coef.txt", "error: coef.txt: the file cannot be read: Is a directory\n",
       "error: coef.txt: cannot be opened for reading: Access denied (it is a folder)\n"},
      {"coef.mem", "error: coef.mem: cannot be opened for reading and writing: Is a directory\n",
       "error: coef.mem: cannot be opened for reading and writing: Access denied (it is a "
       "folder)\n"},
  };
  for (const row& r : rows) {
    scratch_dir scratch;
    const run_result got =
        run_with_replaced(scratch, r.name, [](const fs::path& at) { fs::create_directory(at); });
    EXPECT_EQ(got.status, 1) << r.name;
    const std::size_t error = got.err.find("error: ");
    ASSERT_NE(error, std::string::npos) << r.name;
    EXPECT_EQ(got.err.substr(error), platform_lines(kOnWindows ? r.windows : r.posix)) << r.name;
    EXPECT_EQ(got.out.find("FIR polyphase length"), std::string::npos) << r.name;
    EXPECT_TRUE(fs::is_directory(scratch.work / r.name)) << r.name;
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
