#include "textio/lines.h"

bool read_line(std::istream& in, std::string& line) {
  std::getline(in, line);
  if (!in.eof() && !in.fail() && !line.empty() && line.back() == '\r') line.pop_back();
  return !in.fail();
}

bool read_failed(const std::istream& in) {
  return in.bad() || (in.fail() && !in.eof());
}

eTEXT_START skip_byte_order_mark(std::istream& in) {
  char start[3] = {};
  in.read(start, 3);
  const std::streamsize got = in.gcount();
  if (got == 3 && start[0] == '\xef' && start[1] == '\xbb' && start[2] == '\xbf') {
    return TEXT_UTF8_BOM;
  }
  const bool utf16 = got >= 2 && ((start[0] == '\xff' && start[1] == '\xfe') ||
                                  (start[0] == '\xfe' && start[1] == '\xff'));
  if (!in.bad()) in.clear();
  in.seekg(0);
  return utf16 ? TEXT_UTF16 : TEXT_PLAIN;
}
