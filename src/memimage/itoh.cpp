#include "memimage/itoh.h"

#include <algorithm>

const char* itoh(std::uint64_t value, std::int32_t bits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  static char text[17];  // 16 digits at most, and the terminator
  bits = std::clamp<std::int32_t>(bits, 1, 64);
  if (bits < 64) value &= ~(~std::uint64_t{0} << bits);  // clear every bit from `bits` upward
  const int digits = (bits + 3) / 4;
  for (int k = 0; k < digits; ++k) text[k] = kDigits[(value >> (4 * (digits - 1 - k))) & 15u];
  text[digits] = '\0';
  return text;
}
