#include "coef/coef_description.h"

#include "textio/numconv.h"
#include "textio/text_format.h"

namespace {

// Steps over blanks and tabs at `at`.
void skip_blanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
}

// Steps over "<blanks>:<blanks>" at `at`; false when there is no colon.
bool take_colon(std::string_view text, std::size_t& at) {
  skip_blanks(text, at);
  if (at >= text.size() || text[at] != ':') return false;
  ++at;
  skip_blanks(text, at);
  return true;
}

// Reads decimal digits at `at` into `value` (up to 18 of them); false when there are none.
bool take_count(std::string_view text, std::size_t& at, std::uint64_t& value) {
  std::size_t end = at;
  while (end < text.size() && end - at < 18 && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == at || !dec_count(text.substr(at, end - at), value)) return false;
  at = end;
  return true;
}

// The position just behind `key`, followed by a colon, wherever it stands in `lower` (a line
// in lower case); npos when no occurrence is followed by one.
std::size_t value_after(std::string_view lower, std::string_view key) {
  for (std::size_t at = lower.find(key); at != std::string_view::npos;
       at = lower.find(key, at + 1)) {
    std::size_t value = at + key.size();
    if (take_colon(lower, value)) return value;
  }
  return std::string_view::npos;
}

// "Numerator : s18,17": the sign letter, the word length and the fraction length.
bool read_format(std::string_view lower, tDESCRIPTION& d) {
  for (std::size_t at = lower.find("numerator"); at != std::string_view::npos;
       at = lower.find("numerator", at + 1)) {
    std::size_t p = at + 9;
    std::uint64_t word = 0, fraction = 0;
    if (!take_colon(lower, p) || p >= lower.size() || (lower[p] != 's' && lower[p] != 'u')) {
      continue;
    }
    const bool is_signed = lower[p++] == 's';
    if (!take_count(lower, p, word) || p >= lower.size() || lower[p++] != ',' ||
        !take_count(lower, p, fraction)) {
      continue;
    }
    d.format_signed = is_signed;
    d.word_length = static_cast<std::int64_t>(word);
    d.fraction_length = static_cast<std::int64_t>(fraction);
    return true;
  }
  return false;
}

// The position behind "<first> <second> :" in `lower` (blanks or none between the words);
// npos when no occurrence is followed by a colon.
std::size_t value_after_pair(std::string_view lower, std::string_view first,
                             std::string_view second) {
  for (std::size_t at = lower.find(first); at != std::string_view::npos;
       at = lower.find(first, at + 1)) {
    std::size_t p = at + first.size();
    skip_blanks(lower, p);
    if (lower.substr(p, second.size()) != second) continue;
    p += second.size();
    if (take_colon(lower, p)) return p;
  }
  return std::string_view::npos;
}

// The letters at `at` of `lower`, as a word.
std::string word_at(std::string_view lower, std::size_t at) {
  const std::size_t start = at;
  while (at < lower.size() && lower[at] >= 'a' && lower[at] <= 'z') ++at;
  return std::string(lower.substr(start, at - start));
}

// "Arithmetic : double": the word.
bool read_arithmetic(std::string_view lower, tDESCRIPTION& d) {
  const std::size_t at = value_after(lower, "arithmetic");
  if (at == std::string_view::npos) return false;
  d.arithmetic = word_at(lower, at);
  return !d.arithmetic.empty();
}

// "Filter Length : 23" (also "FilterLength:23"): the count.
bool read_length(std::string_view lower, tDESCRIPTION& d) {
  std::size_t at = value_after_pair(lower, "filter", "length");
  return at != std::string_view::npos && take_count(lower, at, d.filter_length);
}

// "Coefficient Format : Decimal": the word.
bool read_coding(std::string_view lower, tDESCRIPTION& d) {
  const std::size_t at = value_after_pair(lower, "coefficient", "format");
  if (at == std::string_view::npos) return false;
  d.coding = word_at(lower, at);
  return !d.coding.empty();
}

}  // namespace

bool floating_point(const tDESCRIPTION& d) {
  return d.arithmetic == "double" || d.arithmetic == "single";
}

void describe_line(tDESCRIPTION& d, std::string_view line, std::int64_t line_no) {
  const std::string lower = ascii_lower(std::string(line));
  if (d.format_line == 0 && read_format(lower, d)) {
    d.format_line = line_no;
    d.format_text = line;
  }
  if (d.arithmetic_line == 0 && read_arithmetic(lower, d)) {
    d.arithmetic_line = line_no;
    d.arithmetic_text = line;
  }
  if (d.length_line == 0 && read_length(lower, d)) {
    d.length_line = line_no;
    d.length_text = line;
  }
  if (d.coding_line == 0 && read_coding(lower, d)) {
    d.coding_line = line_no;
    d.coding_text = line;
  }
}
