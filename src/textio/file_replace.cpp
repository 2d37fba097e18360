#include "textio/file_replace.h"

#include <filesystem>

#include "common/failure.h"
#include "platform/platform.h"
#include "textio/file_open.h"
#include "textio/text_format.h"

namespace {

// Attempts at a scratch name that no other file has: a taken name is met only by chance.
constexpr int kScratchAttempts = 100;

// A scratch name for `file` that differs from run to run.
std::string scratch_name(const std::string& file) {
  constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::uint64_t number = unique_number();
  std::string name = file + std::string(kScratchMark);
  for (int k = 0; k < 6; ++k, number /= 36) name += kLetters[number % 36];
  return name + std::string(kScratchEnd);
}

// Creates a scratch file of its own for `file`: the name in `scratch`.
std::error_code scratch_create(const std::string& file, std::string& scratch, tNEW_FILE& out) {
  std::error_code error;
  for (int attempt = 0; attempt < kScratchAttempts; ++attempt) {
    scratch = scratch_name(file);
    error = new_file_create(scratch, out);
    if (error != std::errc::file_exists) return error;
  }
  return error;
}

// Writes `bytes` to the new scratch file and closes it: the first error of the two.
std::error_code scratch_fill(tNEW_FILE& out, std::string_view bytes) {
  const std::error_code written = new_file_write(out, bytes);
  const std::error_code closed = new_file_close(out);
  return written ? written : closed;
}

}  // namespace

void file_replace(const std::string& file, std::string_view text, std::string_view what,
                  std::string_view outcome) {
  const std::string failure = "the " + std::string(what) + " cannot be written";
  std::string storage;
  const std::string_view bytes = platform_text(text, storage);  // before the scratch file
  std::string scratch;
  tNEW_FILE out;
  if (const std::error_code error = scratch_create(file, scratch, out); error) {
    fail_system(file, failure, error, outcome);
  }
  std::error_code error = scratch_fill(out, bytes);
  if (!error) error = file_rename_over(scratch, file);
  if (!error) return;
  file_remove(scratch);  // its own error changes nothing: the reason is the write's
  fail_system(file, failure, error, outcome);
}

std::string file_extension(const std::string& file) {
  return ascii_lower(name_of(path_of(file).extension()));
}

std::string_view platform_text(std::string_view text, std::string& storage) {
  if (kLineEnd == "\n") return text;
  storage.clear();
  storage.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n') {
      storage += kLineEnd;
    } else {
      storage += c;
    }
  }
  return storage;
}
