// The SVG plot as real consumers see it: libxml2's parser (xmllint) reads it as well-formed XML
// and librsvg (rsvg-convert) renders it to a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run_tool.h"

namespace {

using namespace tapmem_test;

// The shell's `command -v` exits with status 0 only when the program is found, and its output is
// discarded.
bool have(const char* program) {
  return std::system(("command -v " + std::string(program) + " > /dev/null 2>&1").c_str()) == 0;
}

TEST(Svg, ParsesAndRendersForEveryStructure) {
  if (!have("xmllint") || !have("rsvg-convert")) {
    GTEST_SKIP() << "xmllint or rsvg-convert is missing (Debian: libxml2-utils, librsvg2-bin)";
  }
  // The rows differ in tap count, input width and gain, and each is run through the whole check
  // below.
  const struct {
    std::vector<std::int64_t> taps;
    const char* params;
  } rows[] = {
      {{-45, -112, -98, 156, 701, 1520, 2295, 2613, 2295, 1520, 701, 156, -98, -112, -45},
       "Input Len (bits): 16\nOutput Len (bits): 12\nHB central tap shift (bits): 1\n"
       "Align (output words): 4\nGain: 0.02\n"},
      {{-5, 0, 291, 768, 291, 0, -5},
       "Input Len (bits): 24\nOutput Len (bits): 12\n"
       "HB central tap shift (bits): 2\nAlign (output words): 4\n"
       "Gain: 0.5\n"},
      {{1, 2, 3},
       "Input Len (bits): 8\nOutput Len (bits): 12\nHB central tap shift (bits): 0\n"
       "Align (output words): 4\nGain: 1\n"},
  };
  for (const auto& row : rows) {
    scratch_dir scratch;
    write_file(scratch.work / "df_param.txt", row.params);
    // Every row's taps are written as 24-bit patterns, whatever Input Len its parameter text
    // gives.
    write_file(scratch.work / "coef.txt", coef_text(row.taps, 24));
    run_options options;
    options.args = {"--plot", "response.svg"};
    ASSERT_EQ(run_tool(scratch.work, options).status, 0);
    // The single quotes keep a path containing spaces intact for the shell, and each command runs
    // inside the work folder.
    const std::string dir = "cd '" + scratch.work.string() + "' && ";
    EXPECT_EQ(std::system((dir + "xmllint --noout response.svg").c_str()), 0);
    EXPECT_EQ(std::system((dir + "rsvg-convert -o response.png response.svg").c_str()), 0);
    // A PNG file begins with one byte 0x89 followed by the letters PNG, so bytes 1 to 3 show that
    // rsvg-convert wrote a real image.
    EXPECT_EQ(read_file(scratch.work / "response.png").substr(1, 3), "PNG");
  }
}

}  // namespace
