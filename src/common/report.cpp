#include "common/report.h"

#include <cstring>
#include <iostream>
#include <stdexcept>

#include "textio/text_format.h"

void fail(std::string_view file, std::string_view what) {
  throw std::runtime_error(std::string(file) + ": " + std::string(what));
}

void fail_line(std::string_view file, std::int64_t line_no, std::string_view reason,
               std::string_view text) {
  fail(file, "line " + std::to_string(line_no) + ": " + std::string(reason) + ": " + quote_text(text));
}

namespace {

bool g_error_reported = false;  // an error line has been written: the exit status is not 0
int g_warnings = 0;             // warning lines written so far

}  // namespace

bool error_reported() {
  return g_error_reported;
}

void print_error(std::string_view message) {
  g_error_reported = true;
  std::cout.flush();
  std::cerr << "error: " << message << std::endl;
}

int warnings_reported() {
  return g_warnings;
}

void warn(std::string_view file, std::string_view what) {
  ++g_warnings;
  std::cout.flush();
  std::cerr << "warning: " << file << ": " << what << std::endl;
}

std::string with_reason(std::string_view what, int err) {
  if (err == 0) return std::string(what);
  return std::string(what) + ": " + std::strerror(err);
}

void note_line(tNOTED_LINES& noted, std::int64_t line_no, std::string_view text,
               std::string_view value) {
  if (noted.count++ > 0) return;
  noted.first_line = line_no;
  noted.first_text = text;
  noted.first_value = value;
}

std::string count_of(std::int64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}
