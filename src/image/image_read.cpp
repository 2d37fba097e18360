#include "image/image_read.h"

#include <cmath>
#include <stdexcept>

#include "common/failure.h"
#include "common/report.h"
#include "common/text_quote.h"
#include "memimage/stage.h"
#include "platform/platform.h"
#include "textio/lines.h"
#include "textio/numconv.h"

namespace {

// The most digits a word has: Output Len (bits) is at most 64.
constexpr std::size_t kMaxDigits = 16;

// True for the blanks that separate words.
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// `text` without the blanks at its ends.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// True when all of `text` is a finite real number.
bool is_finite_real(std::string_view text) {
  try {
    std::size_t end = 0;
    const double value = text_to_real(text, &end);
    return !text.empty() && end == text.size() && std::isfinite(value);
  } catch (const std::logic_error&) {  // no number, or one out of range
    return false;
  }
}

// The text after "//" and blanks when it starts with "Stage" and a blank; empty otherwise.
std::string_view header_rest(std::string_view comment) {
  comment.remove_prefix(2);
  while (!comment.empty() && is_blank(comment.front())) comment.remove_prefix(1);
  if (comment.size() < 6 || comment.substr(0, 5) != "Stage" || !is_blank(comment[5])) return {};
  return comment.substr(6);
}

// Cuts the next ";"-separated field off `rest`, trimmed.
std::string_view next_field(std::string_view& rest) {
  const std::size_t end = rest.find(';');
  const std::string_view field = trimmed(rest.substr(0, end));
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return field;
}

// Reads a header's fields into `stage`; empty, or what does not read.
std::string read_header(std::string_view rest, tIMAGE_STAGE& stage) {
  const std::string_view structure = next_field(rest);
  bool known = false;
  for (const eFILTER_TYPE type : {FILTER_LINEAR_PHASE, FILTER_MINIMUM_PHASE, FILTER_HALF_BAND}) {
    if (structure == stage_structure_name(type)) {
      stage.type = type;
      known = true;
    }
  }
  if (!known) return "the structure " + quote_text(structure) + " is none the tool writes";
  struct count_field {
    std::string_view key;
    std::uint64_t* value;
  };
  for (const count_field& f : {count_field{"FIR order:", &stage.fir_order},
                               count_field{"Coef num:", &stage.coef_num},
                               count_field{"Sector data num:", &stage.sector_num}}) {
    const std::string_view field = next_field(rest);
    if (!field.starts_with(f.key)) return quote_text(f.key) + " is missing";
    if (!dec_count(trimmed(field.substr(f.key.size())), *f.value)) {
      return quote_text(field) + " is not a count";
    }
  }
  const std::string_view gain_field = next_field(rest);
  if (!gain_field.starts_with("Gain:")) return "\"Gain:\" is missing";
  const std::string_view gain = trimmed(gain_field.substr(5));
  if (!is_finite_real(gain)) return quote_text(gain_field) + " is not a number";
  if (!trimmed(rest).empty()) return "text follows the gain";
  stage.gain = gain;
  return {};
}

// Reads the words of one data line into the last stage of `image`.
void read_words(std::string_view line, std::int64_t line_no, std::string_view name,
                tIMAGE& image) {
  std::string_view rest = line;
  while (!(rest = trimmed(rest)).empty()) {
    std::size_t size = 0;
    while (size < rest.size() && !is_blank(rest[size])) ++size;
    const std::string_view word = rest.substr(0, size);
    rest.remove_prefix(size);
    if (image.stages.empty()) fail_line(name, line_no, "a word before the first stage header", line);
    std::uint64_t value = 0;
    for (const char c : word) {
      const int digit = numconv_detail::digit_value(c);
      if (digit >= 16) fail_line(name, line_no, quote_text(word) + " is not a hexadecimal word", line);
      value = value << 4 | static_cast<std::uint64_t>(digit);  // the digit count is checked next
    }
    if (word.size() > kMaxDigits) {
      fail_line(name, line_no, quote_text(word) + " has more than 16 digits (64 bits)", line);
    }
    tIMAGE_STAGE& stage = image.stages.back();
    const auto digits = static_cast<std::int32_t>(word.size());
    if (stage.digits == 0) stage.digits = digits;
    if (digits != stage.digits) {
      fail_line(name, line_no,
                quote_text(word) + " has " + std::to_string(digits) +
                    " digits where the words of stage " + std::to_string(stage.number) +
                    " have " + std::to_string(stage.digits),
                line);
    }
    stage.words.push_back(value);
    ++image.words;
  }
}

}  // namespace

std::int32_t image_type_code(eFILTER_TYPE type) {
  return static_cast<std::int32_t>(type);
}

tIMAGE image_parse(std::string_view text, std::string_view name) {
  tIMAGE image;
  // An editor's UTF-8 mark is no part of the first line.
  std::uint64_t offset = byte_order_mark_size(text_start(text));  // of the line in the file
  text.remove_prefix(offset);
  std::int64_t line_no = 0;
  std::uint64_t empty_before = 0;  // offset of the empty line right before this one; or 0
  bool after_empty = false;
  while (!text.empty()) {
    const std::uint64_t line_offset = offset;
    const std::size_t before = text.size();
    const std::string_view line = cut_line(text);
    offset += before - text.size();
    ++line_no;
    const std::string_view content = trimmed(line);
    const bool empty_line_before = after_empty;
    after_empty = line.empty();
    if (after_empty) empty_before = line_offset;
    if (!content.starts_with("//")) {
      read_words(content, line_no, name, image);
      continue;
    }
    const std::string_view rest = header_rest(content);
    if (rest.empty()) continue;  // another comment
    tIMAGE_STAGE stage;
    stage.number = static_cast<std::int32_t>(image.stages.size()) + 1;
    stage.header_line = line_no;
    stage.address = image.words;
    stage.offset = empty_line_before ? empty_before : line_offset;
    stage.header = content;
    if (const std::string error = read_header(rest, stage); !error.empty()) {
      fail_line(name, line_no, "the header of stage " + std::to_string(stage.number) +
                                   " does not read: " + error, content);
    }
    image.stages.push_back(std::move(stage));
  }
  return image;
}

tIMAGE image_read(const std::string& name) {
  std::string text;
  std::error_code lock_error;
  if (const std::error_code error = locked_read(name, text, lock_error); error) {
    fail_system(name, "cannot be read", error);
  }
  if (lock_error) {
    warn(name, "cannot be locked (" + error_text(lock_error) +
                   "): a run appending at the same time may show half a stage");
  }
  return image_parse(text, name);
}
