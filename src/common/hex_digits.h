// Hexadecimal digits as the tool writes them: lowercase, a fixed count.
#pragma once

#include <cstdint>

// Writes the low 4 × `count` bits of `value` to `out` as `count` lowercase hexadecimal digits,
// most significant first, with leading zeros; no terminator. Every hex digit the tool writes
// comes from here.
void put_hex_digits(std::uint64_t value, int count, char* out);

// How many hexadecimal digits `value` takes without leading zeros: 1 to 16.
int hex_digits_needed(std::uint64_t value);
