#include "memimage/mem_file.h"

#include <exception>

#include "common/failure.h"
#include "common/report.h"
#include "memimage/rollback.h"
#include "platform/platform.h"
#include "textio/file_replace.h"

namespace {

// Attempts at finding the file still named as it was when the lock is taken: another run
// removes it only when it created it and failed, so a second attempt nearly always holds.
constexpr int kNameAttempts = 8;

// coef.mem as this run holds it: closed, and so unlocked, however the holder ends.
struct held_file {
  tAPPEND_FILE file;
  std::string name;
  bool locked = false;    // the exclusive lock is held: no other run changes the file
  bool recorded = false;  // this run's rollback record lies beside the file
  held_file() = default;
  held_file(const held_file&) = delete;
  held_file& operator=(const held_file&) = delete;
  ~held_file() { append_file_close(file); }
};

// Puts the held file back as `change` says it was: cut to `keep` bytes, the tail written again,
// synced.
std::error_code restore(held_file& held, const tROLLBACK& change) {
  std::error_code error = append_file_cut(held.file, change.keep);
  if (!error && !change.tail.empty()) error = append_file_write(held.file, change.tail);
  if (!error) error = append_file_sync(held.file);
  return error;
}

// Rolls back the change of a run that died while it changed the file, as the record beside it
// says; the lock is held, so the record is no live run's. A record cut short is dropped: the
// file was not changed before its record was whole. So is one that keeps more bytes than the
// file holds: no change of a run shrinks the file below what its record keeps, so that record
// is not this file's (the file was replaced by hand), and putting it back would pad it.
void recover(held_file& held) {
  tROLLBACK change;
  std::error_code error;
  const std::string record = rollback_name(held.name);
  const eROLLBACK_FOUND found = rollback_read(held.name, change, error);
  if (error) fail_system(held.name, "its rollback record " + record + " cannot be read", error);
  if (found == ROLLBACK_NONE) return;
  std::uint64_t size = 0;
  const bool foreign =
      found == ROLLBACK_WHOLE && !append_file_end(held.file, size) && size < change.keep;
  if (found == ROLLBACK_WHOLE && !foreign) {
    if (error = restore(held, change); error) {
      fail_system(held.name, "a run that was interrupted while it changed the file must be rolled "
                             "back from " + record + ", and that failed", error);
    }
  }
  std::error_code folder_error;
  if (error = rollback_remove(held.name, folder_error); error) {
    fail_system(held.name, "its rollback record " + record + " cannot be removed", error);
  }
  if (foreign) {
    warn(held.name, "the rollback record " + record + " keeps " + std::to_string(change.keep) +
                        " bytes, more than the file holds, so it is not this file's: it is "
                        "removed, and the file is left as it is");
  } else if (found == ROLLBACK_WHOLE) {
    warn(held.name, "a run that was interrupted while it changed the file is rolled back from " +
                        record + ": the file is as it was before that run");
  } else {
    warn(held.name, "the rollback record " + record + " was not whole (its run died before it "
                    "changed the file): it is removed, and the file is as it was");
  }
}

// Opens the file (created when missing, if `create`) and takes its lock, until the lock is
// held on the file that the name leads to; then rolls back a run that died during its change.
// `opening` says what the open is for, in the failure of one that fails.
void open_locked(held_file& held, bool create, std::string_view opening) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (const std::error_code error = append_file_open(held.name, held.file, create); error) {
      fail_system(held.name, opening, error);
    }
    if (!held.file.regular) fail(held.name, kNotRegular);
    if (const std::error_code error = append_file_lock(held.file); error) {
      warn(held.name, "cannot be locked (" + error_text(error) +
                          "): runs at the same time may lose stages");
      if (rollback_present(held.name)) {
        warn(held.name, "its rollback record " + rollback_name(held.name) +
                            " is left alone: without the lock it may be a running run's");
      }
      return;
    }
    if (append_file_named(held.file, held.name)) {
      held.locked = true;
      recover(held);
      return;
    }
    append_file_close(held.file);  // removed by a run that failed while this one waited: again
  }
  fail(held.name, "was removed by other runs " + std::to_string(kNameAttempts) +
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

// Writes the record of `change` beside the held file, or says why a run killed now could leave
// part of its change.
void record_change(held_file& held, const tROLLBACK& change) {
  if (!held.locked) return;  // without the lock, a record could be another run's
  const std::error_code error = rollback_write(held.name, change);
  held.recorded = !error;
  if (error) {
    warn(held.name, "its rollback record " + rollback_name(held.name) + " cannot be written (" +
                        error_text(error) + "): a run killed now may leave part of its change");
  }
}

// Puts the held file back as it was before the run, as `change` says; what happened to it,
// for the failure that follows. Where that fails, the record stays for the next run.
std::string undo(held_file& held, const tROLLBACK& change) {
  if (const std::error_code error = restore(held, change); error) {
    if (held.recorded) {
      return "; putting it back failed too (" + error_text(error) +
             "): the next run of tapmem puts it back from " + rollback_name(held.name);
    }
    return "; putting it back failed too (" + error_text(error) + "): " +
           (change.keep == 0 && !change.tail.empty()
                ? "it held " + std::to_string(change.tail.size()) + " bytes before the run"
                : "remove the partial stage behind byte " + std::to_string(change.keep));
  }
  std::error_code folder_error;
  if (held.recorded && !rollback_remove(held.name, folder_error)) held.recorded = false;
  if (!held.file.created || change.keep != 0 || !change.tail.empty()) {
    return "; the file is left as it was before the run";
  }
  if (!held.locked) return "; the file, which this run created, is left empty (it is not locked)";
  if (const std::error_code error = append_file_remove(held.file, held.name); error) {
    return "; the file, which this run created, is left empty: removing it failed (" +
           error_text(error) + ")";
  }
  return "; the file is left as it was before the run";
}

// Runs `change_file`, which changes the held file as `change` says and syncs it; any failure,
// an exception included, puts the file back. Then the record is removed, which makes the change
// final.
template <typename Change>
void change_under_record(held_file& held, const tROLLBACK& change, std::string_view what,
                         Change&& change_file) {
  record_change(held, change);
  std::error_code error;
  try {
    error = change_file();
  } catch (const std::exception& e) {
    fail(held.name, std::string(what) + ": " + e.what() + undo(held, change));
  }
  if (error) fail_system(held.name, what, error, undo(held, change));
  if (!held.recorded) return;
  std::error_code folder_error;
  if (error = rollback_remove(held.name, folder_error); error) {
    // Put back while the lock is held, so that the file and the record that stays agree.
    fail_system(held.name, "its rollback record " + rollback_name(held.name) +
                               " cannot be removed", error, undo(held, change));
  }
  held.recorded = false;
  if (folder_error) {
    warn(held.name, "the change is written and synced, but syncing its folder after the rollback "
                    "record was removed failed (" + error_text(folder_error) + ")");
  }
}

// Closes the held file after its change was made final: a failure is only a warning now.
void close_changed(held_file& held) {
  if (const std::error_code error = append_file_close(held.file); error) {
    warn(held.name, "closing it failed (" + error_text(error) +
                        ") after the change was written and synced");
  }
}

}  // namespace

void mem_write(const std::string& name, std::string_view text, eMEM_WRITE how) {
  std::string storage;
  const std::string_view bytes = platform_text(text, storage);
  held_file held;
  held.name = name;
  open_locked(held, true, "cannot be opened for reading and writing");
  tROLLBACK change;
  std::error_code error = append_file_end(held.file, change.keep);
  if (!error && how == MEM_REPLACE && change.keep > 0) {
    error = append_file_read(held.file, change.tail);
    if (error) fail_system(name, "cannot be read", error, "; it is left as it was");
    change.keep = 0;
  }
  if (error) {
    fail_system(name, "cannot be examined", error,
                held.file.created ? undo(held, tROLLBACK{}) : "; it is left as it was");
  }
  change_under_record(held, change, "writing the stage failed", [&] {
    std::error_code failed;
    if (how == MEM_REPLACE && !change.tail.empty()) failed = append_file_cut(held.file, 0);
    if (!failed) failed = write_lines(held.file, bytes);
    if (!failed) failed = append_file_sync(held.file);
    return failed;
  });
  close_changed(held);
}

void mem_cut(const std::string& name,
             const std::function<std::uint64_t(const std::string& bytes)>& keep) {
  held_file held;
  held.name = name;
  open_locked(held, false, "cannot be opened for reading and writing");
  std::string bytes;
  if (const std::error_code error = append_file_read(held.file, bytes); error) {
    fail_system(name, "cannot be read or cut", error);
  }
  const std::uint64_t size = keep(bytes);
  if (size >= bytes.size()) return;
  const tROLLBACK change{size, bytes.substr(size)};
  change_under_record(held, change, "cannot be read or cut", [&] {
    std::error_code failed = append_file_cut(held.file, size);
    if (!failed) failed = append_file_sync(held.file);
    return failed;
  });
  close_changed(held);
}

void mem_recover(const std::string& name) {
  held_file held;
  held.name = name;
  open_locked(held, false,
              "a run that was interrupted while it changed the file must be rolled back from " +
                  rollback_name(name) + ", but the file cannot be opened for writing");
}
