// How a run tells the user what went wrong: errors that end it, warnings that do not. Every
// such line names the file that holds the cause.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Ends the run: throws std::runtime_error with "<file>: <what>", which main prints as an error.
[[noreturn]] void fail(std::string_view file, std::string_view what);

// Writes "error: <message>" on standard error, flushed, after what standard output holds.
void print_error(std::string_view message);

// Ends the run on a line of a file: "<file>: line <n>: <reason>: "<text>"", the text quoted
// as the console shows it.
[[noreturn]] void fail_line(std::string_view file, std::int64_t line_no, std::string_view reason,
                            std::string_view text);

// True once print_error has written a line: the run then exits with status 1, even where it
// ends as usual otherwise (a coefficient file without a header).
bool error_reported();

// Writes "warning: <file>: <what>" on standard error, flushed. A warning says that a run which
// completes wrote something other than what the user gave it; it changes nothing else.
void warn(std::string_view file, std::string_view what);

// How many warning lines warn has written so far.
int warnings_reported();

// `what`, followed by ": " and the system's own words for the error number `err` ("Permission
// denied", "No space left on device"); `what` alone when `err` is 0.
std::string with_reason(std::string_view what, int err);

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
