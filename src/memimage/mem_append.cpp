#include "memimage/mem_append.h"

#include <cstring>
#include <exception>

#include "common/report.h"
#include "platform/platform.h"

namespace {

// Attempts at finding the file still named as it was when the lock is taken: another run
// removes it only when it created it and failed, so a second attempt nearly always holds.
constexpr int kNameAttempts = 8;

// Opens `name` and takes its lock, until the lock is held on the file that the name leads to.
// Returns whether the lock is held.
bool open_locked(const std::string& name, tAPPEND_FILE& file) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (const int error = append_file_open(name, file); error != 0) {
      fail(name, with_reason("cannot be opened for reading and writing", error));
    }
    const int lock_error = append_file_lock(file);
    if (lock_error != 0) {
      warn(name, "cannot be locked (" + std::string(std::strerror(lock_error)) +
                     "): runs at the same time may lose stages");
      return false;
    }
    if (append_file_named(file, name)) return true;
    append_file_close(file);  // removed by a run that failed while this one waited: again
  }
  fail(name, "was removed by other runs " + std::to_string(kNameAttempts) +
                 " times while this run waited for it; nothing was written");
}

// Writes `text` line by line at the end of `file`; 0 or the reason of the write that failed.
int write_lines(tAPPEND_FILE& file, std::string_view text) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    end = end == std::string_view::npos ? text.size() : end + 1;
    if (const int error = append_file_write(file, text.substr(0, end)); error != 0) return error;
    text.remove_prefix(end);
  }
  return 0;
}

// Puts the file back as it was before the run, `size` bytes; says what happened to it.
std::string undo(tAPPEND_FILE& file, const std::string& name, std::uint64_t size, bool locked) {
  if (const int error = append_file_cut(file, size); error != 0) {
    return "; cutting it back failed too (" + std::string(std::strerror(error)) +
           "): remove the partial stage behind byte " + std::to_string(size);
  }
  if (!file.created || size != 0) return "; the file is left as it was before the run";
  if (!locked) return "; the file, which this run created, is left empty (it is not locked)";
  if (const int error = append_file_remove(file, name); error != 0) {
    return "; the file, which this run created, is left empty: removing it failed (" +
           std::string(std::strerror(error)) + ")";
  }
  return "; the file is left as it was before the run";
}

}  // namespace

void mem_append(const std::string& name, std::string_view text) {
  tAPPEND_FILE file;
  const bool locked = open_locked(name, file);
  std::uint64_t size = 0;
  std::string failure;
  if (const int error = append_file_end(file, size); error != 0) {
    failure = with_reason("cannot be examined", error);
  } else {
    try {
      if (const int error = write_lines(file, text); error != 0) {
        failure = with_reason("writing the stage failed", error) + undo(file, name, size, locked);
      }
    } catch (const std::exception& e) {
      failure = "writing the stage failed: " + std::string(e.what()) + undo(file, name, size, locked);
    }
  }
  append_file_close(file);
  if (!failure.empty()) fail(name, failure);
}
