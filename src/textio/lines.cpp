#include "textio/lines.h"

bool read_line(std::istream& in, std::string& line) {
  std::getline(in, line);
  if (!in.eof() && !in.fail() && !line.empty() && line.back() == '\r') line.pop_back();
  return !in.fail();
}

bool read_failed(const std::istream& in) {
  return in.bad() || (in.fail() && !in.eof());
}
