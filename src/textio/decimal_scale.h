// Decimal reals scaled to the integers of a fixed-point format, exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A decimal number scaled by 2^fraction and rounded to an integer.
struct tSCALED {
  std::int64_t value = 0;  // the nearest integer, halves away from zero
  bool off_grid = false;   // the scaled number lies more than 1/100 from every integer
};

// The decimal number at the start of `text` (white space, one sign, digits with at most one
// point and at least one digit, an optional exponent: "-0.0123", ".5", "1.", "+1", "2e-3")
// times 2^`fraction` (0 to 64), rounded with no digit lost however many digits it has. Raises
// std::invalid_argument where no number starts the text, std::out_of_range for inf, infinity,
// nan and a result beyond the signed 64-bit range. `end`, when given, receives the index just
// behind the number.
tSCALED dec_scaled(std::string_view text, std::int32_t fraction, std::size_t* end = nullptr);
