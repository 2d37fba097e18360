// The one value a failure travels as: built where the fault is met, thrown up to main, which
// prints it, pauses where the run pauses, and exits with its status.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

// What a failure ends, which sets the exit status.
enum eFAILURE_KIND : std::int32_t {
  FAILURE_RUN = 1,    // the run could not do what it was asked: exit status 1
  FAILURE_USAGE = 2,  // the command line cannot be followed: exit status 2, no file touched
};

// Everything a failure message names. It reads
// "<file>: line <line>: <reason>: <system's words>: "<text>"<outcome>", each part only where set.
struct tFAILURE {
  eFAILURE_KIND kind = FAILURE_RUN;
  std::string file;                 // the file that holds the cause; empty for none
  std::int64_t line = 0;            // its line, counted from 1; 0 where none is named
  std::string reason;               // what is wrong
  std::error_code error;            // the system's error, where a system call failed
  std::optional<std::string> text;  // the offending text as read, quoted as the console shows it
  std::string outcome;              // what became of the files, after the rest ("; ...")
  bool run_completes = false;       // the run still ends as a completed one (its length line,
                                    // its pause), with exit status 1: coef.txt held no header
};

// The reason for a file that the tool will neither read nor write: its files must be regular
// files, and a FIFO or a device would make a run wait or read without end.
inline constexpr const char* kNotRegular =
    "is not a regular file (a FIFO or a device), so the tool neither reads nor writes it";

// The exception a failure travels as; what() is its message.
class failure_error : public std::runtime_error {
 public:
  explicit failure_error(tFAILURE failure);
  const tFAILURE& failure() const { return failure_; }

 private:
  tFAILURE failure_;
};

// The message of `failure`, without the "error: " that main puts before it.
std::string failure_message(const tFAILURE& failure);

// The system's own words for `error` ("Permission denied", "No space left on device"); empty
// for no error. Every system error becomes text here.
std::string error_text(std::error_code error);

// Ends the run with `failure`.
[[noreturn]] void fail(tFAILURE failure);

// Ends the run: "<file>: <reason>".
[[noreturn]] void fail(std::string_view file, std::string_view reason);

// Ends the run on a line of a file: "<file>: line <n>: <reason>: "<text>"".
[[noreturn]] void fail_line(std::string_view file, std::int64_t line_no, std::string_view reason,
                            std::string_view text);

// Ends the run on a system call that failed: "<file>: <reason>: <system's words><outcome>".
[[noreturn]] void fail_system(std::string_view file, std::string_view reason,
                              std::error_code error, std::string_view outcome = {});

// Ends the command as a usage error: "<reason>; tapmem --help lists the options", status 2.
[[noreturn]] void fail_usage(std::string_view reason);

// Runs the numeric text conversion `convert` and gives its value. Its two failure kinds become
// the run's failure `where`, with the reason `not_a_number` or `out_of_range`.
template <typename Convert>
auto converted(Convert&& convert, tFAILURE where, std::string_view not_a_number,
               std::string_view out_of_range) {
  try {
    return std::forward<Convert>(convert)();
  } catch (const std::invalid_argument&) {
    where.reason = not_a_number;
  } catch (const std::out_of_range&) {
    where.reason = out_of_range;
  }
  fail(std::move(where));
}
