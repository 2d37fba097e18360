// The coefficient reader and the classification, on in-memory files.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "coef/coe_read.h"
#include "coef/coef_read.h"
#include "coef/coef_type.h"
#include "common/failure.h"
#include "common/types.h"
#include "console_capture.h"

namespace {

using tapmem_test::console_capture;

// Results of one section read: `found` is what the header search returned, `count` the number of
// coefficients kept, `coef` a buffer of COEF_MAX slots, and `out`/`err` the console text the
// search and the read printed.
struct read_result {
  std::int32_t found;
  std::int32_t count;
  std::vector<std::int64_t> coef;
  std::string out, err;
};

// Searches `file` for the header and, when found, reads the section at width `in_len`.
read_result read_section(const std::string& file, std::int32_t in_len) {
  std::istringstream in(file);
  // `found` starts at -1 and `count` at 0, so a header that is never found reads as -1 with no
  // coefficients; every slot starts at 0, so the tests can check that slots past `count` were left
  // or set back to 0.
  read_result r{-1, 0, std::vector<std::int64_t>(COEF_MAX, 0), {}, {}};
  // The capture must exist before the search, because the search echoes the header line; it lives
  // until the return, so both strings are copied while the streams are still redirected.
  console_capture console;
  r.found = file_str_find(in, "Numerator:");
  // The read runs only on a found header, and it continues from where the search left the stream:
  // the line after the header.
  if (r.found == 0) r.count = file_coef_read(in, r.coef.data(), in_len);
  r.out = console.out.str();
  r.err = console.err.str();
  return r;
}

// Joins `n` copies of `line`, each ended by a newline; an `n` of 0 or less gives an empty string.
std::string lines(std::int64_t n, const std::string& line) {
  std::string out;
  for (std::int64_t i = 0; i < n; ++i) out += line + "\n";
  return out;
}

// A final newline leaves an empty last line, which breaks the read with position -1 on the error
// stream; without it the read ends quietly at end of input. Both keep 2 values.
TEST(CoefRead, LastLineWithAndWithoutLineEnd) {
  const auto with_end = read_section("Numerator:\n5\n7\n", 16);
  EXPECT_EQ(with_end.count, 2);
  EXPECT_EQ(with_end.err, " - Invalid argument in pos: -1; Reading break.\n");
  const auto without_end = read_section("Numerator:\n5\n7", 16);
  EXPECT_EQ(without_end.count, 2);
  EXPECT_EQ(without_end.err, "");
  EXPECT_EQ(without_end.out,
            " Find header : Numerator:\n Loading coefficients...\n"
            " - coef string [1]: 5\n - coef string [2]: 7\n");
}

// A header with nothing after it keeps no coefficients. Only the variant that ends in a newline
// reports the empty-line break.
TEST(CoefRead, HeaderAsLastLine) {
  const auto bare = read_section("x\nNumerator:", 16);
  EXPECT_EQ(bare.found, 0);
  EXPECT_EQ(bare.count, 0);
  EXPECT_EQ(bare.out, " Find header : Numerator:\n Loading coefficients...\n");
  EXPECT_EQ(bare.err, "");
  const auto ended = read_section("x\nNumerator:\n", 16);
  EXPECT_EQ(ended.count, 0);
  EXPECT_EQ(ended.err, " - Invalid argument in pos: -1; Reading break.\n");
}

TEST(CoefRead, HeaderSearch) {
  EXPECT_EQ(read_section("", 16).found, -1);
  EXPECT_EQ(read_section("numerator:\n1\n", 16).found, -1);  // case counts
  const auto inside = read_section("% b0..bN  Numerator: s16,15\nFF\n", 16);
  EXPECT_EQ(inside.found, 0);
  // The 44 characters are the whole echoed header line, its newline and the leading space of the
  // next message; the echo shows the full line, not just the matched text.
  EXPECT_EQ(inside.out.substr(0, 44), " Find header : % b0..bN  Numerator: s16,15\n ");
  std::istringstream in("a\nb\nNumerator:\nc\n");
  std::int64_t line = 0;
  console_capture console;
  // The optional third argument receives the 1-based line of the header: "Numerator:" on the third
  // line gives 3.
  EXPECT_EQ(file_str_find(in, "Numerator:", &line), 0);
  EXPECT_EQ(line, 3);
  std::string next;
  std::getline(in, next);
  EXPECT_EQ(next, "c");  // the stream stands at the line after the header
}

TEST(CoefRead, EmptyLineEndsTheSectionWithItsPosition) {
  // Values are hexadecimal ("12" is 18), and nothing after the empty line is stored, so FFE3 never
  // reaches slot 1.
  const auto r = read_section("Numerator:\n12\n\nFFE3\n", 16);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.coef[0], 18);
  EXPECT_EQ(r.coef[1], 0);
  // The position is the stream offset just past the empty line: 11 bytes of "Numerator:\n", 3 of
  // "12\n" and 1 for the empty line give 15; with CRLF, 12 + 4 + 2 give 18.
  EXPECT_EQ(r.err, " - Invalid argument in pos: 15; Reading break.\n");
  const auto crlf = read_section("Numerator:\r\n12\r\n\r\nFFE3\r\n", 16);
  EXPECT_EQ(crlf.count, 1);
  EXPECT_EQ(crlf.err, " - Invalid argument in pos: 18; Reading break.\n");
}

TEST(CoefRead, TrailingTextAndWordsOfHexLetters) {
  // At width 64 no value is sign-extended, so 0xface and 0xbeef stay positive, and text after a
  // value's leading hex digits is ignored.
  const auto r = read_section("Numerator:\n12 ; first tap\nface\nBEEF\r\nend of taps\n", 64);
  EXPECT_EQ(r.count, 4);
  EXPECT_EQ(r.coef[0], 0x12);
  EXPECT_EQ(r.coef[1], 0xface);
  EXPECT_EQ(r.coef[2], 0xbeef);
  EXPECT_EQ(r.coef[3], 0xe);  // "end": e is a digit, n ends it
}

TEST(CoefRead, ZerosAreCutAtHeadAndTailOnly) {
  // Two leading zeros are not stored, so 3 lands in slot 0. The inner zero is kept. The two
  // trailing zeros are echoed as read, then dropped from the count.
  const auto r = read_section("Numerator:\n0\n0\n3\n0\n4\n0\n0", 16);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.coef[0], 3);
  EXPECT_EQ(r.coef[1], 0);
  EXPECT_EQ(r.coef[2], 4);
  EXPECT_EQ(r.coef[3], 0);  // the tail slots are 0 again
  EXPECT_EQ(r.out,
            " Find header : Numerator:\n Loading coefficients...\n"
            " - !!! Zero coefficient cut in head\n - !!! Zero coefficient cut in head\n"
            " - coef string [1]: 3\n - coef string [2]: 0\n - coef string [3]: 4\n"
            " - coef string [4]: 0\n - coef string [5]: 0\n"
            " - !!! Zero coefficient cut in tail\n - !!! Zero coefficient cut in tail\n");
  const auto zeros = read_section("Numerator:\n0\n0\n0", 16);
  EXPECT_EQ(zeros.count, 0);
}

TEST(CoefRead, StopsAtCapacity) {
  // 4100 lines of "1" and then a line that is not a number: the read stops once COEF_MAX values
  // are stored, which the echo shows happens at the 4096th.
  const auto r = read_section("Numerator:\n" + lines(4100, "1") + "GARBAGE\n", 16);
  EXPECT_EQ(r.count, COEF_MAX);
  EXPECT_EQ(r.err, "");  // the rest is not read at all
  EXPECT_NE(r.out.find(" - coef string [4096]: 1\n"), std::string::npos);
  EXPECT_EQ(r.out.find("[4097]"), std::string::npos);
}

TEST(CoefRead, LeadingZerosBeyondCapacityAreAllDropped) {
  // Leading zeros take no slot, so even 5000 of them, more than the buffer holds, leave room for
  // the 7 and the 9.
  const auto r = read_section("Numerator:\n" + lines(5000, "0") + "7\n9", 16);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.coef[0], 7);
  EXPECT_EQ(r.coef[1], 9);
}

TEST(CoefRead, SignExtensionFromTheInputWidth) {
  struct row {
    std::int32_t in_len;
    std::string text;
    std::int64_t value;
  };
  // A value whose bit in_len-1 is set is taken as an in_len-bit two's complement: 0xF0 at 8 bits
  // is 240 - 256 = -16, and 0x800 at 12 bits is 2048 - 4096. Values with that bit clear stay as
  // read, even wider ones such as 0x170 = 368 at 8 bits. An explicit minus sign is applied as
  // written.
  const row rows[] = {
      {8, "F0", -16},
      {8, "170", 368},
      {8, "-1D", -29},
      {12, "F0", 240},
      {12, "800", -2048},
      {16, "FFE3", -29},
      {24, "FFFFFB", -5},
      {32, "FFFFFFE3", -29},
      {1, "1", -1},
      {1, "2", 2},
      {63, "4000000000000000", -4611686018427387904},
      {64, "7fffffffffffffff", 9223372036854775807},
      {64, "-8000000000000000", INT64_MIN},
      {64, "FFE3", 0xFFE3},
  };
  for (const row& r : rows) {
    const auto got = read_section("Numerator:\n" + r.text + "\n", r.in_len);
    // ASSERT ends the whole test at the first row that does not give exactly one value, before its
    // slot is compared; the trailing newline only adds the empty-line break.
    ASSERT_EQ(got.count, 1) << r.text;
    EXPECT_EQ(got.coef[0], r.value) << r.in_len << " " << r.text;
  }
}

TEST(CoefRead, OutOfRangeNamesTheLineAndStops) {
  // 10000000000000000 in hex is 2^64, past the signed 64-bit range.
  std::istringstream in("Numerator:\n1\n10000000000000000\n2\n");
  std::vector<std::int64_t> coef(COEF_MAX, 0);
  console_capture console;
  ASSERT_EQ(file_str_find(in, "Numerator:"), 0);
  try {
    file_coef_read(in, coef.data(), 16, 2, nullptr, "hb1.txt");
    FAIL() << "no failure";
  } catch (const failure_error& e) {
    EXPECT_STREQ(e.what(),
                 "hb1.txt: line 3: the coefficient is beyond the signed 64-bit range: "
                 "\"10000000000000000\"");
    EXPECT_EQ(e.failure().line, 3);
  }
  // The failure stops the read: the 2 after it is never stored.
  EXPECT_EQ(coef[1], 0);
}

TEST(CoefType, ClassifiesFromTheFourSlots) {
  struct row {
    std::vector<std::int64_t> taps;
    eFILTER_TYPE type;
    const char* name;
  };
  // Rows such as {1, 2, 3, 4, 1}, called linear phase though its inner taps differ, show that the
  // result rests on a few slots and not on the whole sequence. The names, spacing included, are
  // matched exactly as the tool prints them.
  const row rows[] = {
      {{1, 2, 3, 2, 1}, FILTER_LINEAR_PHASE, "Linear Phase"},
      {{1, 0, 5, 9, 5, 0, 1}, FILTER_HALF_BAND, "Half Band"},
      {{1, 2, 3, 4, 1}, FILTER_LINEAR_PHASE, "Linear Phase"},
      {{1, 2, 3, 2, 7}, FILTER_MINIMUM_PHASE, "Minimum  Phase"},
      {{5, 0, 0, 5}, FILTER_HALF_BAND, "Half Band"},
      {{4, 4}, FILTER_LINEAR_PHASE, "Linear Phase"},
      {{4, -4}, FILTER_MINIMUM_PHASE, "Minimum  Phase"},
      {{3, 0, 3}, FILTER_HALF_BAND, "Half Band"},
      {{3, 1, 3}, FILTER_LINEAR_PHASE, "Linear Phase"},
      {{-5, 2, -5}, FILTER_LINEAR_PHASE, "Linear Phase"},
      {{9}, FILTER_LINEAR_PHASE, "Linear Phase"},  // a single tap is symmetric
  };
  for (const row& r : rows) {
    std::vector<std::int64_t> coef(COEF_MAX, 0);
    std::copy(r.taps.begin(), r.taps.end(), coef.begin());
    console_capture console;
    const auto n = static_cast<std::int32_t>(r.taps.size());
    EXPECT_EQ(coef_type_check(coef.data(), n, 16), r.type) << r.name;
    EXPECT_EQ(console.out.str(), std::string("\n\tFiler type: ") + r.name + "\n\n");
  }
}

TEST(CoeRead, StopsAtTheFullBufferAndCountsTheValuesLeft) {
  std::string text = "Radix = 10;\nCoefData = ";
  // The values are 1 to COEF_MAX + 3, with a line break after every 16, so the data spans many
  // lines.
  for (int k = 1; k <= COEF_MAX + 3; ++k) text += std::to_string(k) + (k % 16 == 0 ? ",\n" : ", ");
  text += "0, 0;\n";
  std::istringstream in(text);
  std::vector<std::int64_t> coef(COEF_MAX, 0);
  console_capture console;
  tCOE_HEADER header;
  ASSERT_TRUE(file_coe_find(in, header, "big.coe"));
  EXPECT_EQ(header.line, 2);
  tREAD_NOTES notes;
  // The buffer fills at COEF_MAX values. The notes mark it full and count the 3 values that did
  // not fit, and the last slot holds the value COEF_MAX because the values are stored in order.
  EXPECT_EQ(file_coe_read(in, header, coef.data(), 16, &notes, "big.coe"), COEF_MAX);
  EXPECT_TRUE(notes.full);
  EXPECT_EQ(notes.left, 3);  // the zeros behind hold no coefficient
  EXPECT_EQ(coef[COEF_MAX - 1], COEF_MAX);
}

TEST(CoeRead, CommentsBeforeTheDataAndASemicolonThatStartsALine) {
  // Lines that start with ';' are skipped even when they hold a CoefData or Radix setting, and
  // keywords match in any case. The data starts on the line after "coefdata =", values may be
  // split by spaces or commas, and a lone ';' ends them.
  std::istringstream in("; CoefData = 9, 9;\n;Radix = 2;\nRADIX = 16;\n  coefdata =\n  FFD3 0A35,FFD3\n;\n");
  std::vector<std::int64_t> coef(COEF_MAX, 0);
  console_capture console;
  tCOE_HEADER header;
  ASSERT_TRUE(file_coe_find(in, header, "c.coe"));
  EXPECT_EQ(header.radix, 16);
  EXPECT_EQ(header.line, 4);
  tREAD_NOTES notes;
  ASSERT_EQ(file_coe_read(in, header, coef.data(), 16, &notes, "c.coe"), 3);
  // At width 16, 0xFFD3 = 65491 becomes 65491 - 65536 = -45, while 0x0A35 = 2613 stays positive.
  EXPECT_EQ(coef[0], -45);
  EXPECT_EQ(coef[1], 2613);
}

TEST(CoeRead, DigitsAreCountedBehindSignAndPrefix) {
  // "+0x0A35" has four digits as "0A35" has: a narrower export is told by its digit count.
  std::istringstream in("Radix = 16;\nCoefData = 0FD3, +0x0A35, 0x8FD3, 0FD3;\n");
  std::vector<std::int64_t> coef(COEF_MAX, 0);
  console_capture console;
  tCOE_HEADER header;
  ASSERT_TRUE(file_coe_find(in, header, "p.coe"));
  tREAD_NOTES notes;
  ASSERT_EQ(file_coe_read(in, header, coef.data(), 24, &notes, "p.coe"), 4);
  EXPECT_EQ(notes.digits, 4);
  EXPECT_EQ(notes.top_bit.count, 1);
  EXPECT_EQ(notes.top_bit.first_line, 2);
}

}  // namespace
