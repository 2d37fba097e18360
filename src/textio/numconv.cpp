#include "textio/numconv.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "common/text_quote.h"

namespace numconv_detail {

std::string_view until_nul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

void fail_invalid(std::string_view what, std::string_view text) {
  throw std::invalid_argument("no " + std::string(what) + " in " + quote_text(text));
}

void fail_range(std::string_view what, std::string_view text) {
  throw std::out_of_range(std::string(what) + " out of range in " + quote_text(text));
}

}  // namespace numconv_detail

using namespace numconv_detail;

namespace {

// Where the number starts: behind white space and at most one sign.
std::size_t skip_space_and_sign(std::string_view s, bool& negative) {
  std::size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  return i;
}

// The run of digits of `base` at `i`, as a 64-bit magnitude; `too_big` once it passes `limit`.
std::uint64_t read_digits(std::string_view s, std::size_t& i, int base, std::uint64_t limit,
                          bool& too_big) {
  const auto b = static_cast<std::uint64_t>(base);
  const std::uint64_t cutoff = limit / b, cutlim = limit % b;  // divided once, not per digit
  std::uint64_t value = 0;
  too_big = false;
  for (; i < s.size() && digit_value(s[i]) < base; ++i) {
    const auto digit = static_cast<std::uint64_t>(digit_value(s[i]));
    // value * base + digit > limit, asked without overflowing
    if (too_big || value > cutoff || (value == cutoff && digit > cutlim)) {
      too_big = true;  // keep reading: the whole run is weighed
      continue;
    }
    value = value * b + digit;
  }
  return value;
}

}  // namespace

std::int64_t hex_to_i64(std::string_view text, std::size_t* end) {
  return radix_to_i64(text, 16, end);
}

std::int64_t radix_to_i64(std::string_view text, int base, std::size_t* end) {
  const char* what = base == 16 ? "hexadecimal number" : base == 2 ? "binary number" : "decimal number";
  const std::string_view s = until_nul(text);
  bool negative = false;
  std::size_t i = skip_space_and_sign(s, negative);
  if (base == 16 && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) i += 2;
  if (i >= s.size() || digit_value(s[i]) >= base) fail_invalid(what, text);
  // The magnitude of INT64_MIN is one above INT64_MAX.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  bool too_big = false;
  const std::uint64_t magnitude = read_digits(s, i, base, limit, too_big);
  if (too_big) fail_range(what, text);
  if (end != nullptr) *end = i;
  // Negating in unsigned arithmetic keeps INT64_MIN free of overflow.
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

std::uint32_t dec_to_u32(std::string_view text, std::size_t* end) {
  const std::string_view s = until_nul(text);
  bool negative = false;
  std::size_t i = skip_space_and_sign(s, negative);
  if (i >= s.size() || digit_value(s[i]) >= 10) fail_invalid("decimal number", text);
  bool too_big = false;
  const std::uint64_t value =
      read_digits(s, i, 10, std::numeric_limits<std::uint32_t>::max(), too_big);
  if (too_big) fail_range("decimal number", text);
  if (end != nullptr) *end = i;
  const auto magnitude = static_cast<std::uint32_t>(value);
  // Unsigned negation is modulo 2 to the power 32.
  return negative ? 0u - magnitude : magnitude;
}

bool rounds_into_i64(double value) {
  // Doubles next to 2^63 are whole numbers, so the nearest integer fits exactly when the
  // value lies in [-2^63, 2^63); the comparison is false for not-a-number.
  constexpr double kTwo63 = 9223372036854775808.0;
  return value >= -kTwo63 && value < kTwo63;
}

std::int64_t round_to_i64(double value) {
  constexpr double kTwo52 = 4503599627370496.0;  // from here on every double is whole
  if (!rounds_into_i64(value)) return std::numeric_limits<std::int64_t>::min();
  const auto whole = static_cast<std::int64_t>(value);  // truncates toward zero, exactly
  if (value >= kTwo52 || value <= -kTwo52) return whole;
  // Below 2^52 the fraction is exact, so a half is a half: no platform round() is involved.
  const double fraction = value - static_cast<double>(whole);
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}

char* u32_to_hex(std::uint32_t value, char* out) {
  const int count = hex_digits_needed(value);
  put_hex_digits(value, count, out);
  out[count] = '\0';
  return out;
}

bool scale_to_i64(std::int64_t value, double gain, std::int64_t& out) {
  constexpr double kTwo53 = 9007199254740992.0, kTwo64 = 18446744073709551616.0;
  const double product = static_cast<double>(value) * gain;
  if (!(std::fabs(product) >= kTwo53) || !std::isfinite(gain)) {  // not-a-number goes here too
    out = round_to_i64(product);
    return rounds_into_i64(product);
  }
  if (std::fabs(product) >= kTwo64) return false;  // the exact product is at least 2^63 too
  __extension__ typedef __int128 i128;
  __extension__ typedef unsigned __int128 u128;
  int exp = 0;
  const double fraction = std::frexp(gain, &exp);  // gain = fraction × 2^exp, |fraction| in [0.5, 1)
  const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));  // exact, 53 bits
  exp -= 53;
  const i128 exact = static_cast<i128>(value) * mantissa;  // below 2^117 in magnitude: fits
  u128 magnitude = exact < 0 ? 0 - static_cast<u128>(exact) : static_cast<u128>(exact);
  if (exp >= 0) {
    magnitude <<= exp;  // the product is below about 2^64, so no bit is lost
  } else if (-exp >= 128) {
    magnitude = 0;
  } else {
    const u128 half = u128{1} << (-exp - 1);
    const bool round_up = (magnitude & ((half << 1) - 1)) >= half;  // halves away from zero
    magnitude = (magnitude >> -exp) + (round_up ? 1 : 0);
  }
  const u128 limit = exact < 0 ? u128{1} << 63 : (u128{1} << 63) - 1;
  if (magnitude > limit) return false;  // beyond the signed 64-bit range
  const auto low = static_cast<std::uint64_t>(magnitude);
  out = static_cast<std::int64_t>(exact < 0 ? 0 - low : low);  // unsigned: INT64_MIN negates too
  return true;
}

bool dec_count(std::string_view text, std::uint64_t& value) {
  if (text.empty() || text.size() > 18) return false;  // 18 digits stay below 2^63
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}
