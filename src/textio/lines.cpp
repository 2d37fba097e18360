/*
 * Splits text into lines without their LF or CR LF ends, from a stream or a whole string, and
 * reads a file's byte order mark so a UTF-8 mark is skipped before the first line.
 */
#include "textio/lines.h"

bool read_line(std::istream& in, std::string& line) {
  std::getline(in, line);
  // A CR is dropped only when a line feed ended the line; a last line cut off by end of file keeps
  // it.
  if (!in.eof() && !in.fail() && !line.empty() && line.back() == '\r') line.pop_back();
  return !in.fail();
}

bool read_failed(const std::istream& in) {
  // The end of the file sets failbit together with eofbit, so only failbit without eofbit, or
  // badbit, counts as an error.
  return in.bad() || (in.fail() && !in.eof());
}

std::string_view cut_line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

eTEXT_START text_start(std::string_view text) {
  if (text.starts_with("\xef\xbb\xbf")) return TEXT_UTF8_BOM;
  if (text.starts_with("\xff\xfe") || text.starts_with("\xfe\xff")) return TEXT_UTF16;
  return TEXT_PLAIN;
}

std::size_t byte_order_mark_size(eTEXT_START start) {
  return start == TEXT_UTF8_BOM ? 3 : 0;
}

eTEXT_START skip_byte_order_mark(std::istream& in) {
  char start[3] = {};
  in.read(start, 3);
  const eTEXT_START kind = text_start(std::string_view(start, static_cast<std::size_t>(in.gcount())));
  if (kind == TEXT_UTF8_BOM) return kind;
  // A file shorter than three bytes sets failbit, which would make the seekg below fail unless it
  // is cleared.
  if (!in.bad()) in.clear();
  in.seekg(0);
  return kind;
}
