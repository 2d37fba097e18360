/*
 * Writes a run's messages to standard error and keeps a warning count that only warn raises and
 * nothing resets, so the warnings of earlier files in a command still count.
 */
#include "common/report.h"

#include <iostream>

namespace {

int g_warnings = 0;  // warning lines written so far

}  // namespace

void say_on_stderr(std::string_view line) {
  // Flushing standard output first keeps the two streams in order on a shared console.
  std::cout.flush();
  std::cerr << line << std::endl;
}

int warnings_reported() {
  return g_warnings;
}

void warn(std::string_view file, std::string_view what) {
  ++g_warnings;
  say_on_stderr("warning: " + std::string(file) + ": " + std::string(what));
}

void note_line(tNOTED_LINES& noted, std::int64_t line_no, std::string_view text,
               std::string_view value) {
  // Post-increment counts every call, but only the call that finds the count at 0 stores its line.
  if (noted.count++ > 0) return;
  noted.first_line = line_no;
  noted.first_text = text;
  noted.first_value = value;
}

std::string count_of(std::int64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}
