// How a run tells the user what went wrong: errors that end it, warnings that do not. Every
// such line names the file that holds the cause.
#pragma once

#include <string>
#include <string_view>

// Ends the run: throws std::runtime_error with "<file>: <what>", which main prints as an error.
[[noreturn]] void fail(std::string_view file, std::string_view what);

// Writes "error: <message>" on standard error, flushed, after what standard output holds.
void print_error(std::string_view message);

// Writes "warning: <file>: <what>" on standard error, flushed. A warning says that a run which
// completes wrote something other than what the user gave it; it changes nothing else.
void warn(std::string_view file, std::string_view what);

// `what`, followed by ": " and the system's own words for the error number `err` ("Permission
// denied", "No space left on device"); `what` alone when `err` is 0.
std::string with_reason(std::string_view what, int err);
