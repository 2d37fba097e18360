// Numeric text conversions, checked from tables of texts and results.
#include "textio/numconv.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale>
#include <random>
#include <stdexcept>
#include <string>

#include "textio/decimal_scale.h"
#include "textio/text_format.h"

namespace {

using std::string;
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Records which of the two exceptions a conversion raised, if any; any other exception escapes
// failure_of and fails the test.
enum class fails { none, invalid, range };

// Runs `convert` on `text` and tells which failure, if any, it raised.
template <typename F>
fails failure_of(F convert, const string& text) {
  try {
    convert(text);
  } catch (const std::invalid_argument&) {
    return fails::invalid;
  } catch (const std::out_of_range&) {
    return fails::range;
  }
  return fails::none;
}

struct hex_case {
  string text;
  std::int64_t value;
};

// The parser accepts leading ASCII white space, one sign, an optional 0x or 0X, and then hex
// digits up to the first non-digit; whatever follows is ignored. Any number of leading zeros is
// accepted, and a minus sign reaches down to -2^63, one beyond the positive limit.
TEST(HexToI64, GivesTheValueOfTheLeadingNumber) {
  const hex_case cases[] = {
      {"1f", 31},
      {"0x1F", 31},
      {"  0X1f", 31},
      {"-0x1F", -31},
      {"+1f", 31},
      {"1f and more", 31},
      {"1f\r", 31},
      {"\t\n\v\f\r 1f", 31},
      {"7fffffffffffffff", kMax64},
      {"-7fffffffffffffff", -kMax64},
      {string(20, '0') + "1", 1},
      {string(200, '0') + "7fffffffffffffff", kMax64},
      {"-8000000000000000", kMin64},
      {"-0x8000000000000000", kMin64},
      {"0", 0},
      {"-0", 0},
      {"0x0", 0},
      {"00x1", 0},  // the second 0 ends the number at the x
      {"FFE3", 0xFFE3},
      {"abcdefABCDEF", 0xabcdefabcdefLL},
      {"1fg", 31},
      {string("12\0"
              "34",
              5),
       0x12},  // the text ends at its first NUL
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex_to_i64(c.text), c.value) << '"' << c.text << '"';
  }
}

// A magnitude above 2^63 - 1, or above 2^63 with a minus sign, is a range failure rather than a
// wrap. No digit at all is invalid, and that includes a bare 0x, a sign followed by a space, and a
// leading NUL.
TEST(HexToI64, RaisesTheFailureOfItsKind) {
  const std::pair<string, fails> cases[] = {
      {"8000000000000000", fails::range},
      {"FFFFFFFFFFFFFFFF", fails::range},
      {"0x8000000000000000", fails::range},
      {"-8000000000000001", fails::range},
      {"10000000000000000", fails::range},
      {"-10000000000000000", fails::range},
      {string(1000, 'f'), fails::range},
      {"", fails::invalid},
      {"   ", fails::invalid},
      {"+", fails::invalid},
      {"-", fails::invalid},
      {"0x", fails::invalid},
      {"0xg", fails::invalid},
      {"- 1", fails::invalid},
      {"+-1", fails::invalid},
      {"g1", fails::invalid},
      {"x1f", fails::invalid},
      {string("\0"
              "1",
              2),
       fails::invalid},
      {"\xa0"
       "1",
       fails::invalid},  // a byte above ASCII is no white space
  };
  for (const auto& [text, kind] : cases) {
    EXPECT_EQ(failure_of([](const string& t) { return hex_to_i64(t); }, text), kind)
        << '"' << text << '"';
  }
}

// end receives the index just past the last digit, and the 99 set beforehand shows that it is
// written. In "Denominator:", D and e are hex digits, so 0xde is read and end is 2.
TEST(HexToI64, EndIsJustBehindTheLastDigit) {
  const std::pair<string, std::size_t> cases[] = {
      {"1f", 2},
      {"12; first tap", 2},
      {"  -0x1F\r", 7},
      {"00x1", 2},
      {"1fg", 2},
      {"Denominator:", 2},
      {string("12\0"
              "34",
              5),
       2},
  };
  for (const auto& [text, want] : cases) {
    std::size_t end = 99;
    hex_to_i64(text, &end);
    EXPECT_EQ(end, want) << '"' << text << '"';
  }
}

// The invalid_argument message quotes the offending text, so a caller can report it unchanged.
TEST(HexToI64, FailureMessageNamesTheText) {
  try {
    hex_to_i64("zz9");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(string(e.what()).find("\"zz9\""), string::npos) << e.what();
  }
}

// The conversion is decimal only: "0x10" stops at the x and gives 0. A minus sign wraps modulo
// 2^32, so -1 gives 4294967295 and -4294967295 gives 1. Anything needing more than 32 bits is a
// range failure, even where the platform's unsigned long is wider.
TEST(DecToU32, GivesThirtyTwoBitsOnEveryPlatform) {
  const std::pair<string, std::uint32_t> cases[] = {
      {" 24", 24},
      {"24 bits", 24},
      {"0x10", 0},
      {"4294967295", 4294967295u},
      {"-1", 4294967295u},
      {"-4294967295", 1},
      {"-0", 0},
      {"+7", 7},
      {string(20, '0') + "24", 24},
      {"2147483648", 2147483648u},
      {"12\r", 12},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(dec_to_u32(text), value) << '"' << text << '"';
  }
  const std::pair<string, fails> bad[] = {
      {"4294967296", fails::range},
      {"-4294967296", fails::range},
      {"99999999999999999999999", fails::range},
      {"18446744073709551616", fails::range},  // past 64 bits too
      {"", fails::invalid},
      {"  ", fails::invalid},
      {"-", fails::invalid},
      {"+", fails::invalid},
      {"a1", fails::invalid},
      {"- 1", fails::invalid},
      {string("\0"
              "5",
              2),
       fails::invalid},
  };
  for (const auto& [text, kind] : bad) {
    EXPECT_EQ(failure_of([](const string& t) { return dec_to_u32(t); }, text), kind) << '"' << text << '"';
  }
}

struct real_case {
  string text;
  double value;
};

// Same double, bit for bit (so -0 differs from 0 and every NaN is itself).
void expect_same(double got, double want, const string& text) {
  // NaN never equals itself, so only its NaN-ness and its sign are compared.
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << text;
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << text;
    return;
  }
  EXPECT_EQ(got, want) << '"' << text << '"';
  EXPECT_EQ(std::signbit(got), std::signbit(want)) << '"' << text << '"';
}

// Three forms are read: decimal, hex with an optional binary exponent, and the words inf, infinity
// and nan. Each is read as far as it still forms a number. An exponent without digits is left out
// ("1e" is 1), "0x" without hex digits reads the 0 alone, and "infinit" stops after inf. A zero
// mantissa stays zero whatever its exponent, with no range failure.
TEST(TextToReal, ReadsTheThreeForms) {
  const real_case cases[] = {
      {" 1", 1},
      {"0.5", 0.5},
      {".5", 0.5},
      {"5.", 5},
      {"1e-3", 0.001},
      {"1e", 1},
      {"1e+", 1},
      {"1E2", 100},
      {"1.5e+2x", 150},
      {"0x1p-1", 0.5},
      {"0X1P-1", 0.5},
      {"0x1.8", 1.5},
      {"0x.8p1", 1},
      {"0x1p", 1},
      {"0x10", 16},
      {"0x", 0},
      {"0xg", 0},
      {"0x.", 0},
      {"-0x", -0.0},
      {"inf", kInf},
      {"INFINITY", kInf},
      {"+Inf", kInf},
      {"-inf", -kInf},
      {"infinit", kInf},
      {"infxyz", kInf},
      {"-0", -0.0},
      {"0e-400", 0},
      {"0e999999999999999999999", 0},
      {"-0.0e-99999", -0.0},
      {"000000000000000000000000001.5", 1.5},
      {"0.1", 0.1},
      {"2.2250738585072014e-308", 2.2250738585072014e-308},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"0x1.fffffffffffffp1023", 1.7976931348623157e308},
      {"0x1p-1022", 0x1p-1022},
      {"0x1p-1074", 0x1p-1074},  // the smallest subnormal, exact
      {"0x0.0000000000001p-1022", 0x1p-1074},
      {"12.5\r", 12.5},
      {string("1.5\0"
              "5",
              5),
       1.5},
  };
  for (const auto& c : cases) expect_same(text_to_real(c.text), c.value, c.text);
  // A NaN with a parenthesized payload is accepted, and the minus sign of -nan survives into the
  // sign bit.
  const double nan = text_to_real("nan");
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(std::isnan(text_to_real("NaN(123)")));
  EXPECT_TRUE(std::signbit(text_to_real("-nan")));
}

// Overflow and underflow are both range failures. A result below the smallest normal is accepted
// only when it is exact, as 0x1p-1074 is. An inexact subnormal fails, as does a value that rounds
// to zero or is rounded up to the smallest normal. Texts with no digit where a number must start,
// and partial words such as in and na, are invalid.
TEST(TextToReal, RaisesTheFailureOfItsKind) {
  const std::pair<string, fails> cases[] = {
      {"1e309", fails::range},
      {"-1e309", fails::range},
      {"1.8e308", fails::range},
      {"1e99999999999999999999", fails::range},
      {"0x1p1024", fails::range},
      {"0x2p1023", fails::range},
      {"1e-400", fails::range},
      {"-1e-400", fails::range},
      {"1e-99999999999999999999", fails::range},
      {"4.9406564584124654e-324", fails::range},  // subnormal and inexact
      {"1e-310", fails::range},
      {"2.2250738585072011e-308", fails::range},  // rounds up to the smallest normal
      {"0x1p-1075", fails::range},                // halfway to zero: rounds to zero
      {"0x1.8p-1074", fails::range},              // subnormal, not exact
      {".", fails::invalid},
      {"", fails::invalid},
      {"+", fails::invalid},
      {"-", fails::invalid},
      {"e5", fails::invalid},
      {"in", fails::invalid},
      {"na", fails::invalid},
      {".e1", fails::invalid},
      {"- 1", fails::invalid},
      {".inf", fails::invalid},
      {"x1", fails::invalid},
  };
  for (const auto& [text, kind] : cases) {
    EXPECT_EQ(failure_of([](const string& t) { return text_to_real(t); }, text), kind) << '"' << text << '"';
  }
}

TEST(TextToReal, RoundsLongMantissasAndHalfwayCasesCorrectly) {
  const real_case cases[] = {
      // 2^53 + 1 lies halfway between 2^53 and 2^53 + 2: even wins.
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      // Just above the halfway point, decided by a digit far behind it.
      {"9007199254740993" + string(700, '0') + "1e-701", 9007199254740994.0},
      {"9007199254740993." + string(1200, '0') + "1", 9007199254740994.0},
      // 1 + 2^-53 is halfway between 1 and the next double: even (1) wins.
      {"1.00000000000000011102230246251565404236316680908203125", 1.0},
      {"1.00000000000000011102230246251565404236316680908203126", 1.0000000000000002},
      {"0.1" + string(2000, '0'), 0.1},
      {"3.141592653589793238462643383279502884197169399375105820974944", 3.141592653589793},
      {"0x1.00000000000008p0", 1.0},  // halfway, to even
      {"0x1.00000000000018p0", 1.0000000000000004},
      {"0x1.000000000000080000000000000000000000000000001p0", 1.0000000000000002},
      {"2.2250738585072014e-308", 0x1p-1022},
      {"1.7976931348623158e308", 1.7976931348623157e308},  // rounds down to the largest
  };
  for (const auto& c : cases) expect_same(text_to_real(c.text), c.value, c.text);
  // Just below the largest real plus half a unit still rounds down; the halfway point overflows.
  const string halfway =
      "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649"
      "017977587207096330286416692887910946555547851940402630657488671505820681908902000708383"
      "676273854845817711531764475730270069855571366959622842914819860834936475292719074168444"
      "365510704342711559699508093042880177904174497792";
  // A short prefix of the midpoint lies below it and rounds down to the largest double.
  EXPECT_EQ(text_to_real("1.797693134862315807937289714053e308"), 1.7976931348623157e308);
  // Replacing the midpoint's final digit 2 with 1 puts the text just below halfway, so it must
  // still round down; only the last of several hundred digits separates it from the overflowing
  // case.
  EXPECT_EQ(text_to_real(halfway.substr(0, halfway.size() - 1) + "1"), 1.7976931348623157e308);
  EXPECT_EQ(failure_of([](const string& t) { return text_to_real(t); }, halfway), fails::range);
}

// Where the C library rounds correctly (normal results, C locale), both must agree exactly.
TEST(TextToReal, AgreesWithTheCLibraryOnNormalNumbers) {
  // The fixed seed makes every run draw the same 20000 texts.
  std::mt19937_64 random(12345);
  auto digits = [&](int n) {
    string out;
    for (int k = 0; k < n; ++k) out += static_cast<char>('0' + random() % 10);
    return out;
  };
  for (int round = 0; round < 20000; ++round) {
    // Decimal exponents run from -300 to 299, with up to 25 digits on each side of the point, so
    // most results land in the normal range.
    const int exponent = static_cast<int>(random() % 600) - 300;
    string text = digits(1 + static_cast<int>(random() % 25)) + "." +
                  digits(static_cast<int>(random() % 25)) + "e" + std::to_string(exponent);
    // Every third round uses a hex form instead, with a binary exponent three times the decimal
    // one.
    if (round % 3 == 0)
      text = "0x" + std::to_string(random() % 1000) + ".8p" + std::to_string(exponent * 3);
    const double want = std::strtod(text.c_str(), nullptr);
    // Zero, subnormal and infinite results are skipped, because there text_to_real can raise a
    // range failure where strtod returns a value.
    if (!std::isnormal(want)) continue;
    ASSERT_EQ(text_to_real(text), want) << text;
  }
}

// Under a locale with a decimal comma, strtod would read "1,5" as 1.5. text_to_real keeps the
// point, so the comma ends the number at 1, and dec_to_u32 reads no digit grouping.
TEST(TextToReal, ResultDoesNotDependOnTheLocale) {
  const char* names[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"};
  for (const char* name : names) {
    // Locales not installed on the machine are skipped.
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    EXPECT_EQ(text_to_real("1.5"), 1.5) << name;
    EXPECT_EQ(text_to_real("1,5"), 1.0) << name;
    EXPECT_EQ(dec_to_u32("1.000"), 1u) << name;
  }
  // Restores the C locale so the rest of the program runs under it again.
  std::setlocale(LC_ALL, "C");
  // Only the six ASCII white-space characters are skipped, whatever the locale.
  EXPECT_EQ(failure_of([](const string& t) { return text_to_real(t); },
                       "\x85"
                       "1"),
            fails::invalid);
}

// round_to_i64 rounds halves away from zero and returns INT64_MIN for anything out of range or
// NaN; rounds_into_i64 tells that marker apart from a true -2^63.
TEST(RoundToI64, HalvesAwayFromZeroAndOutOfRangeToMin) {
  // -0.0 rounds to plain 0, and 2^63, the first double past the range, already gives the marker.
  const std::pair<double, std::int64_t> cases[] = {
      {2.5, 3},
      {2.4, 2},
      {-2.5, -3},
      {-0.4, 0},
      {-0.0, 0},
      {0.5, 1},
      {-0.5, -1},
      {0.49999999999999994, 0},  // largest double below one half: no platform round() near halves
      {-0.49999999999999994, 0},
      {1.4999999999999998, 1},
      {0.5000000000000001, 1},
      {2.5000000000000004, 3},
      {4503599627370495.5, 4503599627370496},  // the last half below 2^52
      {-4503599627370495.5, -4503599627370496},
      {145.5, 146},
      {4503599627370497.0, 4503599627370497},
      {9223372036854774784.0, 9223372036854774784},  // largest double below 2^63
      {1e19, kMin64},
      {9223372036854775808.0, kMin64},
      {-9223372036854775808.0, kMin64},
      {-1e300, kMin64},
      {kInf, kMin64},
      {-kInf, kMin64},
      {std::numeric_limits<double>::quiet_NaN(), kMin64},
  };
  for (const auto& [value, want] : cases) {
    EXPECT_EQ(round_to_i64(value), want) << value;
    // Only -2^63 itself gives INT64_MIN as a true result.
    EXPECT_EQ(rounds_into_i64(value), want != kMin64 || value == -9223372036854775808.0) << value;
  }
}

// The output follows %g with six significant digits, at least two exponent digits, and the sign of
// -0 and of a negative NaN kept; 9.9999996 is carried up to 10.
TEST(FormatReal, SixSignificantDigitsTheSameOnEveryPlatform) {
  const std::pair<double, string> cases[] = {
      {1, "1"},
      {0.5, "0.5"},
      {0.75, "0.75"},
      {0.1234567, "0.123457"},
      {1.234567, "1.23457"},
      {0, "0"},
      {-0.0, "-0"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {123456, "123456"},
      {1234567, "1.23457e+06"},
      {1e17, "1e+17"},
      {9.9999996, "10"},
      {5e-324, "4.94066e-324"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(format_real(value), text) << text;
}

// A coefficient times the gain: the double product rounded below 2^53, the exact product of
// the value and the gain's double from there on; what lies beyond 64 bits is refused.
TEST(ScaleToI64, RoundsTheDoubleProductBelow2To53AndTheExactOneFromThereOn) {
  constexpr std::int64_t kTwo53 = std::int64_t{1} << 53, kTwo62 = std::int64_t{1} << 62;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 5 × 0.3 rounds the double product 1.5 up to 2. (2^54 + 1) × 0.5 is exactly 2^53 + 0.5, which a
  // double product would lose, and it rounds away to 2^53 + 1. (2^62 - 1) × (2 - 2^-52) is exactly
  // 2^63 - 1026 + 2^-52, which gives 0x7FFFFFFFFFFFFBFE. -2^62 × 2 reaches -2^63 and fits, while
  // 2^62 × 2, -2^63 × -1 and 0 × infinity do not.
  const struct {
    std::int64_t value;
    double gain;
    bool fits;
    std::int64_t want;
  } rows[] = {
      {5, 0.3, true, 2},  // 1.5 as the double product gives it, a decimal gain's intent
      {-5, 0.5, true, -3},
      {0x123456789ABCDEF1, 1, true, 0x123456789ABCDEF1},
      {0x0FFFFFFFFFFFFFFF, 1, true, 0x0FFFFFFFFFFFFFFF},
      {kMax64, 1, true, kMax64},
      {kMin64, 1, true, kMin64},
      {kMin64, -1, false, 0},
      {kMax64, -1, true, -kMax64},
      {kTwo62, 2, false, 0},
      {-kTwo62, 2, true, kMin64},
      {2 * kTwo53 + 1, 0.5, true, kTwo53 + 1},  // an exact half, away from zero
      {-(2 * kTwo53 + 1), 0.5, true, -(kTwo53 + 1)},
      {2 * kTwo53 + 1, 1.5, true, 3 * kTwo53 + 2},  // 3 × 2^53 + 1.5
      {kTwo62 - 1, 1.9999999999999998, true, 0x7FFFFFFFFFFFFBFE},
      {1, 1e300, false, 0},
      {1, std::numeric_limits<double>::infinity(), false, 0},
      {0, std::numeric_limits<double>::infinity(), false, 0},
      {7, nan, false, 0},
  };
  for (const auto& row : rows) {
    std::int64_t got = 0;
    EXPECT_EQ(scale_to_i64(row.value, row.gain, got), row.fits) << row.value << " × " << row.gain;
    if (row.fits) {
      EXPECT_EQ(got, row.want) << row.value << " × " << row.gain;
    }
  }
}

// u32_to_hex writes into the caller's buffer and returns it. The x fill shows that a NUL lands
// right after the last digit, and twelve bytes leave room for eight digits plus the NUL.
TEST(U32ToHex, LowercaseWithoutLeadingZeros) {
  const std::pair<std::uint32_t, string> cases[] = {
      {0, "0"},
      {10, "a"},
      {255, "ff"},
      {4096, "1000"},
      {2147483648u, "80000000"},
      {4294967295u, "ffffffff"},
      {0x0abcdef1, "abcdef1"},
  };
  for (const auto& [value, text] : cases) {
    char buf[12] = "xxxxxxxxxxx";
    EXPECT_EQ(u32_to_hex(value, buf), buf);
    EXPECT_EQ(string(buf), text);
  }
}

// dec_scaled multiplies the decimal text by 2^fraction and rounds halves away from zero. off_grid
// is true when the scaled text lies more than 1/100 from that integer, and end is the index just
// past what was read. -1.38245e-3 × 32768 is about -45.3, so it gives -45 off the grid, while
// -0.001373291015625 × 32768 is exactly -45.
TEST(DecScaled, RoundsExactlyHalvesAwayFromZeroAndTellsTheGrid) {
  struct row {
    const char* text;
    std::int32_t fraction;
    std::int64_t value;
    bool off_grid;
    std::size_t end;
  };
  // Unlike text_to_real, a tiny value such as 1e-400 simply scales to 0 on the grid, and a
  // dangling exponent is not consumed, so "1e" ends at index 1.
  const row rows[] = {
      {"0.5", 0, 1, true, 3},
      {"-0.5", 0, -1, true, 4},
      {"2.5", 0, 3, true, 3},
      {"-2.5", 0, -3, true, 4},
      {".5", 1, 1, false, 2},
      {"1.", 15, 32768, false, 2},
      {"+1", 0, 1, false, 2},
      {"-0.001373291015625", 15, -45, false, 18},
      {"0.079742431640625 tap 2", 15, 2613, false, 17},
      {"-1.38245e-3", 15, -45, true, 11},
      {"1.005", 0, 1, false, 5},   // 0.005 from 1: on the grid, within 1/100
      {"1.01", 0, 1, false, 4},    // exactly 1/100 away is not more
      {"1.0101", 0, 1, true, 6},
      {"1.99", 0, 2, false, 4},
      {"0.0", 15, 0, false, 3},
      {"0e-400", 0, 0, false, 6},
      {"1e-400", 0, 0, false, 6},
      {"2e3", 0, 2000, false, 3},
      {"1e2x", 0, 100, false, 3},
      {"1e", 0, 1, false, 1},
      // From 2^53 on a double no longer holds every integer; the scaling does.
      {"9007199254740993", 0, 9007199254740993, false, 16},
      {"4503599627370496.5", 1, 9007199254740993, false, 18},
      {"9223372036854775807", 0, INT64_MAX, false, 19},
      {"-9223372036854775808", 0, INT64_MIN, false, 20},
      {"-4611686018427387904", 1, INT64_MIN, false, 20},
      {"0.00000000000000000000000000000000000000000000000000001", 64, 0, false, 55},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    std::size_t end = 0;
    const tSCALED got = dec_scaled(r.text, r.fraction, &end);
    EXPECT_EQ(got.value, r.value);
    EXPECT_EQ(got.off_grid, r.off_grid);
    EXPECT_EQ(end, r.end);
  }
  // Results beyond 64 bits, infinities and NaN are range failures rather than invalid input.
  for (const char* text : {"9223372036854775808", "-9223372036854775809", "1e20", "inf",
                           "-Infinity", "nan", "1e999999999"}) {
    EXPECT_THROW(dec_scaled(text, 0), std::out_of_range) << text;
  }
  EXPECT_THROW(dec_scaled("4611686018427387904", 1), std::out_of_range);
  // A text with no digit before its point or exponent is invalid.
  for (const char* text : {"", " ", "-", ".", "e5", "x1", "+.e1"}) {
    EXPECT_THROW(dec_scaled(text, 0), std::invalid_argument) << text;
  }
}

TEST(DecScaled, ShortAndLongWritingsOfOneNumberScaleAlike) {
  // Up to 19 digits take 128-bit arithmetic; trailing zeros push the same number onto the
  // digit-by-digit way. Both must give the same integer and the same grid verdict.
  std::mt19937_64 random(11);
  // Each round builds up to 11 digits with the point anywhere, an optional sign, and in about one
  // round of three an exponent from e-0 to e-11. The long form appends 25 zeros before the
  // exponent, which leaves the number unchanged.
  for (int round = 0; round < 20000; ++round) {
    std::string digits = std::to_string(random() % 100000000000ull);
    const std::size_t point = random() % (digits.size() + 1);
    const std::string sign = random() % 2 ? "-" : "";
    const std::string exponent = random() % 3 ? "" : "e-" + std::to_string(random() % 12);
    const std::string shortly = sign + digits.substr(0, point) + "." + digits.substr(point);
    const std::string longly = shortly + std::string(25, '0') + exponent;
    // Fractions run from 0 to 49, so some products pass the 64-bit range and must fail alike in
    // both forms.
    const auto fraction = static_cast<std::int32_t>(random() % 50);
    SCOPED_TRACE(shortly + exponent + " at " + std::to_string(fraction));
    // Zero-initialized so that two range failures still compare equal on value and off_grid.
    tSCALED a{}, b{};
    bool a_range = false, b_range = false;
    try {
      a = dec_scaled(shortly + exponent, fraction);
    } catch (const std::out_of_range&) {
      a_range = true;
    }
    try {
      b = dec_scaled(longly, fraction);
    } catch (const std::out_of_range&) {
      b_range = true;
    }
    ASSERT_EQ(a_range, b_range);
    ASSERT_EQ(a.value, b.value);
    ASSERT_EQ(a.off_grid, b.off_grid);
  }
}

}  // namespace
