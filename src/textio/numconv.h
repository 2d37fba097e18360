// Numeric text conversions. A text ends at its first NUL character; only the six ASCII
// white-space characters count as white space; nothing depends on the locale. A text that
// holds no number raises std::invalid_argument, a number the result cannot hold raises
// std::out_of_range; both carry a message that names the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/hex_digits.h"

// The signed hexadecimal integer at the start of `text`: white space, one sign, an optional
// 0x or 0X, then hexadecimal digits; what follows them is ignored. `end`, when given, receives
// the index in `text` just behind the last digit.
std::int64_t hex_to_i64(std::string_view text, std::size_t* end = nullptr);

// The signed integer in `base` (2, 10 or 16) at the start of `text`: white space, one sign,
// (for 16 an optional 0x or 0X), then digits of the base; as hex_to_i64 does for 16.
std::int64_t radix_to_i64(std::string_view text, int base, std::size_t* end = nullptr);

// The unsigned decimal integer at the start of `text`, 32 bits on every platform: white space,
// one sign, decimal digits. Digits above 4294967295 are out of range; a minus sign negates
// modulo 2 to the power 32. `end`, when given, receives the index just behind the last digit.
std::uint32_t dec_to_u32(std::string_view text, std::size_t* end = nullptr);

// True when all of `text` is a count: 1 to 18 decimal digits, no blank, no sign; its value in
// `value`.
bool dec_count(std::string_view text, std::uint64_t& value);

// The real number at the start of `text`: decimal, hexadecimal (0x...p...), inf, infinity or
// nan, correctly rounded (halfway to even). Overflow, and a nonzero value that rounds to zero
// or lies below the smallest normal real and is not exact, are out of range. `end`, when
// given, receives the index just behind the number.
double text_to_real(std::string_view text, std::size_t* end = nullptr);

// The nearest signed 64-bit integer to `value`, halves away from zero; a value whose nearest
// integer lies outside the range, an infinity and not-a-number give INT64_MIN.
std::int64_t round_to_i64(double value);

// The nearest signed 64-bit integer to value × gain, halves away from zero, in `out`; false
// when it lies outside the range or is not a number. Where the double product is below 2^53
// in magnitude it is what gets rounded, which keeps a decimal gain's intent (5 × 0.3 gives
// 1.5, so 2); from 2^53 on, where a double no longer holds every integer, the product of the
// value and the gain's double is exact.
bool scale_to_i64(std::int64_t value, double gain, std::int64_t& out);

// True when round_to_i64 gives the nearest integer of `value`, not its out-of-range INT64_MIN.
bool rounds_into_i64(double value);

// Writes the lowercase hexadecimal digits of `value`, without leading zeros, and a NUL to
// `out`, which needs room for 9 characters. Returns `out`.
char* u32_to_hex(std::uint32_t value, char* out);

namespace numconv_detail {
// The text up to its first NUL.
std::string_view until_nul(std::string_view text);
// True for the six ASCII white-space characters.
bool is_space(char c);
// The value of a digit or letter (0-9, then a/A = 10 up to z/Z = 35); 99 for anything else.
int digit_value(char c);
// Throws std::invalid_argument naming the text.
[[noreturn]] void fail_invalid(std::string_view what, std::string_view text);
// Throws std::out_of_range naming the text.
[[noreturn]] void fail_range(std::string_view what, std::string_view text);
}  // namespace numconv_detail
