// Hex words and the stage appended to the memory image, on in-memory files.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/types.h"
#include "console_capture.h"
#include "memimage/itoh.h"
#include "run_tool.h"
#include "stage_writer.h"

namespace {

using tapmem_test::console_capture;
using tapmem_test::platform_lines;
using tapmem_test::write_stage;

// Each row pairs a signed value and a width with the expected text. The text is the value's low
// bits at that width, written as ceil(bits/4) lowercase hex digits with leading zeros. For
// example, -3 at 12 bits keeps 0xffd, and 0x1234 at 8 bits keeps only 34 because the higher bits
// are dropped.
TEST(Itoh, FixedWidthLowercaseWords) {
  struct row {
    std::int64_t value;
    std::int32_t bits;
    const char* text;
  };
  const row rows[] = {
      {0, 12, "000"},
      {5, 12, "005"},
      {146, 12, "092"},
      {-3, 12, "ffd"},
      {-1, 12, "fff"},
      {5, 3, "5"},
      {5, 5, "05"},
      {-1, 1, "1"},
      {-1, 18, "3ffff"},
      {100, 16, "0064"},
      {-3, 32, "fffffffd"},
      {0x1234, 8, "34"},
      {15, 4, "f"},
      {-3, 36, "ffffffffd"},
      {0, 64, "0000000000000000"},
      {-1, 64, "ffffffffffffffff"},
      {INT64_MIN, 64, "8000000000000000"},
      {0x123456789, 40, "0123456789"},
  };
  for (const row& r : rows) {
    // The cast hands itoh the two's-complement bit pattern, so a negative value arrives as all
    // ones above its low bits; the streamed value and width identify the failing row.
    EXPECT_STREQ(itoh(static_cast<std::uint64_t>(r.value), r.bits), r.text)
        << r.value << " at " << r.bits;
  }
}

// All ones and zero at every width from 1 to 64 pin down both the digit count and what the
// leftmost digit may hold.
TEST(Itoh, EveryWidthGivesCeilBitsOverFourDigits) {
  for (std::int32_t bits = 1; bits <= 64; ++bits) {
    const std::string ones = itoh(~std::uint64_t{0}, bits);
    ASSERT_EQ(ones.size(), static_cast<std::size_t>((bits + 3) / 4)) << bits;
    // The top digit carries the (bits - 1) % 4 + 1 bits left over after the full digits: 5 bits
    // give index 0 and '1', 7 bits give '7', and 8 bits give 'f'.
    const char top = "137f"[(bits - 1) % 4];
    EXPECT_EQ(ones[0], top) << bits;
    // Every digit after the first must be a full f.
    EXPECT_EQ(ones.find_first_not_of('f', 1), std::string::npos) << bits;
    EXPECT_EQ(std::string(itoh(0, bits)), std::string(ones.size(), '0')) << bits;
  }
}

// itoh hands back the same buffer on each call, so a result must be used or copied before the next
// call; here the first pointer already reads the second value.
TEST(Itoh, NextCallOverwritesTheBuffer) {
  const char* first = itoh(0xab, 8);
  const char* second = itoh(0xcd, 8);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "cd");
}

// Builds the comment line that opens each appended stage. The gain is passed as ready-made text so
// that rows can show its six-digit rounding.
std::string header(const char* kind, int order, int num, int sector, const char* gain) {
  return std::string("\n\t// Stage ") + kind + ";  FIR order: " + std::to_string(order) +
         ";  Coef num: " + std::to_string(num) + ";  Sector data num: " + std::to_string(sector) +
         ";  Gain: " + gain + "\n";
}

// The half band keeps its last four taps: 768, 291, 0 and -5. The console shows the central tap
// 768 as 300, and after a right shift by 2 as c0 (192); times the gain 0.5 that gives 96, written
// as 060. With 24 input bits over 12 output bits, each tap gives two words, low word first. 291 ×
// 0.5 = 145.5 rounds to 146 (092 000), and -5 × 0.5 = -2.5 rounds to -3 (ffd fff). Four taps make
// eight words, which fill two lines of four.
TEST(CoefWrite, WorkedExamples) {
  const auto hb = write_stage({-5, 0, 291, 768, 291, 0, -5}, FILTER_HALF_BAND, {24, 12, 2, 4, 0.5});
  EXPECT_EQ(hb.file, platform_lines(header("Half Band", 6, 4, 8, "0.5") +
                                    "\t060 000 092 000\n\t000 000 ffd fff\n"));
  EXPECT_EQ(hb.out,
            "\tHalf Band central tap value: 300\n"
            "\tHalf Band central tap corrected value: c0\n");
  EXPECT_EQ(hb.coef_num, 4);
  EXPECT_EQ(hb.coef[0], -5);  // slots before the stored half are left alone
  // The returned coef holds the shifted and scaled central value 96 in the central slot.
  EXPECT_EQ(hb.coef[3], 96);
  // This stage is appended after the first. Its three stored taps 100, -7 and 3 give six words,
  // and two zero words pad the last line up to the sector count of 8. A linear phase stage prints
  // nothing to the console.
  const auto lin =
      write_stage({3, -7, 100, -7, 3}, FILTER_LINEAR_PHASE, {24, 12, 2, 4, 1}, hb.file);
  EXPECT_EQ(lin.file, hb.file + platform_lines(header("Linear Phase", 4, 3, 8, "1") +
                                               "\t064 000 ff9 fff\n\t003 000 000 000\n"));
  EXPECT_EQ(lin.out, "");
}

// Each row gives the taps, the structure, the parameters and the exact stage text expected. As
// these rows use them, the parameters are input width, output width, central-tap shift, words per
// line and gain.
TEST(CoefWrite, StagesAsTheStructureAndTheWidthsLayThemOut) {
  struct row {
    const char* what;
    std::vector<std::int64_t> taps;
    eFILTER_TYPE type;
    tDF_PARAM param;
    std::string file;  // the stage appended, with LF line ends
    const char* console;
    std::int32_t coef_num;
  };
  // Sixteen bits in and out with one word per line, so each tap becomes one four-digit word on its
  // own line.
  const tDF_PARAM p16{16, 16, 0, 1, 1};
  // In the 24-over-16 row each tap gives one word from its low 16 bits, while the sector count is
  // 3 × 24 / 16 = 4 even though only three words appear. In the 10-over-3 row, 0x2ff splits into
  // 7, 7 and 3, with bit 9 dropped. In the central-tap shift row, -5 shifted by 1 gives -3, and
  // the stored half 3 words are padded to 4.
  const row rows[] = {
      {"minimum phase stores every tap",
       {1, 2, 3, 4, 5},
       FILTER_MINIMUM_PHASE,
       p16,
       header("Minimum Phase", 4, 5, 5, "1") + "\t0001\n\t0002\n\t0003\n\t0004\n\t0005\n",
       "",
       5},
      {"an even linear phase stores its last half",
       {1, 2, 2, 1},
       FILTER_LINEAR_PHASE,
       p16,
       header("Linear Phase", 3, 2, 2, "1") + "\t0002\n\t0001\n",
       "",
       2},
      {"a single tap",
       {9},
       FILTER_LINEAR_PHASE,
       p16,
       header("Linear Phase", 0, 1, 1, "1") + "\t0009\n",
       "",
       1},
      {"an exactly full last line takes no zero word",
       {1, 2, 3, 4},
       FILTER_MINIMUM_PHASE,
       {8, 8, 0, 2, 1},
       header("Minimum Phase", 3, 4, 4, "1") + "\t01 02\n\t03 04\n",
       "",
       4},
      {"a tap's words run on to the next line",
       {0x123456, 0x789abc},
       FILTER_MINIMUM_PHASE,
       {24, 8, 0, 4, 1},
       header("Minimum Phase", 1, 2, 8, "1") + "\t56 34 12 bc\n\t9a 78 00 00\n",
       "",
       2},
      {"in_len below out_len: no word, a sector count raised to the alignment",
       {1, 2, 3},
       FILTER_MINIMUM_PHASE,
       {8, 12, 0, 4, 1},
       header("Minimum Phase", 2, 3, 4, "1"),
       "",
       3},
      {"24 over 16: the top 8 bits dropped, 72 / 16 truncated to 4",
       {0x12abcd, -2, 7},
       FILTER_MINIMUM_PHASE,
       {24, 16, 0, 1, 1},
       header("Minimum Phase", 2, 3, 4, "1") + "\tabcd\n\tfffe\n\t0007\n",
       "",
       3},
      {"10 over 3: words of bits 0-2, 3-5, 6-8",
       {0x2ff},
       FILTER_MINIMUM_PHASE,
       {10, 3, 0, 3, 1},
       header("Minimum Phase", 0, 1, 3, "1") + "\t7 7 3\n",
       "",
       1},
      {"halves round away from zero",
       {291, -5, 3, 1},
       FILTER_MINIMUM_PHASE,
       {16, 16, 0, 4, 0.5},
       header("Minimum Phase", 3, 4, 4, "0.5") + "\t0092 fffd 0002 0001\n",
       "",
       4},
      {"a gain of 0 gives zero words",
       {291, -5},
       FILTER_MINIMUM_PHASE,
       {16, 8, 0, 4, 0},
       header("Minimum Phase", 1, 2, 4, "0") + "\t00 00 00 00\n",
       "",
       2},
      {"the gain in six digits",
       {1000},
       FILTER_MINIMUM_PHASE,
       {16, 16, 0, 1, 0.1234567},
       header("Minimum Phase", 0, 1, 1, "0.123457") + "\t007b\n",
       "",
       1},
      {"the central tap's shift rounds toward minus infinity",
       {1, 0, -5, 0, 1},
       FILTER_HALF_BAND,
       {8, 8, 1, 4, 1},
       header("Half Band", 4, 3, 4, "1") + "\tfd 00 01 00\n",
       "\tHalf Band central tap value: fffffffb\n"
       "\tHalf Band central tap corrected value: fffffffd\n",
       3},
      {"a central tap beyond 32 bits shows its low 32 bits",
       {1, 0, 0x1234567890, 0, 1},
       FILTER_HALF_BAND,
       {40, 40, 4, 1, 1},
       header("Half Band", 4, 3, 3, "1") + "\t0123456789\n\t0000000000\n\t0000000001\n",
       "\tHalf Band central tap value: 34567890\n"
       "\tHalf Band central tap corrected value: 23456789\n",
       3},
      {"64-bit words",
       {-2, 5},
       FILTER_MINIMUM_PHASE,
       {64, 64, 0, 2, 1},
       header("Minimum Phase", 1, 2, 2, "1") + "\tfffffffffffffffe 0000000000000005\n",
       "",
       2},
      {"-2^63 itself still fits",
       {INT64_MIN},
       FILTER_MINIMUM_PHASE,
       {64, 64, 0, 1, 1},
       header("Minimum Phase", 0, 1, 1, "1") + "\t8000000000000000\n",
       "",
       1},
  };
  // Every row is written into an empty file, and the expected LF text is passed through
  // platform_lines before comparing.
  for (const row& r : rows) {
    const auto got = write_stage(r.taps, r.type, r.param);
    EXPECT_EQ(got.file, platform_lines(r.file)) << r.what;
    EXPECT_EQ(got.out, r.console) << r.what;
    EXPECT_EQ(got.coef_num, r.coef_num) << r.what;
  }
}

// A gain large enough to push a scaled tap out of the signed 64-bit range, or an infinite or NaN
// gain, is refused before any word goes out, so the text already in the file stays exactly as
// given.
TEST(CoefWrite, ScaledBeyondSixtyFourBitsIsRefusedBeforeWriting) {
  for (const double gain :
       {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    const auto r = write_stage({3, 3}, FILTER_LINEAR_PHASE, {16, 16, 0, 4, gain}, "kept");
    EXPECT_NE(r.refused.find("df_param.txt: the gain "), std::string::npos) << r.refused;
    EXPECT_NE(r.refused.find("beyond the signed 64-bit range; nothing was written to coef.mem"),
              std::string::npos)
        << r.refused;
    EXPECT_EQ(r.file, "kept");
  }
}

TEST(CoefWrite, UncheckedParametersWriteNothing) {
  // Each set breaks one rule: a zero or over-64 width, a zero or negative words-per-line count, or
  // a central-tap shift of 64 or below zero.
  const tDF_PARAM bad[] = {{24, 0, 0, 4, 1},   {24, 12, 0, 0, 1}, {0, 12, 0, 4, 1},
                           {65, 12, 0, 4, 1},  {24, 65, 0, 4, 1}, {24, 12, 64, 4, 1},
                           {24, 12, -1, 4, 1}, {24, 12, 0, -1, 1}};
  for (const tDF_PARAM& p : bad) {
    // A half band stage is used so that the shift takes part; every set must yield a refusal
    // message and leave the file untouched.
    const auto r = write_stage({1, 0, 3, 0, 1}, FILTER_HALF_BAND, p, "kept");
    EXPECT_FALSE(r.refused.empty());
    EXPECT_EQ(r.file, "kept");
  }
}

}  // namespace
