// The real conversion. The number is read as an exact ratio of big integers times a power of
// two and rounded to the nearest double once, so the result is correctly rounded for every
// length of mantissa and every exponent, and underflow is known exactly.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "textio/numconv.h"

using namespace numconv_detail;

namespace {

// Unsigned big integer: 32-bit limbs, least significant first, no zero limb on top.
using Big = std::vector<std::uint32_t>;

// Significant digits kept of a mantissa; a double needs at most 767 to round correctly.
constexpr std::size_t kMaxDecimalDigits = 800;
constexpr std::size_t kMaxHexDigits = 40;
// Exponents are read up to this magnitude; anything larger is overflow or underflow anyway.
constexpr std::int64_t kExponentCap = 1'000'000'000;

// a = a * factor + add
void mul_add(Big& a, std::uint32_t factor, std::uint32_t add) {
  std::uint64_t carry = add;
  for (auto& limb : a) {
    const std::uint64_t t = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
}

// a = a * 5^n
void mul_pow5(Big& a, std::int64_t n) {
  constexpr std::uint32_t kFive13 = 1220703125;  // 5^13, the largest power of 5 in 32 bits
  for (; n >= 13; n -= 13) mul_add(a, kFive13, 0);
  std::uint32_t rest = 1;
  for (; n > 0; --n) rest *= 5;
  mul_add(a, rest, 0);
}

// a << n
Big shifted(const Big& a, std::int64_t n) {
  if (a.empty()) return a;
  const auto limbs = static_cast<std::size_t>(n / 32);
  const auto bits = static_cast<unsigned>(n % 32);
  Big out(limbs, 0);
  std::uint32_t carry = 0;
  for (const auto limb : a) {
    out.push_back(bits == 0 ? limb : (limb << bits) | carry);
    carry = bits == 0 ? 0 : limb >> (32 - bits);
  }
  if (carry != 0) out.push_back(carry);
  return out;
}

std::int64_t bit_length(const Big& a) {
  if (a.empty()) return 0;
  return static_cast<std::int64_t>(a.size() - 1) * 32 + (32 - std::countl_zero(a.back()));
}

// Sign of a - b.
int compare(const Big& a, const Big& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// a = a - b, for a >= b
void subtract(Big& a, const Big& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::int64_t t = std::int64_t{a[i]} - borrow - (i < b.size() ? std::int64_t{b[i]} : 0);
    borrow = t < 0 ? 1 : 0;
    a[i] = static_cast<std::uint32_t>(t + (borrow << 32));
  }
  while (!a.empty() && a.back() == 0) a.pop_back();
}

struct Rounded {
  double value;       // nearest double; infinity on overflow
  bool exact;         // the value is exactly a double
  bool below_normal;  // the exact value lies below the smallest normal double
};

// The double nearest to num / den * 2^exp2, num and den not zero, halfway to even.
Rounded round_ratio(Big num, Big den, std::int64_t exp2) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // e2 = floor(log2(value)); the ratio lies in [2^(d-1), 2^(d+1)).
  const std::int64_t d = bit_length(num) - bit_length(den);
  const bool at_least =
      d >= 0 ? compare(num, shifted(den, d)) >= 0 : compare(shifted(num, -d), den) >= 0;
  const std::int64_t e2 = d - (at_least ? 0 : 1) + exp2;
  if (e2 > 1023) return {kInf, false, false};
  if (e2 < -1080) return {0.0, false, true};  // below half the smallest subnormal
  // The unit in the last place of the result; 53 bits for normals, fewer below them.
  const std::int64_t ulp = std::max<std::int64_t>(e2, -1022) - 52;
  const std::int64_t s = exp2 - ulp;
  if (s >= 0)
    num = shifted(num, s);
  else
    den = shifted(den, -s);
  // q = floor(num / den) < 2^54, one bit at a time; num keeps the remainder.
  std::uint64_t q = 0;
  for (int bit = 54; bit >= 0; --bit) {
    const Big part = shifted(den, bit);
    if (compare(num, part) >= 0) {
      subtract(num, part);
      q |= std::uint64_t{1} << bit;
    }
  }
  const int half = compare(shifted(num, 1), den);  // remainder against one half
  if (half > 0 || (half == 0 && (q & 1) != 0)) ++q;
  const double value = std::ldexp(static_cast<double>(q), static_cast<int>(ulp));
  return {value, num.empty(), e2 < -1022};
}

bool is_dec_digit(char c) {
  return digit_value(c) < 10;
}

// True when s at i starts with `word`, letters in either case.
bool starts_with_word(std::string_view s, std::size_t i, std::string_view word) {
  if (s.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    const char c = s[i + k];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != word[k]) return false;
  }
  return true;
}

// The digits of a mantissa in `base`, with the exponent that the point and dropped digits add.
struct Mantissa {
  Big value;                  // significant digits kept, plus a sticky digit 1 if any dropped
  std::int64_t digits = 0;    // digits in `value`
  std::int64_t exponent = 0;  // power of the base to apply to `value`
  bool any_digit = false;     // at least one digit read
};

// Reads digits of `base` with at most one full stop among them, from s[i] on.
Mantissa read_mantissa(std::string_view s, std::size_t& i, int base, std::size_t max_digits) {
  Mantissa m;
  bool point = false, dropped_nonzero = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !point) {
      point = true;
      continue;
    }
    const int digit = digit_value(s[i]);
    if (digit >= base) break;
    m.any_digit = true;
    if (point) --m.exponent;                    // each fractional digit divides by the base
    if (m.digits == 0 && digit == 0) continue;  // leading zeros carry no value
    if (static_cast<std::size_t>(m.digits) < max_digits) {
      mul_add(m.value, static_cast<std::uint32_t>(base), static_cast<std::uint32_t>(digit));
      ++m.digits;
    } else {
      ++m.exponent;  // a dropped digit still scales the kept ones
      dropped_nonzero = dropped_nonzero || digit != 0;
    }
  }
  if (dropped_nonzero) {  // stands for the dropped tail: above zero, below one unit
    mul_add(m.value, static_cast<std::uint32_t>(base), 1);
    ++m.digits;
    --m.exponent;
  }
  return m;
}

// An optional exponent at s[i] behind one of the letters `marks`: sign and decimal digits.
// Leaves i alone when no digit follows, since the letter then ends the number.
std::int64_t read_exponent(std::string_view s, std::size_t& i, std::string_view marks) {
  if (i >= s.size() || marks.find(s[i]) == std::string_view::npos) return 0;
  std::size_t j = i + 1;
  bool negative = false;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) negative = s[j++] == '-';
  if (j >= s.size() || !is_dec_digit(s[j])) return 0;
  std::int64_t value = 0;
  for (; j < s.size() && is_dec_digit(s[j]); ++j) {
    value = std::min(value * 10 + digit_value(s[j]), kExponentCap);  // saturates, no overflow
  }
  i = j;
  return negative ? -value : value;
}

// Rounds value * 2^exp2, value not zero; throws on overflow and underflow.
double rounded_magnitude(Big value, Big den, std::int64_t exp2, std::string_view text) {
  const Rounded r = round_ratio(std::move(value), std::move(den), exp2);
  if (std::isinf(r.value)) fail_range("real number", text);         // overflow
  if (r.below_normal && !r.exact) fail_range("real number", text);  // underflow
  return r.value;
}

// The magnitude of a decimal mantissa times 10^exp10.
double decimal_magnitude(const Mantissa& m, std::int64_t exp10, std::string_view text) {
  if (m.value.empty()) return 0.0;  // zero with any exponent is zero
  // Settle the extremes before any big arithmetic: the value lies in [10^(top-1), 10^top).
  const std::int64_t top = exp10 + m.digits;
  if (top - 1 > 309 || top < -325) fail_range("real number", text);
  Big num = m.value, den{1};
  if (exp10 >= 0)
    mul_pow5(num, exp10);
  else
    mul_pow5(den, -exp10);  // 10^e = 5^e * 2^e
  return rounded_magnitude(std::move(num), std::move(den), exp10, text);
}

// The magnitude of a hexadecimal mantissa times 2^exp2.
double hex_magnitude(const Mantissa& m, std::int64_t exp2, std::string_view text) {
  if (m.value.empty()) return 0.0;
  // Each hexadecimal digit is four powers of two; the value lies in [2^(top-4), 2^top).
  const std::int64_t shift = exp2 + 4 * m.exponent;
  const std::int64_t top = shift + 4 * m.digits;
  if (top > 1100 || top < -1100) fail_range("real number", text);
  return rounded_magnitude(m.value, Big{1}, shift, text);
}

}  // namespace

double text_to_real(std::string_view text, std::size_t* end) {
  const std::string_view s = until_nul(text);
  std::size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  double magnitude = 0.0;
  std::size_t j = i;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    j = i + 2;
    const Mantissa m = read_mantissa(s, j, 16, kMaxHexDigits);
    // Without a hexadecimal digit behind "0x" the number is the digit 0 alone.
    if (m.any_digit) {
      magnitude = hex_magnitude(m, read_exponent(s, j, "pP"), text);
    } else {
      j = i + 1;
    }
  } else {
    const Mantissa m = read_mantissa(s, j, 10, kMaxDecimalDigits);
    if (m.any_digit) {
      magnitude = decimal_magnitude(m, m.exponent + read_exponent(s, j, "eE"), text);
    } else if (j == i && starts_with_word(s, i, "inf")) {
      magnitude = std::numeric_limits<double>::infinity();
      j = i + (starts_with_word(s, i, "infinity") ? 8 : 3);
    } else if (j == i && starts_with_word(s, i, "nan")) {
      magnitude = std::numeric_limits<double>::quiet_NaN();
      j = i + 3;
    } else {
      fail_invalid("real number", text);
    }
  }
  if (end != nullptr) *end = j;
  return negative ? -magnitude : magnitude;
}
