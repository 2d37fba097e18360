#include "textio/text_format.h"

#include <charconv>

#include "textio/numconv.h"

std::string format_real(double value) {
  // to_chars is exact and the same on every platform, -nan included: no printf, no locale.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, end.ptr);
}

void append_dec(std::string& line, std::int64_t value) {
  char digits[24];
  line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void put_line(std::ostream& out, std::string_view line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
}

std::string quote_text(std::string_view text) {
  constexpr std::size_t kShown = 80;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[4] = {'\\', 'x'};
      put_hex_digits(c, 2, hex + 2);
      out.append(hex, 4);
    }
  }
  out += '"';
  if (text.size() > kShown) out += "...";
  return out;
}
