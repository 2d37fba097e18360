#include "memimage/itoh.h"

#include <algorithm>

#include "textio/numconv.h"

const char* itoh(std::uint64_t value, std::int32_t bits) {
  static char text[17];  // 16 digits at most, and the terminator
  bits = std::clamp<std::int32_t>(bits, 1, 64);
  if (bits < 64) value &= ~(~std::uint64_t{0} << bits);  // clear every bit from `bits` upward
  const int digits = (bits + 3) / 4;
  put_hex_digits(value, digits, text);
  text[digits] = '\0';
  return text;
}
