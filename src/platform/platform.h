// What differs between the platforms the tool is built for. Nothing else in the tool asks
// which platform it runs on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Prepares the process once at start-up: where the platform would kill a process that reaches
// the file-size limit, the write fails instead, so the run can report it and undo its stage.
void platform_setup();

// An exclusive lock on a file, taken through a handle of its own: every run that appends to
// coef.mem holds it from taking the file's end to its last write, so that runs at the same
// time append one after the other. Advisory on POSIX (flock of the whole file); on Windows a
// LockFileEx of one byte far beyond the end, which blocks no read or write.
struct tFILE_LOCK {
  std::intptr_t handle = -1;  // the descriptor or handle holding the lock; -1 when none is held
};

// Waits until this process holds the exclusive lock of the existing file `name`. Holds none
// (and returns at once) when the file cannot be opened or its file system has no locks: the
// caller then goes on without, as a single run would.
tFILE_LOCK file_lock_take(const std::string& name);

// True when `name` still names the file that `lock` holds; false when another run removed or
// replaced it while this one waited. Without a lock, true when something stands at `name`.
bool file_lock_names(const tFILE_LOCK& lock, const std::string& name);

// Releases the lock, if one is held.
void file_lock_release(tFILE_LOCK& lock);
