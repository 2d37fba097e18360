// The platform unit on Windows.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include <cerrno>
#include <new>
#include <string>

#include "platform/platform.h"

tAPPEND_FAULTS g_append_faults;

namespace {

// The byte that the lock covers: far beyond any real file, so that the lock, which Windows
// enforces on the bytes it covers, keeps other runs out without blocking a read or a write.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;
constexpr DWORD kLockOffsetLow = 0xfffffffe;

// Every access shared with other programs that hold the file: reading, writing, deleting.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The name `utf8` as Windows takes it: UTF-16.
std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

// `text` (UTF-16) as UTF-8.
std::string narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// What a hint adds to the system's words, where they mislead.
enum eHINT : int { HINT_NONE = 0, HINT_FOLDER = 1, HINT_READ_ONLY = 2 };
constexpr int kHintShift = 24;  // Win32 error codes stay below 2^24

// Windows errors as the system words them, without the full stop and line end it puts after,
// and a hint where the words mislead; compared with std::errc where one says the same.
class windows_category : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  std::string message(int value) const override {
    const auto code = static_cast<DWORD>(value & ((1 << kHintShift) - 1));
    wchar_t* text = nullptr;
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = size > 0 && text != nullptr ? narrow(std::wstring(text, size)) : std::string();
    LocalFree(text);
    while (!words.empty() && (words.back() == '\r' || words.back() == '\n' ||
                              words.back() == ' ' || words.back() == '.')) {
      words.pop_back();
    }
    if (words.empty()) words = "Windows error " + std::to_string(code);
    const int hint = value >> kHintShift;
    if (hint == HINT_FOLDER) words += " (it is a folder)";
    if (hint == HINT_READ_ONLY) words += " (it is read-only)";
    return words;
  }
  std::error_condition default_error_condition(int value) const noexcept override {
    switch (static_cast<DWORD>(value & ((1 << kHintShift) - 1))) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        return std::errc::no_such_file_or_directory;
      case ERROR_FILE_EXISTS:
      case ERROR_ALREADY_EXISTS:
        return std::errc::file_exists;
      case ERROR_ACCESS_DENIED:
        return std::errc::permission_denied;
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL:
        return std::errc::no_space_on_device;
      default:
        return {value, *this};
    }
  }
};

// The error `code` (a GetLastError value) in the system's words, with `hint` after them.
std::error_code windows_error(DWORD code, int hint = HINT_NONE) {
  static const windows_category category;
  if (code == ERROR_SUCCESS) code = ERROR_GEN_FAILURE;  // a call that failed without saying why
  return {static_cast<int>(code) | (hint << kHintShift), category};
}

// The error `code` of an open of `name`, with a hint where the name is a folder, or a
// read-only file, which the words "Access denied" leave unsaid.
std::error_code open_failure(const std::string& name, DWORD code) {
  const DWORD attributes = GetFileAttributesW(wide(name).c_str());
  int hint = HINT_NONE;
  if (attributes != INVALID_FILE_ATTRIBUTES && code == ERROR_ACCESS_DENIED) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      hint = HINT_FOLDER;
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      hint = HINT_READ_ONLY;
    }
  }
  return windows_error(code, hint);
}

// The last Windows error of this thread.
std::error_code last_error() {
  return windows_error(GetLastError());
}

// The errno value `value` as an error.
std::error_code errno_error(int value) {
  return {value, std::generic_category()};
}

// A file name that Windows takes for a device: it opens the device and creates no file.
class device_name_category : public std::error_category {
 public:
  const char* name() const noexcept override { return "device name"; }
  std::string message(int) const override {
    return "the name is reserved for a Windows device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 "
           "to LPT9)";
  }
};

// True when the last part of `path` names a device: one of the reserved names, in any case,
// alone or before a dot ("nul.h", "CON.mif").
bool names_device(const std::string& path) {
  const std::size_t start = path.find_last_of("\\/:") + 1;  // npos + 1 is 0
  std::string stem = path.substr(start, path.find('.', start) - start);
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
      stem == "CONOUT$") {
    return true;
  }
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// The error of a file name that names a device.
std::error_code device_name_error() {
  static const device_name_category category;
  return {1, category};
}

HANDLE handle_of(const tAPPEND_FILE& file) {
  return reinterpret_cast<HANDLE>(file.handle);
}

// Waits until `h` holds the lock of the far byte, exclusive or shared as `flags` say; none, or
// the reason the file system refuses it (one without locks: "No locks available").
std::error_code lock_far_byte(HANDLE h, DWORD flags) {
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(h, flags, 0, 1, 0, &at)) return {};  // waits for the holder
  return last_error();
}

// Writes all of `bytes` to `h` where it stands.
std::error_code write_all(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
    if (!WriteFile(h, bytes.data(), chunk, &written, nullptr)) return last_error();
    if (written == 0) return errno_error(EIO);  // a write that takes nothing would loop forever
    bytes.remove_prefix(written);
  }
  return {};
}

// Reads the whole file behind `h`, from its first byte, into `bytes`.
std::error_code read_from_start(HANDLE h, std::string& bytes) {
  bytes.clear();
  char buffer[1 << 16];
  for (std::uint64_t at = 0;;) {
    OVERLAPPED from{};
    from.Offset = static_cast<DWORD>(at);
    from.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(h, buffer, sizeof buffer, &got, &from)) {
      return GetLastError() == ERROR_HANDLE_EOF ? std::error_code() : last_error();
    }
    if (got == 0) return {};
    bytes.append(buffer, got);
    at += got;
  }
}

// Writes what the file behind `handle` holds through to the disk.
std::error_code sync_handle(std::intptr_t handle) {
  return FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) ? std::error_code() : last_error();
}

// Closes `handle` once and marks it closed; a delayed write error is given here.
std::error_code close_handle(std::intptr_t& handle) {
  if (handle == -1) return {};
  const HANDLE h = reinterpret_cast<HANDLE>(handle);
  handle = -1;
  return CloseHandle(h) ? std::error_code() : last_error();
}

}  // namespace

std::vector<std::string> program_arguments(int, char**) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(narrow(words[i]));
  LocalFree(words);
  return args;
}

void clear_open_error() {
  errno = 0;
  _doserrno = 0;
}

std::error_code open_error(const std::string& name) {
  // The C library keeps the system's error of its last call beside errno.
  const unsigned long code = _doserrno;
  if (code == 0) return errno_error(errno);
  return open_failure(name, static_cast<DWORD>(code));
}

void platform_setup() {}

std::error_code append_file_open(const std::string& name, tAPPEND_FILE& file, bool create) {
  file = {};
  if (g_append_faults.open_error != 0) return errno_error(g_append_faults.open_error);
  // Reading, writing and deleting are shared with other programs: the lock decides who writes.
  // Delete access only on a file this run creates, which it may have to remove again.
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
  const std::wstring path = wide(name);
  for (int attempt = 0; attempt < 8; ++attempt) {
    HANDLE h = CreateFileW(path.c_str(), kAccess, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      file.handle = reinterpret_cast<std::intptr_t>(h);
      file.regular = GetFileType(h) == FILE_TYPE_DISK;
      return {};
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      // A file that a failed run removed stays "delete pending" while others hold it open.
      const DWORD code = GetLastError();
      const DWORD attributes = GetFileAttributesW(path.c_str());
      const bool plain_file = attributes != INVALID_FILE_ATTRIBUTES &&
                              (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
      if (code == ERROR_ACCESS_DENIED && (plain_file || attributes == INVALID_FILE_ATTRIBUTES) &&
          attempt + 1 < 8) {
        Sleep(20);
        continue;
      }
      return open_failure(name, code);
    }
    if (!create) return windows_error(ERROR_FILE_NOT_FOUND);
    h = CreateFileW(path.c_str(), kAccess | DELETE, kShareAll, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      file.handle = reinterpret_cast<std::intptr_t>(h);
      file.created = true;
      file.regular = GetFileType(h) == FILE_TYPE_DISK;
      return {};
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return open_failure(name, GetLastError());
  }
  return windows_error(ERROR_SHARING_VIOLATION);
}

std::error_code append_file_lock(tAPPEND_FILE& file) {
  if (g_append_faults.lock_error != 0) return errno_error(g_append_faults.lock_error);
  return lock_far_byte(handle_of(file), LOCKFILE_EXCLUSIVE_LOCK);
}

bool append_file_named(const tAPPEND_FILE& file, const std::string& name) {
  const HANDLE h =
      CreateFileW(wide(name).c_str(), 0, kShareAll, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION held{}, named{};
  const BOOL known = GetFileInformationByHandle(h, &named);
  CloseHandle(h);
  return known && GetFileInformationByHandle(handle_of(file), &held) &&
         held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
         held.nFileIndexHigh == named.nFileIndexHigh && held.nFileIndexLow == named.nFileIndexLow;
}

std::error_code append_file_end(tAPPEND_FILE& file, std::uint64_t& size) {
  LARGE_INTEGER end{}, at{};
  if (!SetFilePointerEx(handle_of(file), at, &end, FILE_END)) return last_error();
  size = static_cast<std::uint64_t>(end.QuadPart);
  return {};
}

std::error_code append_file_write(tAPPEND_FILE& file, std::string_view bytes) {
  if (g_append_faults.throw_at_write > 0 && --g_append_faults.throw_at_write == 0) {
    throw std::bad_alloc();
  }
  return write_all(handle_of(file), bytes);
}

std::error_code append_file_read(tAPPEND_FILE& file, std::string& bytes) {
  return read_from_start(handle_of(file), bytes);
}

std::error_code append_file_cut(tAPPEND_FILE& file, std::uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(handle_of(file), at, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_of(file))) {
    return last_error();
  }
  return {};
}

std::error_code append_file_remove(tAPPEND_FILE& file, const std::string& name) {
  const DWORD attributes = GetFileAttributesW(wide(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return errno_error(EPERM);  // never a link
  if (!append_file_named(file, name)) return errno_error(ENOENT);  // not the file this run holds
  // Removed when the last handle on it closes; other runs that hold it see it gone.
  FILE_DISPOSITION_INFO remove{TRUE};
  if (!SetFileInformationByHandle(handle_of(file), FileDispositionInfo, &remove, sizeof remove)) {
    return last_error();
  }
  return {};
}

std::error_code append_file_sync(tAPPEND_FILE& file) {
  return sync_handle(file.handle);
}

std::error_code append_file_close(tAPPEND_FILE& file) {
  return close_handle(file.handle);  // releases its lock
}

std::error_code read_file_open(const std::string& name, tREAD_FILE& file) {
  file = {};
  const HANDLE h = CreateFileW(wide(name).c_str(), GENERIC_READ,
                               kShareAll, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return open_failure(name, GetLastError());
  file.handle = reinterpret_cast<std::intptr_t>(h);
  file.regular = GetFileType(h) == FILE_TYPE_DISK;
  return {};
}

std::error_code read_file_lock(tREAD_FILE& file) {
  return lock_far_byte(reinterpret_cast<HANDLE>(file.handle), 0);  // shared: waits for a writer
}

std::error_code read_file_next(tREAD_FILE& file, char* buffer, std::size_t size,
                               std::size_t& got) {
  got = 0;
  DWORD n = 0;
  const auto chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
  if (!ReadFile(reinterpret_cast<HANDLE>(file.handle), buffer, chunk, &n, nullptr)) {
    return GetLastError() == ERROR_HANDLE_EOF ? std::error_code() : last_error();
  }
  got = n;
  return {};
}

void read_file_close(tREAD_FILE& file) {
  if (file.handle == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(file.handle));  // releases the lock; nothing was written
  file.handle = -1;
}

std::error_code new_file_create(const std::string& name, tNEW_FILE& file) {
  file = {};
  if (names_device(name)) return device_name_error();
  const HANDLE h = CreateFileW(wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_error();
  if (GetFileType(h) != FILE_TYPE_DISK) {  // a device by a name of another form
    CloseHandle(h);
    return device_name_error();
  }
  file.handle = reinterpret_cast<std::intptr_t>(h);
  return {};
}

std::error_code new_file_write(tNEW_FILE& file, std::string_view bytes) {
  return write_all(reinterpret_cast<HANDLE>(file.handle), bytes);
}

std::error_code new_file_sync(tNEW_FILE& file) {
  return sync_handle(file.handle);
}

std::error_code folder_sync(const std::string&) {
  return {};  // NTFS keeps its folders in its own journal
}

std::error_code new_file_close(tNEW_FILE& file) {
  return close_handle(file.handle);
}

std::error_code file_rename_over(const std::string& from, const std::string& to) {
  if (names_device(to)) return device_name_error();
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
  return open_failure(to, GetLastError());
}

std::error_code file_remove(const std::string& name) {
  return DeleteFileW(wide(name).c_str()) ? std::error_code() : last_error();
}

namespace {

// The console's input mode while a pause has changed it; restored by a Ctrl-C that ends it.
HANDLE g_console = nullptr;
DWORD g_console_mode = 0;

BOOL WINAPI restore_console(DWORD) {
  SetConsoleMode(g_console, g_console_mode);
  return FALSE;  // the next handler ends the process as usual
}

// The identity of the file or folder `name`, opened for no access at all.
bool handle_id(const std::string& name, tFILE_ID& id) {
  const HANDLE h = CreateFileW(wide(name).c_str(), 0,
                               kShareAll, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!known) return false;
  id.known = true;
  id.device = info.dwVolumeSerialNumber;
  id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace

tFILE_ID file_id(const std::string& name) {
  tFILE_ID id;
  if (handle_id(name, id)) {
    id.exists = true;
    return id;
  }
  const DWORD why = GetLastError();
  if (why != ERROR_FILE_NOT_FOUND) return id;  // a name that leads nowhere known
  const std::size_t cut = name.find_last_of("\\/:");
  const std::string folder = cut == std::string::npos ? "." : name.substr(0, cut + 1);
  if (!handle_id(folder, id)) return id;
  id.leaf = name.substr(cut == std::string::npos ? 0 : cut + 1);
  for (char& c : id.leaf) {  // names ignore the case of their ASCII letters
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return id;
}

bool terminal_key_wait() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) return false;
  g_console = in;
  g_console_mode = mode;
  SetConsoleCtrlHandler(restore_console, TRUE);
  if (SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT))) {
    INPUT_RECORD event{};
    DWORD got = 0;
    while (ReadConsoleInputA(in, &event, 1, &got) && got == 1) {
      if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown) break;
    }
    SetConsoleMode(in, mode);
  }
  SetConsoleCtrlHandler(restore_console, FALSE);
  return true;
}

std::uint64_t unique_number() {
  static std::uint64_t calls = 0;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<std::uint64_t>(now.QuadPart) ^
         (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40) ^
         (++calls * 0x9e3779b97f4a7c15u);
}
