// Text forms shared by the console, the memory image and the error messages.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// A real in the default form of a text stream: six significant digits, trailing zeros
// dropped, exponent only below 1e-4 or from 1e6 on; inf, -inf, nan and -nan as such. The same
// text on every platform, whatever the locale of the process.
std::string format_real(double value);

// `value` with exactly `decimals` digits after the point, correctly rounded: the same text on
// every platform (no printf), and no "-0" for a value that rounds to zero. For the numbers of
// the response plot.
std::string format_fixed(double value, int decimals);

// Appends `units` / 10^decimals in decimal with exactly `decimals` digits after the point
// (none and no point for 0), digit by digit: the one writer of fixed-point digits.
void append_decimal(std::string& line, std::uint64_t units, int decimals);

// format_fixed, appended to `line`; up to four decimals without any formatting library.
void append_fixed(std::string& line, double value, int decimals);

// `text` with the ASCII letters in lower case, or in upper case; other bytes as they are (no
// locale).
std::string ascii_lower(std::string text);
std::string ascii_upper(std::string text);

// Appends `value` in signed decimal to `line`, as a stream would write it.
void append_dec(std::string& line, std::int64_t value);

// Writes `line` to `out` with one call and flushes it: a whole line reaches the console or the
// file at once, without formatting through the stream word by word.
void put_line(std::ostream& out, std::string_view line);
