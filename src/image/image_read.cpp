#include "image/image_read.h"

#include <cmath>
#include <stdexcept>

#include "common/failure.h"
#include "common/report.h"
#include "common/text_quote.h"
#include "memimage/mem_file.h"
#include "memimage/rollback.h"
#include "memimage/stage.h"
#include "platform/platform.h"
#include "textio/lines.h"
#include "textio/numconv.h"

namespace {

// The most digits a word has: Output Len (bits) is at most 64.
constexpr std::size_t kMaxDigits = 16;

// The longest line read: far beyond any the tool writes (65536 words of 16 digits).
constexpr std::size_t kMaxLine = std::size_t{1} << 20;

// The reason for a line beyond kMaxLine.
constexpr const char* kLongLine = "the line is longer than 1 MiB, which the tool never writes";

// The bytes read at a time.
constexpr std::size_t kChunk = std::size_t{1} << 16;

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
    std::uint64_t most;  // the most the tool writes
  };
  for (const count_field& f :
       {count_field{"FIR order:", &stage.fir_order, COEF_MAX - 1},
        count_field{"Coef num:", &stage.coef_num, COEF_MAX},
        count_field{"Sector data num:", &stage.sector_num, kMaxImageWords}}) {
    const std::string_view field = next_field(rest);
    if (!field.starts_with(f.key)) return quote_text(f.key) + " is missing";
    if (!dec_count(trimmed(field.substr(f.key.size())), *f.value)) {
      return quote_text(field) + " is not a count";
    }
    if (*f.value > f.most) {
      return quote_text(field) + " is above " + std::to_string(f.most) + ", which the tool never writes";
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

// A reading of an image, line by line, as its bytes come.
struct tIMAGE_READER {
  tIMAGE image;
  std::string_view name;
  std::string pending;             // the bytes of a line not yet ended
  std::uint64_t offset = 0;        // of the next line in the file
  std::int64_t line_no = 0;        // of the last line read
  std::uint64_t empty_before = 0;  // offset of the empty line right before this one; or 0
  bool after_empty = false;
  std::size_t complete = 0;        // the stages known whole: those before the one being read
};

// Reads the words of one data line into the last stage of the image.
void read_words(std::string_view line, tIMAGE_READER& r) {
  tIMAGE& image = r.image;
  std::string_view rest = line;
  while (!(rest = trimmed(rest)).empty()) {
    std::size_t size = 0;
    while (size < rest.size() && !is_blank(rest[size])) ++size;
    const std::string_view word = rest.substr(0, size);
    rest.remove_prefix(size);
    if (image.stages.empty()) fail_line(r.name, r.line_no, "a word before the first stage header", line);
    std::uint64_t value = 0;
    for (const char c : word) {
      const int digit = numconv_detail::digit_value(c);
      if (digit >= 16) fail_line(r.name, r.line_no, quote_text(word) + " is not a hexadecimal word", line);
      value = value << 4 | static_cast<std::uint64_t>(digit);  // the digit count is checked next
    }
    if (word.size() > kMaxDigits) {
      fail_line(r.name, r.line_no, quote_text(word) + " has more than 16 digits (64 bits)", line);
    }
    tIMAGE_STAGE& stage = image.stages.back();
    const auto digits = static_cast<std::int32_t>(word.size());
    if (stage.digits == 0) stage.digits = digits;
    if (digits != stage.digits) {
      fail_line(r.name, r.line_no,
                quote_text(word) + " has " + std::to_string(digits) +
                    " digits where the words of stage " + std::to_string(stage.number) +
                    " have " + std::to_string(stage.digits),
                line);
    }
    if (image.words == kMaxImageWords) {
      fail_line(r.name, r.line_no,
                "the image passes " + std::to_string(kMaxImageWords) +
                    " words, the deepest memory the tool describes",
                line);
    }
    stage.words.push_back(value);
    ++image.words;
  }
}

// Ends the stage being read: a stage with words, but fewer than its Coef num, was cut short.
void end_stage(tIMAGE_READER& r) {
  if (r.image.stages.empty()) return;
  const tIMAGE_STAGE& s = r.image.stages.back();
  if (!s.words.empty() && s.words.size() < s.coef_num) {
    fail_line(r.name, s.header_line,
              "stage " + std::to_string(s.number) + " holds " +
                  count_of(static_cast<std::int64_t>(s.words.size()), "word") +
                  ", fewer than its Coef num " + std::to_string(s.coef_num) +
                  ": it was cut short",
              s.header);
  }
  r.complete = r.image.stages.size();
}

// Reads one line, with its line end (none on the last line of a file that lacks one).
void take_line(tIMAGE_READER& r, std::string_view raw) {
  std::uint64_t line_offset = r.offset;
  r.offset += raw.size();
  ++r.line_no;
  std::string_view line = cut_line(raw);
  if (r.line_no == 1) {  // an editor's UTF-8 mark is no part of the first line
    const std::size_t mark = byte_order_mark_size(text_start(line));
    line.remove_prefix(mark);
    line_offset += mark;
  }
  if (line.size() > kMaxLine) {
    fail_line(r.name, r.line_no, kLongLine, line);
  }
  if (line.find('\0') != std::string_view::npos) {
    fail_line(r.name, r.line_no, "the line holds a NUL byte, which no text file does", line);
  }
  const std::string_view content = trimmed(line);
  const bool empty_line_before = r.after_empty;
  r.after_empty = line.empty();
  if (r.after_empty) r.empty_before = line_offset;
  if (!content.starts_with("//")) {
    read_words(content, r);
    return;
  }
  const std::string_view rest = header_rest(content);
  if (rest.empty()) return;  // another comment
  end_stage(r);
  tIMAGE_STAGE stage;
  stage.number = static_cast<std::int32_t>(r.image.stages.size()) + 1;
  stage.header_line = r.line_no;
  stage.address = r.image.words;
  stage.offset = empty_line_before ? r.empty_before : line_offset;
  stage.header = content;
  if (const std::string error = read_header(rest, stage); !error.empty()) {
    fail_line(r.name, r.line_no, "the header of stage " + std::to_string(stage.number) +
                                     " does not read: " + error, content);
  }
  r.image.stages.push_back(std::move(stage));
}

// Reads the next bytes of the image: every line they end, and the start of the next.
void feed(tIMAGE_READER& r, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      if (r.pending.size() + bytes.size() > kMaxLine + 1) {  // room for a CR
        fail_line(r.name, r.line_no + 1, kLongLine,
                  r.pending.empty() ? bytes : std::string_view(r.pending));
      }
      r.pending.append(bytes);
      return;
    }
    if (r.pending.empty()) {
      take_line(r, bytes.substr(0, end + 1));
    } else {
      r.pending.append(bytes.substr(0, end + 1));
      take_line(r, r.pending);
      r.pending.clear();
    }
    bytes.remove_prefix(end + 1);
  }
}

// Reads the last line, if the file does not end with a line end, and ends the last stage.
void finish(tIMAGE_READER& r) {
  if (!r.pending.empty()) take_line(r, r.pending);
  r.pending.clear();
  end_stage(r);
}

// The open file as the reader holds it: closed, and so unlocked, however the reading ends.
struct held_read {
  tREAD_FILE file;
  held_read() = default;
  held_read(const held_read&) = delete;
  held_read& operator=(const held_read&) = delete;
  ~held_read() { read_file_close(file); }
};

// Opens `name` for reading under its shared lock. False when a rollback record lies beside it
// while the lock is held: a run died during its change, and it must be rolled back first.
bool open_for_reading(const std::string& name, held_read& held) {
  if (const std::error_code error = read_file_open(name, held.file); error) {
    fail_system(name, "cannot be read", error);
  }
  if (!held.file.regular) fail(name, kNotRegular);
  const bool record = rollback_present(name);
  if (const std::error_code error = read_file_lock(held.file); error) {
    warn(name, "cannot be locked (" + error_text(error) +
                   "): a run appending at the same time may show half a stage");
    if (record) {
      warn(name, "its rollback record " + rollback_name(name) +
                     " is left alone: without the lock it may be a running run's");
    }
    return true;
  }
  if (!record) return true;
  // Under the lock no run changes the file: look again, the record may have been a live run's.
  return !rollback_present(name);
}

}  // namespace

std::int32_t image_type_code(eFILTER_TYPE type) {
  return static_cast<std::int32_t>(type);
}

tIMAGE image_parse(std::string_view text, std::string_view name) {
  tIMAGE_READER r;
  r.name = name;
  feed(r, text);
  finish(r);
  return std::move(r.image);
}

tIMAGE_READ image_read(const std::string& name) {
  held_read held;
  for (int attempt = 0; !open_for_reading(name, held); ++attempt) {
    read_file_close(held.file);  // the exclusive lock below must not wait for this reader
    if (attempt == 8) fail(name, "a rollback record stays beside it although it was rolled back");
    mem_recover(name);
  }
  tIMAGE_READER r;
  r.name = name;
  tIMAGE_READ read;
  try {
    std::string buffer(kChunk, '\0');
    for (std::size_t got = 1; got > 0;) {
      if (const std::error_code error = read_file_next(held.file, buffer.data(), kChunk, got); error) {
        fail_system(name, "cannot be read", error);
      }
      feed(r, std::string_view(buffer.data(), got));
    }
    finish(r);
  } catch (const failure_error& e) {
    // The stages before the fault are whole: --list still shows them.
    read.failure = e.failure();
    r.image.stages.resize(r.complete);
    r.image.words = 0;
    for (const tIMAGE_STAGE& s : r.image.stages) r.image.words += s.words.size();
  }
  read.image = std::move(r.image);
  return read;
}
