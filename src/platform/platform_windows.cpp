// The platform unit on Windows.
#include <windows.h>

#include "platform/platform.h"

namespace {

// The byte that the lock covers: far beyond any real file, so that the lock, which Windows
// enforces on the bytes it covers, keeps other runs out without blocking a read or a write.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;
constexpr DWORD kLockOffsetLow = 0xfffffffe;

}  // namespace

void platform_setup() {}

tFILE_LOCK file_lock_take(const std::string& name) {
  tFILE_LOCK lock;
  const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lock;
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {  // waits while another run holds it
    CloseHandle(h);  // a file system without locks: the run goes on without
    return lock;
  }
  lock.handle = reinterpret_cast<std::intptr_t>(h);
  return lock;
}

bool file_lock_names(const tFILE_LOCK& lock, const std::string& name) {
  const HANDLE h =
      CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION held{}, named{};
  const BOOL known = GetFileInformationByHandle(h, &named);
  CloseHandle(h);
  if (lock.handle == -1 ||
      !GetFileInformationByHandle(reinterpret_cast<HANDLE>(lock.handle), &held)) {
    return true;
  }
  return !known ||
         (held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
          held.nFileIndexHigh == named.nFileIndexHigh && held.nFileIndexLow == named.nFileIndexLow);
}

void file_lock_release(tFILE_LOCK& lock) {
  if (lock.handle == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(lock.handle));  // closing the handle releases its lock
  lock.handle = -1;
}
