// Hex words and the stage appended to the memory image, on in-memory files.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/types.h"
#include "console_capture.h"
#include "memimage/coef_write.h"
#include "memimage/itoh.h"
#include "run_tool.h"

namespace {

using tapmem_test::console_capture;
using tapmem_test::platform_lines;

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
    EXPECT_STREQ(itoh(static_cast<std::uint64_t>(r.value), r.bits), r.text)
        << r.value << " at " << r.bits;
  }
}

TEST(Itoh, EveryWidthGivesCeilBitsOverFourDigits) {
  for (std::int32_t bits = 1; bits <= 64; ++bits) {
    const std::string ones = itoh(~std::uint64_t{0}, bits);
    ASSERT_EQ(ones.size(), static_cast<std::size_t>((bits + 3) / 4)) << bits;
    const char top = "137f"[(bits - 1) % 4];
    EXPECT_EQ(ones[0], top) << bits;
    EXPECT_EQ(ones.find_first_not_of('f', 1), std::string::npos) << bits;
    EXPECT_EQ(std::string(itoh(0, bits)), std::string(ones.size(), '0')) << bits;
  }
}

TEST(Itoh, NextCallOverwritesTheBuffer) {
  const char* first = itoh(0xab, 8);
  const char* second = itoh(0xcd, 8);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "cd");
}

struct stage {
  std::string file, out;
  std::int32_t coef_num;
  std::vector<std::int64_t> coef;
};

// Appends the stage of `taps` to a file that already holds `before`. The file is compared with
// expectations written with LF line ends, turned into the platform's by platform_lines.
stage write_stage(const std::vector<std::int64_t>& taps, eFILTER_TYPE type, tDF_PARAM param,
                  const std::string& before = "") {
  stage s{{}, {}, -1, std::vector<std::int64_t>(COEF_MAX, 0)};
  std::copy(taps.begin(), taps.end(), s.coef.begin());
  std::stringstream file(before, std::ios::in | std::ios::out);
  tINFO info{0};
  console_capture console;
  file_coef_write(file, param, s.coef.data(), static_cast<std::int32_t>(taps.size()), type, &info);
  s.file = file.str();
  s.out = console.out.str();
  s.coef_num = info.coef_num;
  return s;
}

std::string header(const char* kind, int order, int num, int sector, const char* gain) {
  return std::string("\n\t// Stage ") + kind + ";  FIR order: " + std::to_string(order) +
         ";  Coef num: " + std::to_string(num) + ";  Sector data num: " + std::to_string(sector) +
         ";  Gain: " + gain + "\n";
}

TEST(CoefWrite, WorkedExamples) {
  const auto hb = write_stage({-5, 0, 291, 768, 291, 0, -5}, FILTER_HALF_BAND, {24, 12, 2, 4, 0.5});
  EXPECT_EQ(hb.file, platform_lines(header("Half Band", 6, 4, 8, "0.5") +
                                    "\t060 000 092 000\n\t000 000 ffd fff\n"));
  EXPECT_EQ(hb.out,
            "\tHalf Band central tap value: 300\n"
            "\tHalf Band central tap corrected value: c0\n");
  EXPECT_EQ(hb.coef_num, 4);
  EXPECT_EQ(hb.coef[0], -5);  // slots before the stored half are left alone
  EXPECT_EQ(hb.coef[3], 96);
  const auto lin =
      write_stage({3, -7, 100, -7, 3}, FILTER_LINEAR_PHASE, {24, 12, 2, 4, 1}, hb.file);
  EXPECT_EQ(lin.file, hb.file + platform_lines(header("Linear Phase", 4, 3, 8, "1") +
                                               "\t064 000 ff9 fff\n\t003 000 000 000\n"));
  EXPECT_EQ(lin.out, "");
}

TEST(CoefWrite, StoredPartFollowsTheStructure) {
  const tDF_PARAM p{16, 16, 0, 1, 1};
  const auto min = write_stage({1, 2, 3, 4, 5}, FILTER_MINIMUM_PHASE, p);
  EXPECT_EQ(min.file, platform_lines(header("Minimum Phase", 4, 5, 5, "1") +
                                     "\t0001\n\t0002\n\t0003\n\t0004\n\t0005\n"));
  const auto even = write_stage({1, 2, 2, 1}, FILTER_LINEAR_PHASE, p);
  EXPECT_EQ(even.file, platform_lines(header("Linear Phase", 3, 2, 2, "1") + "\t0002\n\t0001\n"));
  EXPECT_EQ(even.coef_num, 2);
  const auto single = write_stage({9}, FILTER_LINEAR_PHASE, p);
  EXPECT_EQ(single.file, platform_lines(header("Linear Phase", 0, 1, 1, "1") + "\t0009\n"));
}

TEST(CoefWrite, LineLayout) {
  // Exactly full last line: no zero word follows.
  const auto full = write_stage({1, 2, 3, 4}, FILTER_MINIMUM_PHASE, {8, 8, 0, 2, 1});
  EXPECT_EQ(full.file,
            platform_lines(header("Minimum Phase", 3, 4, 4, "1") + "\t01 02\n\t03 04\n"));
  // A coefficient's words run on to the next line.
  const auto run_on = write_stage({0x123456, 0x789abc}, FILTER_MINIMUM_PHASE, {24, 8, 0, 4, 1});
  EXPECT_EQ(run_on.file, platform_lines(header("Minimum Phase", 1, 2, 8, "1") +
                                        "\t56 34 12 bc\n\t9a 78 00 00\n"));
}

TEST(CoefWrite, WidthsThatDoNotDivide) {
  // in_len below out_len: no word at all, yet a sector count raised to the alignment.
  const auto none = write_stage({1, 2, 3}, FILTER_MINIMUM_PHASE, {8, 12, 0, 4, 1});
  EXPECT_EQ(none.file, platform_lines(header("Minimum Phase", 2, 3, 4, "1")));
  // 24 over 16: one word each, the top 8 bits dropped; 72 / 16 truncated to 4.
  const auto part = write_stage({0x12abcd, -2, 7}, FILTER_MINIMUM_PHASE, {24, 16, 0, 1, 1});
  EXPECT_EQ(part.file,
            platform_lines(header("Minimum Phase", 2, 3, 4, "1") + "\tabcd\n\tfffe\n\t0007\n"));
  // Odd widths: 10 over 3 gives three words of one digit (bits 0-2, 3-5, 6-8).
  const auto odd = write_stage({0x2ff}, FILTER_MINIMUM_PHASE, {10, 3, 0, 3, 1});
  EXPECT_EQ(odd.file, platform_lines(header("Minimum Phase", 0, 1, 3, "1") + "\t7 7 3\n"));
}

TEST(CoefWrite, ScalingRoundsHalvesAwayFromZero) {
  const auto r = write_stage({291, -5, 3, 1}, FILTER_MINIMUM_PHASE, {16, 16, 0, 4, 0.5});
  EXPECT_EQ(r.file,
            platform_lines(header("Minimum Phase", 3, 4, 4, "0.5") + "\t0092 fffd 0002 0001\n"));
  const auto zero = write_stage({291, -5}, FILTER_MINIMUM_PHASE, {16, 8, 0, 4, 0});
  EXPECT_EQ(zero.file, platform_lines(header("Minimum Phase", 1, 2, 4, "0") + "\t00 00 00 00\n"));
  const auto gain = write_stage({1000}, FILTER_MINIMUM_PHASE, {16, 16, 0, 1, 0.1234567});
  EXPECT_EQ(gain.file, platform_lines(header("Minimum Phase", 0, 1, 1, "0.123457") + "\t007b\n"));
}

TEST(CoefWrite, HalfBandCentralTap) {
  // The shift rounds toward minus infinity, then the gain applies.
  const auto neg = write_stage({1, 0, -5, 0, 1}, FILTER_HALF_BAND, {8, 8, 1, 4, 1});
  EXPECT_EQ(neg.out,
            "\tHalf Band central tap value: fffffffb\n"
            "\tHalf Band central tap corrected value: fffffffd\n");
  EXPECT_EQ(neg.file, platform_lines(header("Half Band", 4, 3, 4, "1") + "\tfd 00 01 00\n"));
  // A tap beyond 32 bits shows its low 32 bits only; the file keeps every bit.
  const auto wide = write_stage({1, 0, 0x1234567890, 0, 1}, FILTER_HALF_BAND, {40, 40, 4, 1, 1});
  EXPECT_EQ(wide.out,
            "\tHalf Band central tap value: 34567890\n"
            "\tHalf Band central tap corrected value: 23456789\n");
  EXPECT_EQ(wide.file, platform_lines(header("Half Band", 4, 3, 3, "1") +
                                      "\t0123456789\n\t0000000000\n\t0000000001\n"));
}

TEST(CoefWrite, ScaledBeyondSixtyFourBitsIsRefusedBeforeWriting) {
  for (const double gain :
       {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    std::vector<std::int64_t> coef(COEF_MAX, 0);
    coef[0] = 3;
    coef[1] = 3;
    std::stringstream file("kept", std::ios::in | std::ios::out);
    tINFO info{0};
    console_capture console;
    EXPECT_THROW(
        file_coef_write(file, {16, 16, 0, 4, gain}, coef.data(), 2, FILTER_LINEAR_PHASE, &info),
        std::out_of_range);
    EXPECT_EQ(file.str(), "kept");
  }
  // The product -2^63 itself still fits.
  const auto edge = write_stage({INT64_MIN}, FILTER_MINIMUM_PHASE, {64, 64, 0, 1, 1});
  EXPECT_EQ(edge.file,
            platform_lines(header("Minimum Phase", 0, 1, 1, "1") + "\t8000000000000000\n"));
}

TEST(CoefWrite, SixtyFourBitWords) {
  const auto r = write_stage({-2, 5}, FILTER_MINIMUM_PHASE, {64, 64, 0, 2, 1});
  EXPECT_EQ(r.file, platform_lines(header("Minimum Phase", 1, 2, 2, "1") +
                                   "\tfffffffffffffffe 0000000000000005\n"));
}

TEST(CoefWrite, UncheckedParametersWriteNothing) {
  const tDF_PARAM bad[] = {{24, 0, 0, 4, 1},   {24, 12, 0, 0, 1}, {0, 12, 0, 4, 1},
                           {65, 12, 0, 4, 1},  {24, 65, 0, 4, 1}, {24, 12, 64, 4, 1},
                           {24, 12, -1, 4, 1}, {24, 12, 0, -1, 1}};
  for (const tDF_PARAM& p : bad) {
    const auto r = write_stage({1, 0, 3, 0, 1}, FILTER_HALF_BAND, p, "kept");
    EXPECT_EQ(r.file, "kept");
  }
}

}  // namespace
