#include "textio/decimal_scale.h"

#include <stdexcept>
#include <string>

#include "textio/numconv.h"

using namespace numconv_detail;

namespace {

// An exponent beyond this makes any nonzero number leave or vanish from 64 bits.
constexpr std::int64_t kExponentCap = 1000000;

// True when the ASCII letters of `text` at `at` are `word`, in any case.
bool word_at(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    const char c = text[at + k];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != word[k]) return false;
  }
  return true;
}

// Doubles the decimal digits `digits` (most significant first) in place.
void double_digits(std::string& digits) {
  int carry = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int twice = (*it - '0') * 2 + carry;
    *it = static_cast<char>('0' + twice % 10);
    carry = twice / 10;
  }
  if (carry != 0) digits.insert(digits.begin(), '1');
}

// A 128-bit unsigned integer, for the products of up to 19 digits and 2^64.
__extension__ typedef unsigned __int128 u128;

// 10^k as a 128-bit integer, k up to 38.
u128 power_of_ten(std::int64_t k) {
  u128 p = 1;
  for (std::int64_t i = 0; i < k; ++i) p *= 10;
  return p;
}

// The scaled number digits * 10^exponent * 2^fraction in 128 bits, where it fits there: the
// quick way for the numbers design tools write. False where it does not (the caller then
// takes the exact way with the digits as text); `magnitude` is then untouched.
bool scale_in_128_bits(std::string_view digits, std::int64_t exponent, std::int32_t fraction,
                       u128& magnitude, bool& round_up, bool& off_grid) {
  if (digits.size() > 19 || fraction > 63 || exponent > 19 || exponent < -36) return false;
  std::uint64_t d = 0;
  for (const char c : digits) d = d * 10 + static_cast<std::uint64_t>(c - '0');  // below 10^19
  const u128 a = static_cast<u128>(d) << fraction;  // below 2^127
  round_up = off_grid = false;
  if (exponent >= 0) {
    const u128 p = power_of_ten(exponent);
    if (a > ~u128{0} / p) return false;
    magnitude = a * p;
    return true;
  }
  const u128 p = power_of_ten(-exponent);  // up to 10^36: 100 times it still fits
  const u128 q = a / p, r = a % p;
  round_up = 2 * r >= p;            // half and above goes away from zero
  off_grid = 100 * r > p && 100 * r < 99 * p;  // more than 1/100 from both neighbours
  magnitude = q;
  return true;
}

}  // namespace

tSCALED dec_scaled(std::string_view text, std::int32_t fraction, std::size_t* end) {
  const std::string_view s = until_nul(text);
  std::size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (word_at(s, i, "inf") || word_at(s, i, "nan")) fail_range("finite decimal number", text);
  std::string digits;        // every digit, the point dropped
  std::int64_t exponent = 0;  // of ten, for the last digit
  bool any = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !point) {
      point = true;
    } else if (s[i] >= '0' && s[i] <= '9') {
      any = true;
      if (digits.empty() && s[i] == '0') {
        if (point) --exponent;  // a leading zero behind the point only moves the others
        continue;
      }
      digits += s[i];
      if (point) --exponent;
    } else {
      break;
    }
  }
  if (!any) fail_invalid("decimal number", text);
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {  // an exponent only where digits follow
    std::size_t j = i + 1;
    bool minus = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) minus = s[j++] == '-';
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      std::int64_t written = 0;
      for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) {
        if (written < kExponentCap) written = written * 10 + (s[j] - '0');  // capped, not wrapped
      }
      exponent += minus ? -written : written;
      i = j;
    }
  }
  if (end != nullptr) *end = i;
  tSCALED out;
  if (digits.empty()) return out;  // zero, whatever its exponent
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  u128 quick = 0;
  bool quick_up = false;
  if (scale_in_128_bits(digits, exponent, fraction, quick, quick_up, out.off_grid)) {
    if (quick_up) ++quick;
    if (quick > limit) fail_range("decimal number", text);
    const auto magnitude = static_cast<std::uint64_t>(quick);
    out.value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    return out;
  }
  for (std::int32_t k = 0; k < fraction; ++k) double_digits(digits);  // times 2^fraction
  // The scaled number is digits * 10^exponent: whole digits, then the part behind the point.
  const auto length = static_cast<std::int64_t>(digits.size());
  if (length + exponent > 20) fail_range("decimal number", text);  // from 10^20 on: beyond 2^64
  std::string whole, part;
  if (exponent >= 0) {
    whole = digits + std::string(static_cast<std::size_t>(exponent), '0');
  } else if (-exponent >= length) {
    // Below 1: only the first two digits behind the point matter, for rounding and the grid.
    const std::int64_t zeros = -exponent - length;
    part = zeros >= 2 ? std::string("00") : std::string(static_cast<std::size_t>(zeros), '0') + digits;
  } else {
    whole = digits.substr(0, static_cast<std::size_t>(length + exponent));
    part = digits.substr(static_cast<std::size_t>(length + exponent));
  }
  std::uint64_t magnitude = 0;
  for (const char c : whole) {
    // magnitude * 10 + digit beyond 2^64 - 1, asked without overflowing
    if (magnitude > (~std::uint64_t{0} - static_cast<std::uint64_t>(c - '0')) / 10) {
      fail_range("decimal number", text);
    }
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
  }
  part.resize(std::max<std::size_t>(part.size(), 2), '0');
  const bool round_up = part[0] >= '5';  // half and above goes away from zero
  // More than 1/100 from both neighbours: behind the point, above .01 and below .99.
  const bool exact_small = part.compare(0, 2, "01") == 0 && part.find_first_not_of('0', 2) == std::string::npos;
  out.off_grid = part.compare(0, 2, "01") >= 0 && !exact_small && part.compare(0, 2, "99") < 0;
  if (round_up) ++magnitude;  // from 2^64 - 1 wraps to 0 only past every limit below
  if (magnitude > limit || (round_up && magnitude == 0)) fail_range("decimal number", text);
  out.value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  return out;
}
