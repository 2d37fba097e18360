#include "plot/plot_csv.h"

#include "textio/text_format.h"

namespace {

// Appends i / 8192 in decimal, exactly and without trailing zeros: 1 / 8192 is
// 0.0001220703125, so the value is i * 1220703125 units of the 13th decimal.
void append_exact_fraction(std::string& text, std::int64_t i) {
  constexpr std::uint64_t kUnit = 1220703125;
  append_decimal(text, static_cast<std::uint64_t>(i) * kUnit, 13);
  text.erase(text.find_last_not_of('0') + 1);  // trailing zeros go, and a bare point after them
  if (text.back() == '.') text.pop_back();
}

}  // namespace

std::string plot_csv(const tRESPONSE& response) {
  std::string text = "frequency,given_db,stored_db\n";
  text.reserve(response.frequency.size() * 40);
  for (std::size_t i = 0; i < response.frequency.size(); ++i) {
    append_exact_fraction(text, static_cast<std::int64_t>(i));
    text += ',';
    append_fixed(text, response.given_db[i], 4);
    text += ',';
    append_fixed(text, response.stored_db[i], 4);
    text += '\n';
  }
  return text;
}
