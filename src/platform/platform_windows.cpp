// The platform unit on Windows.
#include <windows.h>

#include <cerrno>
#include <new>

#include "platform/platform.h"

tAPPEND_FAULTS g_append_faults;

namespace {

// The byte that the lock covers: far beyond any real file, so that the lock, which Windows
// enforces on the bytes it covers, keeps other runs out without blocking a read or a write.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;
constexpr DWORD kLockOffsetLow = 0xfffffffe;

// The errno value of the last Windows error, for the messages that name the system's reason.
int last_errno() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOLCK;
    default:
      return EIO;
  }
}

HANDLE handle_of(const tAPPEND_FILE& file) {
  return reinterpret_cast<HANDLE>(file.handle);
}

// Waits until `h` holds the lock of the far byte, exclusive or shared as `flags` say; 0, or
// the reason the file system refuses it.
int lock_far_byte(HANDLE h, DWORD flags) {
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  return LockFileEx(h, flags, 0, 1, 0, &at) ? 0 : last_errno();  // waits for the holder
}

// Reads the whole file behind `h`, from its first byte, into `bytes`; 0 or the reason.
int read_from_start(HANDLE h, std::string& bytes) {
  bytes.clear();
  char buffer[1 << 16];
  for (std::uint64_t at = 0;;) {
    OVERLAPPED from{};
    from.Offset = static_cast<DWORD>(at);
    from.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(h, buffer, sizeof buffer, &got, &from)) {
      return GetLastError() == ERROR_HANDLE_EOF ? 0 : last_errno();
    }
    if (got == 0) return 0;
    bytes.append(buffer, got);
    at += got;
  }
}

}  // namespace

void platform_setup() {}

int append_file_open(const std::string& name, tAPPEND_FILE& file, bool create) {
  file = {};
  if (g_append_faults.open_error != 0) return g_append_faults.open_error;
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
  for (int attempt = 0; attempt < 8; ++attempt) {
    HANDLE h = CreateFileA(name.c_str(), kAccess, kShare, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      file.handle = reinterpret_cast<std::intptr_t>(h);
      return 0;
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      // A file that a failed run removed stays "delete pending" while others hold it open.
      if (GetLastError() == ERROR_ACCESS_DENIED && attempt + 1 < 8) {
        Sleep(20);
        continue;
      }
      return last_errno();
    }
    if (!create) return ENOENT;
    h = CreateFileA(name.c_str(), kAccess, kShare, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      file = {reinterpret_cast<std::intptr_t>(h), true};
      return 0;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return last_errno();
  }
  return EAGAIN;
}

int append_file_lock(tAPPEND_FILE& file) {
  if (g_append_faults.lock_error != 0) return g_append_faults.lock_error;
  return lock_far_byte(handle_of(file), LOCKFILE_EXCLUSIVE_LOCK);
}

bool append_file_named(const tAPPEND_FILE& file, const std::string& name) {
  const HANDLE h =
      CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION held{}, named{};
  const BOOL known = GetFileInformationByHandle(h, &named);
  CloseHandle(h);
  return known && GetFileInformationByHandle(handle_of(file), &held) &&
         held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
         held.nFileIndexHigh == named.nFileIndexHigh && held.nFileIndexLow == named.nFileIndexLow;
}

int append_file_end(tAPPEND_FILE& file, std::uint64_t& size) {
  LARGE_INTEGER end{}, at{};
  if (!SetFilePointerEx(handle_of(file), at, &end, FILE_END)) return last_errno();
  size = static_cast<std::uint64_t>(end.QuadPart);
  return 0;
}

int append_file_write(tAPPEND_FILE& file, std::string_view bytes) {
  if (g_append_faults.throw_at_write > 0 && --g_append_faults.throw_at_write == 0) {
    throw std::bad_alloc();
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
    if (!WriteFile(handle_of(file), bytes.data(), chunk, &written, nullptr)) return last_errno();
    if (written == 0) return EIO;
    bytes.remove_prefix(written);
  }
  return 0;
}

int append_file_read(tAPPEND_FILE& file, std::string& bytes) {
  return read_from_start(handle_of(file), bytes);
}

int append_file_cut(tAPPEND_FILE& file, std::uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(handle_of(file), at, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_of(file))) {
    return last_errno();
  }
  return 0;
}

int append_file_remove(tAPPEND_FILE& file, const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_errno();
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EPERM;  // never a link
  if (!append_file_named(file, name)) return ENOENT;  // not the file this run holds
  // Removed when the last handle on it closes; other runs that hold it see it gone.
  FILE_DISPOSITION_INFO remove{TRUE};
  if (!SetFileInformationByHandle(handle_of(file), FileDispositionInfo, &remove, sizeof remove)) {
    return last_errno();
  }
  return 0;
}

void append_file_close(tAPPEND_FILE& file) {
  if (file.handle == -1) return;
  CloseHandle(handle_of(file));  // closing the handle releases its lock
  file.handle = -1;
}

int locked_read(const std::string& name, std::string& bytes, int& lock_error) {
  bytes.clear();
  const HANDLE h =
      CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_errno();
  lock_error = lock_far_byte(h, 0);  // shared: waits while a run appends
  const int error = read_from_start(h, bytes);
  CloseHandle(h);  // releases the lock
  return error;
}
