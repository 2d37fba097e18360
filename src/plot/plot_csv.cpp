#include "plot/plot_csv.h"

#include "platform/platform.h"
#include "textio/text_format.h"

namespace {

// Appends i / 8192 in decimal, exactly and without trailing zeros: 1 / 8192 is
// 0.0001220703125, so the value is i * 1220703125 units of the 13th decimal.
void append_exact_fraction(std::string& text, std::int64_t i) {
  constexpr std::int64_t kUnit = 1220703125, kOne = 10000000000000;  // 10^13
  const std::int64_t units = i * kUnit;
  append_dec(text, units / kOne);
  std::int64_t fraction = units % kOne;
  if (fraction == 0) return;
  char digits[13];
  for (int k = 12; k >= 0; --k, fraction /= 10) digits[k] = static_cast<char>('0' + fraction % 10);
  int length = 13;
  while (digits[length - 1] == '0') --length;
  text += '.';
  text.append(digits, static_cast<std::size_t>(length));
}

}  // namespace

std::string plot_csv(const tRESPONSE& response) {
  std::string text = "frequency,given_db,stored_db";
  text += kLineEnd;
  text.reserve(response.frequency.size() * 40);
  for (std::size_t i = 0; i < response.frequency.size(); ++i) {
    append_exact_fraction(text, static_cast<std::int64_t>(i));
    text += ',';
    append_fixed(text, response.given_db[i], 4);
    text += ',';
    append_fixed(text, response.stored_db[i], 4);
    text += kLineEnd;
  }
  return text;
}
