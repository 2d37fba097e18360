// What differs between the platforms the tool is built for. Nothing else in the tool asks
// which platform it runs on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Whether this is the Windows build, for what must differ (the tests' expected reasons).
// The line end written to the tool's files: CR LF on Windows, LF elsewhere. Reading never
// depends on it: a CR directly before the LF belongs to the line end on every platform.
#ifdef _WIN32
inline constexpr bool kOnWindows = true;
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr bool kOnWindows = false;
inline constexpr std::string_view kLineEnd = "\n";
#endif

// The arguments of the command line, the program's name first, as UTF-8 on every platform
// (Windows passes main the ANSI code page, which cannot hold every name).
std::vector<std::string> program_arguments(int argc, char** argv);

// Forgets the errors of earlier calls, before an open through a stream whose failure
// open_error then tells.
void clear_open_error();

// The reason the last open of the file `name` through a stream (the C library) failed: errno on
// POSIX; on Windows the system's own error, with the hint of open errors.
std::error_code open_error(const std::string& name);

// Prepares the process once at start-up: where the platform would kill a process that reaches
// the file-size limit, the write fails instead, so the run can report it and undo its stage.
void platform_setup();

// coef.mem as one run appends to it: one handle, open for reading and writing, that also
// holds the run's exclusive lock, so that runs at the same time append one after the other.
// POSIX: flock on this writing descriptor (an exclusive lock that NFS grants only to a
// descriptor open for writing); Windows: LockFileEx on this handle, of one byte far beyond the
// end, which blocks no read or write. The functions give the system's error, none on success:
// errno values on POSIX; on Windows the errno value where one says the same (a missing file,
// access denied, a full disk), else the Windows error, worded by the system.
struct tAPPEND_FILE {
  std::intptr_t handle = -1;  // the descriptor or handle; -1 when not open
  bool created = false;       // this open created the file
  bool regular = true;        // a regular file, not a FIFO or a device
};

// Opens the file `name` for reading and writing, creating it when missing and `create` (never
// emptying one; a file that another process creates meanwhile is opened); a link to an
// existing file is opened through. A symbolic link that leads nowhere is not created through:
// ENOENT. Where the system has it (POSIX), every write goes to the end of the file even where
// another process wrote meanwhile (a file system without locks). The open never waits (not
// even on a FIFO); `file.regular` tells whether it is a regular file, which the caller checks
// before any read or write.
std::error_code append_file_open(const std::string& name, tAPPEND_FILE& file, bool create = true);

// Waits until this handle holds the exclusive lock of its file. Not 0 when the file system
// has no locks: the caller goes on without.
std::error_code append_file_lock(tAPPEND_FILE& file);

// True when `name` still leads to the file that `file` holds (another run may have removed
// the file while this one waited for its lock).
bool append_file_named(const tAPPEND_FILE& file, const std::string& name);

// Moves the handle to the end of the file, where the writes land, and gives the file's size.
std::error_code append_file_end(tAPPEND_FILE& file, std::uint64_t& size);

// Writes all of `bytes` where the handle stands, and moves it behind them.
std::error_code append_file_write(tAPPEND_FILE& file, std::string_view bytes);

// Reads the whole file, from its first byte, into `bytes`.
std::error_code append_file_read(tAPPEND_FILE& file, std::string& bytes);

// Cuts the file back to `size` bytes (the handle then stands at its end).
std::error_code append_file_cut(tAPPEND_FILE& file, std::uint64_t size);

// Removes the file that `file` holds, which must still be named `name`; a symbolic link is
// never removed. Called only under the lock, for a file that this run created.
std::error_code append_file_remove(tAPPEND_FILE& file, const std::string& name);

// Writes what the file holds through to the disk.
std::error_code append_file_sync(tAPPEND_FILE& file);

// Closes the file, which releases its lock; where the system reports a delayed write error, it
// is given here. Closing a file that is not open gives none.
std::error_code append_file_close(tAPPEND_FILE& file);

// A file opened for reading only, read from its start to its end.
struct tREAD_FILE {
  std::intptr_t handle = -1;  // the descriptor or handle; -1 when not open
  bool regular = true;        // a regular file, not a FIFO or a device
  bool folder = false;        // a folder (which POSIX opens for reading)
};

// Opens `name` for reading without waiting (not even on a FIFO); `file.regular` tells whether
// it is a regular file, which the caller checks before any read.
std::error_code read_file_open(const std::string& name, tREAD_FILE& file);

// Waits until the file holds a shared lock, the one that excludes a run's exclusive lock, so
// that a change under way is seen whole or not at all. An error when the file system has no
// locks: the caller goes on without.
std::error_code read_file_lock(tREAD_FILE& file);

// Reads the next bytes of the file, up to `size`, into `buffer`; `got` is 0 at its end.
std::error_code read_file_next(tREAD_FILE& file, char* buffer, std::size_t size,
                               std::size_t& got);

// Closes the file, which releases its lock.
void read_file_close(tREAD_FILE& file);

// A new file that one run writes alone: the scratch file of an output.
struct tNEW_FILE {
  std::intptr_t handle = -1;  // the descriptor or handle; -1 when not open
};

// Creates `name`, which must not exist yet (a name that is taken gives "file exists"), and
// opens it for writing.
std::error_code new_file_create(const std::string& name, tNEW_FILE& file);

// Writes all of `bytes` to the new file.
std::error_code new_file_write(tNEW_FILE& file, std::string_view bytes);

// Writes what the new file holds through to the disk.
std::error_code new_file_sync(tNEW_FILE& file);

// Closes the new file; where the system reports a delayed write error, it is given here.
std::error_code new_file_close(tNEW_FILE& file);

// Writes the folder that holds `file` through to the disk, so that a file created or removed
// there stays so after a crash (POSIX); nothing to do on Windows.
std::error_code folder_sync(const std::string& file);

// Puts the file `from` in the place of `to`, replacing what `to` was, in one step.
std::error_code file_rename_over(const std::string& from, const std::string& to);

// Removes the file `name`.
std::error_code file_remove(const std::string& name);

// Which file a name leads to, through links and any spelling of its path. A name that leads to
// no file yet is known by its folder and its last part.
struct tFILE_ID {
  bool known = false;   // the name, or its folder, could be examined
  bool exists = false;  // a file (or folder) is there; else the ids are its folder's
  std::uint64_t device = 0, index = 0;  // POSIX: st_dev, st_ino; Windows: volume serial, file index
  std::string leaf;     // the last part of the name, where nothing is there yet
};

// The identity of the file `name` leads to.
tFILE_ID file_id(const std::string& name);

// True when both identities are known and are the same file: the same device and index; or,
// for names that lead to nothing yet, the same folder and the same last part (in any letter
// case on Windows, whose names ignore it).
inline bool same_file(const tFILE_ID& a, const tFILE_ID& b) {
  return a.known && b.known && a.exists == b.exists && a.device == b.device &&
         a.index == b.index && a.leaf == b.leaf;
}

// A number that differs between processes and between calls, for names nobody else takes.
std::uint64_t unique_number();

// On a terminal, waits for one key, without Enter: the terminal's line mode and echo are off
// for that one read, which takes all the bytes the key sent (an arrow key sends several), and
// are restored on every way out, Ctrl-C included. False, at once, where standard input is no
// terminal.
bool terminal_key_wait();

// Faults that the tests inject where they cannot make them real: each, when not 0, is the
// errno value that every such call gives (open, lock), or after how many writes a write
// throws std::bad_alloc (an allocation failure while a line is built).
struct tAPPEND_FAULTS {
  int open_error = 0;
  int lock_error = 0;
  int throw_at_write = 0;
};
extern tAPPEND_FAULTS g_append_faults;
