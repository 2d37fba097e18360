#include "coef/coef_read.h"

#include <iostream>
#include <stdexcept>
#include <string_view>

#include "common/failure.h"
#include "common/types.h"
#include "textio/decimal_scale.h"
#include "textio/lines.h"
#include "textio/numconv.h"
#include "textio/text_format.h"

namespace {

// Byte offset at which the next line begins; -1 once a read has met the end of the file.
std::int64_t next_line_offset(std::istream& fs) {
  if (fs.eof()) return -1;
  return static_cast<std::int64_t>(fs.tellg());
}

// True when `tail`, the text behind a number, holds anything but white space.
bool has_other_text(std::string_view tail) {
  for (const char c : tail) {
    if (!numconv_detail::is_space(c)) return true;
  }
  return false;
}

// Notes what the characters of a number (`digits`, as the conversion took them) say of the
// list's notation: a minus sign, or a hex letter or 0x that a decimal list would not have.
void note_number_form(tREAD_NOTES& noted, std::string_view digits, std::int64_t line_no,
                      std::string_view line, std::int64_t value) {
  if (digits.find_first_of("abcdefABCDEFxX") != std::string_view::npos) noted.hex_marked = true;
  if (digits.find('-') == std::string_view::npos) return;
  if (noted.minus_sign.count > 0) {
    ++noted.minus_sign.count;  // only the first is kept: no need to show the value
  } else {
    note_line(noted.minus_sign, line_no, line, std::to_string(value));
  }
}

// The number at the start of `line` as `coding` writes it, in `read`, its pattern as written in
// `pattern`; `end` receives the index behind it. Raises the conversion's failures.
void convert_number(std::string_view line, tCODING coding, std::int32_t in_len, std::int64_t& read,
                    std::uint64_t& pattern, std::size_t& end, bool& off_grid) {
  off_grid = false;
  if (coding.coding == CODING_DECIMAL) {
    const tSCALED scaled = dec_scaled(line, coding.fraction, &end);
    read = scaled.value;
    off_grid = scaled.off_grid;
    pattern = static_cast<std::uint64_t>(read);
    return;
  }
  const std::int64_t value = radix_to_i64(line, coding.coding == CODING_BINARY ? 2 : 16, &end);
  pattern = static_cast<std::uint64_t>(value);
  read = sign_extend(value, in_len);
}

// Shows a stored coefficient as " - coef string [count]: value", built in `shown`.
void show_coef(std::string& shown, std::int32_t count, std::int64_t value) {
  shown = " - coef string [";
  append_dec(shown, count);
  shown += "]: ";
  append_dec(shown, value);
  shown += '\n';
  put_line(std::cout, shown);
}

}  // namespace

std::string_view written_digits(std::string_view line, std::size_t end) {
  std::size_t start = 0;
  while (start < end && numconv_detail::is_space(line[start])) ++start;
  if (start < end && (line[start] == '+' || line[start] == '-')) ++start;
  if (end - start > 2 && line[start] == '0' && (line[start + 1] == 'x' || line[start + 1] == 'X')) {
    start += 2;
  }
  return line.substr(start, end - start);
}

void show_header(std::string_view line) {
  std::cout << " Find header : " << line << std::endl;
  std::cout << " Loading coefficients..." << std::endl;
}

std::int64_t sign_extend(std::int64_t value, std::int32_t in_len) {
  if (in_len < 1 || in_len > 63) return value;
  const auto bits = static_cast<std::uint64_t>(value);
  if (((bits >> (in_len - 1)) & 1u) == 0) return value;
  return static_cast<std::int64_t>(bits | (~std::uint64_t{0} << in_len));
}

void note_number_width(tREAD_NOTES& noted, std::string_view digits, std::int32_t bits_per_digit,
                       std::uint64_t pattern, std::int32_t in_len, std::int64_t line_no,
                       std::string_view line, std::int64_t read) {
  const auto count = static_cast<std::int32_t>(digits.size());
  noted.digits = noted.lines_read == 1 || noted.digits == count ? count : -1;
  const std::int32_t most = 64 / bits_per_digit;  // the digits a 64-bit pattern has
  if (count <= most && ((pattern >> (bits_per_digit * count - 1)) & 1u) != 0) {
    note_line(noted.top_bit, line_no, line, std::to_string(read));
  }
  const std::int32_t written = count > most ? 64 : bits_per_digit * count;  // below 2^63 anyway
  if (written <= in_len || in_len >= 64) return;
  const std::uint64_t above = pattern >> in_len;
  const std::uint64_t ones = (std::uint64_t{1} << (written - in_len)) - 1;  // below 64 bits
  const bool sign_extended =
      count <= most && above == ones && ((pattern >> (in_len - 1)) & 1u) != 0;
  if (above != 0 && !sign_extended) note_line(noted.wider, line_no, line, std::to_string(read));
}

void coef_list_add(tCOEF_LIST& list, std::int64_t value) {
  if (list.count == 0 && value == 0) {
    put_line(std::cout, " - !!! Zero coefficient cut in head\n");
    return;
  }
  list.coef[list.count++] = value;
  show_coef(list.shown, list.count, value);
}

std::int32_t coef_list_end(tCOEF_LIST& list) {
  while (list.count > 0 && list.coef[list.count - 1] == 0) {
    --list.count;
    put_line(std::cout, " - !!! Zero coefficient cut in tail\n");
  }
  return list.count;
}

std::int32_t file_str_find(std::istream& fs, const std::string& text, std::int64_t* header_line,
                           tDESCRIPTION* description) {
  if (!fs.bad()) fs.clear();
  fs.seekg(0);
  skip_byte_order_mark(fs);
  std::string line;
  for (std::int64_t line_no = 1; read_line(fs, line); ++line_no) {
    if (description != nullptr) describe_line(*description, line, line_no);
    if (line.find(text) == std::string::npos) continue;
    show_header(line);
    if (header_line != nullptr) *header_line = line_no;
    return 0;
  }
  return -1;
}

std::int32_t file_coef_read(std::istream& fs, std::int64_t* coef, std::int32_t in_len,
                            std::int64_t first_line, tREAD_NOTES* notes, std::string_view file,
                            tCODING coding) {
  tREAD_NOTES unused{};
  tREAD_NOTES& noted = notes != nullptr ? *notes : unused;
  noted = {};
  noted.bits_per_digit = coding.coding == CODING_HEXADECIMAL ? 4
                         : coding.coding == CODING_BINARY    ? 1
                                                             : 0;
  tCOEF_LIST list{coef, 0, {}};
  std::string line;
  for (std::int64_t line_no = first_line; !fs.eof() && list.count < COEF_MAX; ++line_no) {
    if (!read_line(fs, line) && read_failed(fs)) break;  // the caller reports the read error
    std::int64_t read = 0;
    std::uint64_t pattern = 0;
    std::size_t end = 0;
    bool off_grid = false;
    try {
      convert_number(line, coding, in_len, read, pattern, end, off_grid);
    } catch (const std::invalid_argument&) {
      // Every list ends here, the usual one at the empty read after its last line end (pos -1);
      // the line is the tool's own output, on standard error, kept byte for byte on purpose.
      say_on_stderr(" - Invalid argument in pos: " + std::to_string(next_line_offset(fs)) +
                    "; Reading break.");
      if (!fs.eof()) noted.break_line = line_no;
      break;
    } catch (const std::out_of_range&) {
      fail_line(file, line_no,
                coding.coding == CODING_DECIMAL
                    ? "the coefficient, times 2^" + std::to_string(coding.fraction) +
                          ", is not finite or beyond the signed 64-bit range"
                    : std::string("the coefficient is beyond the signed 64-bit range"),
                line);
    }
    ++noted.lines_read;
    const std::string_view number = std::string_view(line).substr(0, end);
    if (coding.coding == CODING_HEXADECIMAL) note_number_form(noted, number, line_no, line, read);
    if (noted.bits_per_digit > 0 && number.find('-') == std::string_view::npos) {
      note_number_width(noted, written_digits(line, end), noted.bits_per_digit, pattern, in_len,
                        line_no, line, read);
    }
    if (off_grid) note_line(noted.off_grid, line_no, line, std::to_string(read));
    if (has_other_text(std::string_view(line).substr(end))) {
      note_line(noted.ignored_text, line_no, line, std::to_string(read));
    }
    coef_list_add(list, read);
  }
  noted.full = list.count == COEF_MAX;
  return coef_list_end(list);
}

std::int64_t file_coef_count_rest(std::istream& fs, tCODING coding) {
  std::int64_t count = 0;
  std::string line;
  while (read_line(fs, line) && line.find(':') == std::string::npos) {
    std::size_t end = 0;
    std::int64_t read = 0;
    std::uint64_t pattern = 0;
    bool off_grid = false;
    try {
      convert_number(line, coding, 64, read, pattern, end, off_grid);
      if (read != 0 && !has_other_text(std::string_view(line).substr(end))) ++count;
    } catch (const std::exception&) {  // no number, or one beyond 64 bits: not a coefficient
    }
  }
  return count;
}
