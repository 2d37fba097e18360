/*
 * Writes a 64-bit value as fixed-width lowercase hexadecimal and counts the digits it needs
 * without leading zeros.
 */
#include "common/hex_digits.h"

void put_hex_digits(std::uint64_t value, int count, char* out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int k = 0; k < count; ++k) out[k] = kDigits[(value >> (4 * (count - 1 - k))) & 15u];
}

int hex_digits_needed(std::uint64_t value) {
  int count = 1;  // 0 still takes one
  while (count < 16 && (value >> (4 * count)) != 0) ++count;
  return count;
}
