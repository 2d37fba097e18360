/*
 * Quotes text for messages: quotes and backslashes get a backslash, other non-printable bytes
 * become hex escapes, and text past 80 bytes is cut.
 */
#include "common/text_quote.h"

#include "common/hex_digits.h"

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
      // Byte 10 becomes the four characters \x0a, with put_hex_digits filling positions 2 and 3.
      char hex[4] = {'\\', 'x'};
      put_hex_digits(c, 2, hex + 2);
      out.append(hex, 4);
    }
  }
  out += '"';
  if (text.size() > kShown) out += "...";
  return out;
}
