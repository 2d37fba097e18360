#include "memimage/mem_file.h"

#include <cstring>
#include <exception>

#include "common/report.h"
#include "platform/platform.h"

namespace {

// Attempts at finding the file still named as it was when the lock is taken: another run
// removes it only when it created it and failed, so a second attempt nearly always holds.
constexpr int kNameAttempts = 8;

// The file as this unit holds it: closed, and so unlocked, however the holder ends.
struct held_file {
  tAPPEND_FILE file;
  held_file() = default;
  held_file(const held_file&) = delete;
  held_file& operator=(const held_file&) = delete;
  ~held_file() { append_file_close(file); }
};

// The system's words for the error number `error`.
std::string reason(int error) {
  return std::strerror(error);
}

// Opens `name` (created when missing, if `create`) and takes its lock, until the lock is held
// on the file that the name leads to. Returns whether the lock is held.
bool open_locked(const std::string& name, tAPPEND_FILE& file, bool create) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (const int error = append_file_open(name, file, create); error != 0) {
      fail(name, with_reason("cannot be opened for reading and writing", error));
    }
    const int lock_error = append_file_lock(file);
    if (lock_error != 0) {
      warn(name, "cannot be locked (" + reason(lock_error) + "): runs at the same time may lose stages");
      return false;
    }
    if (append_file_named(file, name)) return true;
    append_file_close(file);  // removed by a run that failed while this one waited: again
  }
  fail(name, "was removed by other runs " + std::to_string(kNameAttempts) +
                 " times while this run waited for it; nothing was written");
}

// Writes `text` at the end of `file`, a line a write and an empty line with the line after it;
// 0 or the reason of the write that failed.
int write_lines(tAPPEND_FILE& file, std::string_view text) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end != std::string_view::npos && text.find_first_not_of('\r') == end) {
      end = text.find('\n', end + 1);  // an empty line goes out with the next one
    }
    end = end == std::string_view::npos ? text.size() : end + 1;
    if (const int error = append_file_write(file, text.substr(0, end)); error != 0) return error;
    text.remove_prefix(end);
  }
  return 0;
}

// Puts the file back as it was before the run: `size` bytes, `old` when the run replaced them;
// says what happened to it.
std::string undo(tAPPEND_FILE& file, const std::string& name, std::uint64_t size,
                 const std::string* old, bool locked) {
  int error = append_file_cut(file, old != nullptr ? 0 : size);
  if (error == 0 && old != nullptr) error = append_file_write(file, *old);
  if (error != 0) {
    return "; putting it back failed too (" + reason(error) + "): " +
           (old != nullptr ? "it held " + std::to_string(size) + " bytes before the run"
                           : "remove the partial stage behind byte " + std::to_string(size));
  }
  if (!file.created || size != 0) return "; the file is left as it was before the run";
  if (!locked) return "; the file, which this run created, is left empty (it is not locked)";
  if (error = append_file_remove(file, name); error != 0) {
    return "; the file, which this run created, is left empty: removing it failed (" +
           reason(error) + ")";
  }
  return "; the file is left as it was before the run";
}

// Writes `text` as `how` says into the open `file` of `size` bytes; empty, or what failed and
// what became of the file.
std::string write_stages(tAPPEND_FILE& file, const std::string& name, std::uint64_t size,
                         std::string_view text, eMEM_WRITE how, bool locked) {
  std::string old;
  const std::string* kept = nullptr;
  try {
    if (how == MEM_REPLACE && size > 0) {
      if (const int error = append_file_read(file, old); error != 0) {
        return with_reason("cannot be read", error) + "; it is left as it was";
      }
      if (const int error = append_file_cut(file, 0); error != 0) {
        return with_reason("cannot be emptied", error) + "; it is left as it was";
      }
      kept = &old;
    }
    if (const int error = write_lines(file, text); error != 0) {
      return with_reason("writing the stage failed", error) + undo(file, name, size, kept, locked);
    }
  } catch (const std::exception& e) {
    return "writing the stage failed: " + std::string(e.what()) +
           undo(file, name, size, kept, locked);
  }
  return {};
}

}  // namespace

void mem_write(const std::string& name, std::string_view text, eMEM_WRITE how) {
  held_file held;
  const bool locked = open_locked(name, held.file, true);
  std::uint64_t size = 0;
  if (const int error = append_file_end(held.file, size); error != 0) {
    fail(name, with_reason("cannot be examined", error));
  }
  const std::string failure = write_stages(held.file, name, size, text, how, locked);
  if (!failure.empty()) fail(name, failure);
}

void mem_cut(const std::string& name,
             const std::function<std::uint64_t(const std::string& bytes)>& keep) {
  held_file held;
  open_locked(name, held.file, false);
  std::string bytes;
  int error = append_file_read(held.file, bytes);
  if (error == 0) {
    const std::uint64_t size = keep(bytes);
    if (size < bytes.size()) error = append_file_cut(held.file, size);
  }
  if (error != 0) fail(name, with_reason("cannot be read or cut", error));
}
