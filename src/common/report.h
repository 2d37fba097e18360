// How a run tells the user what it noticed on the way: warnings that do not end it, and the
// lines it writes on standard error. Failures travel as common/failure.h says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writes `line` and a line end on standard error, flushed, after what standard output holds:
// every line the tool writes there goes through here.
void say_on_stderr(std::string_view line);

// Writes "warning: <file>: <what>" on standard error. A warning says that a run which
// completes wrote something other than what the user gave it; it changes nothing else.
void warn(std::string_view file, std::string_view what);

// How many warning lines warn has written so far.
int warnings_reported();

// The lines of one kind that a warning names: how many there were, and the first of them.
struct tNOTED_LINES {
  std::int32_t count = 0;
  std::int64_t first_line = 0;  // its number in the file, counted from 1
  std::string first_text;       // the line as read, without its line end
  std::string first_value;      // what the tool took from it, as the console shows it
};

// Counts one more line of the kind, keeping it when it is the first.
void note_line(tNOTED_LINES& noted, std::int64_t line_no, std::string_view text,
               std::string_view value);

// "1 line", "3 lines": a count and its noun.
std::string count_of(std::int64_t count, std::string_view noun);
