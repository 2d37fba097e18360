// Fixed-width hexadecimal words of the memory image.
#pragma once

#include <cstdint>

// The low `bits` bits of `value` as exactly ceil(bits / 4) lowercase hexadecimal digits with
// leading zeros, for widths 1 to 64 (a width outside is taken as the nearest of the two).
// The text lives in one buffer that the next call overwrites.
const char* itoh(std::uint64_t value, std::int32_t bits);
