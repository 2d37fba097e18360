#include "memimage/mem_file.h"

#include <exception>

#include "common/failure.h"
#include "common/report.h"
#include "platform/platform.h"
#include "textio/file_replace.h"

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

// Opens `name` (created when missing, if `create`) and takes its lock, until the lock is held
// on the file that the name leads to. Returns whether the lock is held.
bool open_locked(const std::string& name, tAPPEND_FILE& file, bool create) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (const std::error_code error = append_file_open(name, file, create); error) {
      fail_system(name, "cannot be opened for reading and writing", error);
    }
    const std::error_code lock_error = append_file_lock(file);
    if (lock_error) {
      warn(name, "cannot be locked (" + error_text(lock_error) +
                     "): runs at the same time may lose stages");
      return false;
    }
    if (append_file_named(file, name)) return true;
    append_file_close(file);  // removed by a run that failed while this one waited: again
  }
  fail(name, "was removed by other runs " + std::to_string(kNameAttempts) +
                 " times while this run waited for it; nothing was written");
}

// Writes `text` at the end of `file`, a line a write and an empty line with the line after it;
// the error of the write that failed, if one did.
std::error_code write_lines(tAPPEND_FILE& file, std::string_view text) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end != std::string_view::npos && text.find_first_not_of('\r') == end) {
      end = text.find('\n', end + 1);  // an empty line goes out with the next one
    }
    end = end == std::string_view::npos ? text.size() : end + 1;
    if (const std::error_code error = append_file_write(file, text.substr(0, end)); error) {
      return error;
    }
    text.remove_prefix(end);
  }
  return {};
}

// Puts the file back as it was before the run: `size` bytes, `old` when the run replaced them;
// says what happened to it.
std::string undo(tAPPEND_FILE& file, const std::string& name, std::uint64_t size,
                 const std::string* old, bool locked) {
  std::error_code error = append_file_cut(file, old != nullptr ? 0 : size);
  if (!error && old != nullptr) error = append_file_write(file, *old);
  if (error) {
    return "; putting it back failed too (" + error_text(error) + "): " +
           (old != nullptr ? "it held " + std::to_string(size) + " bytes before the run"
                           : "remove the partial stage behind byte " + std::to_string(size));
  }
  if (!file.created || size != 0) return "; the file is left as it was before the run";
  if (!locked) return "; the file, which this run created, is left empty (it is not locked)";
  if (error = append_file_remove(file, name); error) {
    return "; the file, which this run created, is left empty: removing it failed (" +
           error_text(error) + ")";
  }
  return "; the file is left as it was before the run";
}

// Writes `bytes` as `how` says into the open `file` of `size` bytes; fails, after putting the
// file back, saying what failed and what became of the file.
void write_stages(tAPPEND_FILE& file, const std::string& name, std::uint64_t size,
                  std::string_view bytes, eMEM_WRITE how, bool locked) {
  std::string old;
  const std::string* kept = nullptr;
  std::error_code error;
  try {
    if (how == MEM_REPLACE && size > 0) {
      if (error = append_file_read(file, old); error) {
        fail_system(name, "cannot be read", error, "; it is left as it was");
      }
      if (error = append_file_cut(file, 0); error) {
        fail_system(name, "cannot be emptied", error, "; it is left as it was");
      }
      kept = &old;
    }
    error = write_lines(file, bytes);
  } catch (const failure_error&) {
    throw;
  } catch (const std::exception& e) {
    fail(name, "writing the stage failed: " + std::string(e.what()) +
                   undo(file, name, size, kept, locked));
  }
  if (error) {
    fail_system(name, "writing the stage failed", error, undo(file, name, size, kept, locked));
  }
}

}  // namespace

void mem_write(const std::string& name, std::string_view text, eMEM_WRITE how) {
  std::string storage;
  const std::string_view bytes = platform_text(text, storage);
  held_file held;
  const bool locked = open_locked(name, held.file, true);
  std::uint64_t size = 0;
  if (const std::error_code error = append_file_end(held.file, size); error) {
    fail_system(name, "cannot be examined", error);
  }
  write_stages(held.file, name, size, bytes, how, locked);
}

void mem_cut(const std::string& name,
             const std::function<std::uint64_t(const std::string& bytes)>& keep) {
  held_file held;
  open_locked(name, held.file, false);
  std::string bytes;
  std::error_code error = append_file_read(held.file, bytes);
  if (!error) {
    const std::uint64_t size = keep(bytes);
    if (size < bytes.size()) error = append_file_cut(held.file, size);
  }
  if (error) fail_system(name, "cannot be read or cut", error);
}
