#include "textio/text_format.h"

#include <charconv>
#include <cmath>

#include "textio/numconv.h"

std::string format_real(double value) {
  // to_chars is exact and the same on every platform, -nan included: no printf, no locale.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, end.ptr);
}

std::string format_fixed(double value, int decimals) {
  std::string out;
  append_fixed(out, value, decimals);
  return out;
}

void append_decimal(std::string& line, std::uint64_t units, int decimals) {
  char digits[48];  // room for 20 integer digits, the point and up to 27 decimals
  char* p = digits + sizeof digits;
  for (int k = 0; k < decimals; ++k, units /= 10) *--p = static_cast<char>('0' + units % 10);
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  line.append(p, digits + sizeof digits);
}

void append_fixed(std::string& line, double value, int decimals) {
  constexpr double kPowers[] = {1, 10, 100, 1000, 10000};
  // Below 1e12 the scaled value is a whole number of the last decimal well inside 64 bits:
  // rounded half away from zero, then written digit by digit with the point put in.
  if (decimals <= 4 && std::isfinite(value) && std::fabs(value) < 1e12) {
    const std::int64_t scaled = round_to_i64(value * kPowers[decimals]);
    const std::uint64_t magnitude =
        scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    if (scaled < 0) line += '-';
    append_decimal(line, magnitude, decimals);
    return;
  }
  char text[400];  // room for any finite double in fixed notation
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string out(text, end.ptr);
  if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  line += out;
}

void append_dec(std::string& line, std::int64_t value) {
  char digits[24];
  line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void put_line(std::ostream& out, std::string_view line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
}

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string ascii_upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}
