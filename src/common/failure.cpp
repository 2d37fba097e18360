/*
 * Each fail helper fills only the tFAILURE fields its message needs and hands it to
 * fail(tFAILURE), which throws a failure_error. The exception's what() is built once, at
 * construction, by failure_message, which joins the parts that are set with ": " and appends the
 * outcome with no separator.
 */
#include "common/failure.h"

#include "common/text_quote.h"

// The message is built from `failure` before it is moved into failure_, because the base class is
// initialized before the member.
failure_error::failure_error(tFAILURE failure)
    : std::runtime_error(failure_message(failure)), failure_(std::move(failure)) {}

std::string error_text(std::error_code error) {
  if (!error) return {};
  std::string text = error.message();
  // A system that words no reason still gets one that says so, never "Success".
  return text.empty() || text == "Success" ? "error " + std::to_string(error.value()) : text;
}

std::string failure_message(const tFAILURE& f) {
  std::string message;
  if (!f.file.empty()) message += f.file + ": ";
  if (f.line > 0) message += "line " + std::to_string(f.line) + ": ";
  message += f.reason;
  if (f.error) message += ": " + error_text(f.error);
  if (f.text) message += ": " + quote_text(*f.text);
  return message + f.outcome;
}

void fail(tFAILURE failure) {
  throw failure_error(std::move(failure));
}

void fail(std::string_view file, std::string_view reason) {
  tFAILURE f;
  f.file = file;
  f.reason = reason;
  fail(std::move(f));
}

void fail_line(std::string_view file, std::int64_t line_no, std::string_view reason,
               std::string_view text) {
  tFAILURE f;
  f.file = file;
  f.line = line_no;
  f.reason = reason;
  f.text = std::string(text);
  fail(std::move(f));
}

void fail_system(std::string_view file, std::string_view reason, std::error_code error,
                 std::string_view outcome) {
  tFAILURE f;
  f.file = file;
  f.reason = reason;
  f.error = error;
  f.outcome = outcome;
  fail(std::move(f));
}

void fail_usage(std::string_view reason) {
  tFAILURE f;
  f.kind = FAILURE_USAGE;
  f.reason = std::string(reason) + "; tapmem --help lists the options";
  fail(std::move(f));
}
