#include "coef/coe_read.h"

#include <stdexcept>

#include "common/failure.h"
#include "common/text_quote.h"
#include "common/types.h"
#include "textio/lines.h"
#include "textio/numconv.h"
#include "textio/text_format.h"

namespace {

// True for the characters that separate values.
bool is_separator(char c) {
  return c == ',' || numconv_detail::is_space(c);
}

// The key of a "key = value" line in lower case, without blanks; empty when there is no "=".
// `value_at` receives where the value starts.
std::string key_of(std::string_view line, std::size_t& value_at) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  std::string key;
  for (const char c : line.substr(0, equals)) {
    if (!numconv_detail::is_space(c)) key += c;
  }
  value_at = equals + 1;
  return ascii_lower(key);
}

// Reads the count of a "key = n;" line at `at`; false when there is none.
bool count_at(std::string_view line, std::size_t at, std::int64_t& value) {
  std::size_t end = 0;
  try {
    const std::uint32_t n = dec_to_u32(line.substr(at), &end);
    value = n;
  } catch (const std::logic_error&) {
    return false;
  }
  return true;
}

// The reading of the values, one token at a time.
struct tCOE_VALUES {
  tCOEF_LIST list;
  tREAD_NOTES& noted;
  const tCOE_HEADER& header;
  std::int32_t in_len;
  std::string_view file;
};

// Takes the value `token` of line `line_no` (`line`).
void take_value(tCOE_VALUES& v, std::string_view token, std::int64_t line_no,
                std::string_view line) {
  std::size_t end = 0;
  std::int64_t value = 0;
  try {
    value = radix_to_i64(token, v.header.radix, &end);
  } catch (const std::invalid_argument&) {
    end = 0;
  } catch (const std::out_of_range&) {
    fail_line(v.file, line_no, quote_text(token) + " is beyond the signed 64-bit range", line);
  }
  if (end == 0 || end != token.size()) {
    fail_line(v.file, line_no,
              quote_text(token) + " is no number of radix " + std::to_string(v.header.radix), line);
  }
  if (v.list.count == COEF_MAX) {  // the buffer is full: count what is left behind
    v.noted.full = true;
    if (value != 0) ++v.noted.left;
    return;
  }
  ++v.noted.lines_read;
  std::int64_t read = value;
  if (v.header.radix != 10) {
    read = sign_extend(value, v.in_len);
    if (token.find('-') == std::string_view::npos) {
      note_number_width(v.noted, written_digits(token, token.size()), v.noted.bits_per_digit,
                        static_cast<std::uint64_t>(value), v.in_len, line_no, token,
                        read);  // the value names itself in a warning
    }
  }
  coef_list_add(v.list, read);
}

// Takes the values of `text`, a part of line `line_no` (`line`); true once a ";" ended them.
bool take_values(tCOE_VALUES& v, std::string_view text, std::int64_t line_no, std::string_view line) {
  while (!text.empty()) {
    if (is_separator(text.front())) {
      text.remove_prefix(1);
      continue;
    }
    if (text.front() == ';') return true;
    std::size_t size = 0;
    while (size < text.size() && !is_separator(text[size]) && text[size] != ';') ++size;
    take_value(v, text.substr(0, size), line_no, line);
    text.remove_prefix(size);
  }
  return false;
}

}  // namespace

bool file_coe_find(std::istream& fs, tCOE_HEADER& header, std::string_view file) {
  if (!fs.bad()) fs.clear();
  fs.seekg(0);
  skip_byte_order_mark(fs);
  std::string line;
  for (std::int64_t line_no = 1; read_line(fs, line); ++line_no) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == ';') continue;  // empty, or a comment
    std::size_t value_at = 0;
    const std::string key = key_of(line, value_at);
    if (key == "radix") {
      std::int64_t radix = 0;
      if (!count_at(line, value_at, radix) || (radix != 2 && radix != 10 && radix != 16)) {
        fail_line(file, line_no, "the radix is none the tool reads (2, 10 or 16)", line);
      }
      header.radix = static_cast<std::int32_t>(radix);
    } else if (key == "coefficient_width" && count_at(line, value_at, header.width)) {
      header.width_line = line_no;
      header.width_text = line;
    } else if (key == "coefdata") {
      header.line = line_no;
      header.text = line;
      header.values_at = value_at;
      show_header(line);
      return true;
    }
  }
  return false;
}

std::int32_t file_coe_read(std::istream& fs, const tCOE_HEADER& header, std::int64_t* coef,
                           std::int32_t in_len, tREAD_NOTES* notes, std::string_view file) {
  tREAD_NOTES unused{};
  tREAD_NOTES& noted = notes != nullptr ? *notes : unused;
  noted = {};
  noted.bits_per_digit = header.radix == 16 ? 4 : header.radix == 2 ? 1 : 0;
  noted.values = true;
  tCOE_VALUES v{{coef, 0, {}}, noted, header, in_len, file};
  bool ended = take_values(v, std::string_view(header.text).substr(header.values_at), header.line,
                           header.text);
  std::string line;
  for (std::int64_t line_no = header.line + 1; !ended && read_line(fs, line); ++line_no) {
    ended = take_values(v, line, line_no, line);
  }
  if (!ended && read_failed(fs)) return coef_list_end(v.list);  // the caller reports the read error
  if (!ended) {
    fail_line(file, header.line, "the values of CoefData end without their \";\"", header.text);
  }
  return coef_list_end(v.list);
}
