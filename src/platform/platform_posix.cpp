// The platform unit on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <new>

#include "platform/platform.h"

tAPPEND_FAULTS g_append_faults;

namespace {

// The error that errno holds now.
std::error_code last_error() {
  return {errno, std::generic_category()};
}

// The errno value `value` as an error.
std::error_code errno_error(int value) {
  return {value, std::generic_category()};
}

// Waits until `fd` holds the flock `operation`; none, or the reason the file system refuses it.
std::error_code flock_waiting(int fd, int operation) {
  int taken = -1;
  do {
    taken = flock(fd, operation);  // waits while another run holds a lock in the way
  } while (taken != 0 && errno == EINTR);
  return taken == 0 ? std::error_code() : last_error();
}

// Reads the whole file behind `fd`, from its first byte, into `bytes`.
std::error_code read_from_start(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return last_error();
    if (got == 0) return {};
    bytes.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

// Opens `name` with `flags` and O_NONBLOCK, so that a FIFO does not make the open wait; then
// tells whether it is a regular file or a folder, and clears O_NONBLOCK again.
int open_no_wait(const char* name, int flags, mode_t mode, bool& regular, bool* folder = nullptr) {
  const int fd = open(name, flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return fd;
  struct stat st {};
  const bool known = fstat(fd, &st) == 0;
  regular = known && S_ISREG(st.st_mode);
  if (folder != nullptr) *folder = known && S_ISDIR(st.st_mode);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The terminal's settings while a pause has changed them; restored by the signal that ends it.
termios g_terminal{};

// Puts the terminal back and ends the process as the signal `sig` would have.
void restore_terminal_and_end(int sig) {
  tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);  // async-signal-safe
  std::signal(sig, SIG_DFL);
  raise(sig);
}

// Writes all of `bytes` to `fd` where it stands.
std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return last_error();
    if (written == 0) return errno_error(EIO);  // a write that takes nothing would loop forever
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Writes what the file behind `handle` holds through to the disk.
std::error_code sync_handle(std::intptr_t handle) {
  return fsync(static_cast<int>(handle)) == 0 ? std::error_code() : last_error();
}

// Closes the descriptor `handle` once (it is gone whatever close says, on Linux even after
// EINTR: never closed twice) and marks it closed; a delayed write error is given here.
std::error_code close_handle(std::intptr_t& handle) {
  if (handle < 0) return {};
  const int fd = static_cast<int>(handle);
  handle = -1;
  return close(fd) == 0 ? std::error_code() : last_error();
}

}  // namespace

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void clear_open_error() {
  errno = 0;
}

std::error_code open_error(const std::string&) {
  return last_error();
}

void platform_setup() {
  std::signal(SIGXFSZ, SIG_IGN);
}

std::error_code append_file_open(const std::string& name, tAPPEND_FILE& file, bool create) {
  file = {};
  if (g_append_faults.open_error != 0) return errno_error(g_append_faults.open_error);
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open_no_wait(name.c_str(), O_RDWR | O_APPEND, 0, file.regular);
    if (fd >= 0) {
      file.handle = fd;
      return {};
    }
    if (errno != ENOENT || !create) return last_error();
    struct stat link {};
    if (lstat(name.c_str(), &link) == 0) {
      if (S_ISLNK(link.st_mode)) return errno_error(ENOENT);  // a link to nowhere: not created through
      continue;                                               // created meanwhile: open it
    }
    fd = open_no_wait(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL, 0666, file.regular);
    if (fd >= 0) {
      file.handle = fd;
      file.created = true;
      return {};
    }
    if (errno != EEXIST) return last_error();  // else another run created it just now: open that
  }
  return errno_error(EAGAIN);
}

std::error_code append_file_lock(tAPPEND_FILE& file) {
  if (g_append_faults.lock_error != 0) return errno_error(g_append_faults.lock_error);
  return flock_waiting(static_cast<int>(file.handle), LOCK_EX);
}

bool append_file_named(const tAPPEND_FILE& file, const std::string& name) {
  struct stat held {}, named{};
  if (fstat(static_cast<int>(file.handle), &held) != 0 || stat(name.c_str(), &named) != 0) {
    return false;
  }
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::error_code append_file_end(tAPPEND_FILE& file, std::uint64_t& size) {
  const off_t end = lseek(static_cast<int>(file.handle), 0, SEEK_END);
  if (end < 0) return last_error();
  size = static_cast<std::uint64_t>(end);
  return {};
}

std::error_code append_file_write(tAPPEND_FILE& file, std::string_view bytes) {
  if (g_append_faults.throw_at_write > 0 && --g_append_faults.throw_at_write == 0) {
    throw std::bad_alloc();
  }
  return write_all(static_cast<int>(file.handle), bytes);
}

std::error_code append_file_read(tAPPEND_FILE& file, std::string& bytes) {
  return read_from_start(static_cast<int>(file.handle), bytes);
}

std::error_code append_file_cut(tAPPEND_FILE& file, std::uint64_t size) {
  if (ftruncate(static_cast<int>(file.handle), static_cast<off_t>(size)) != 0) return last_error();
  return {};
}

std::error_code append_file_remove(tAPPEND_FILE& file, const std::string& name) {
  struct stat link {};
  if (lstat(name.c_str(), &link) != 0) return last_error();
  if (S_ISLNK(link.st_mode)) return errno_error(EPERM);  // never a link, dangling or not
  if (!append_file_named(file, name)) return errno_error(ENOENT);  // not the file this run holds
  return unlink(name.c_str()) == 0 ? std::error_code() : last_error();
}

std::error_code append_file_sync(tAPPEND_FILE& file) {
  return sync_handle(file.handle);
}

std::error_code append_file_close(tAPPEND_FILE& file) {
  return close_handle(file.handle);  // releases its lock
}

std::error_code read_file_open(const std::string& name, tREAD_FILE& file) {
  file = {};
  const int fd = open_no_wait(name.c_str(), O_RDONLY, 0, file.regular, &file.folder);
  if (fd < 0) return last_error();
  file.handle = fd;
  return {};
}

std::error_code read_file_lock(tREAD_FILE& file) {
  return flock_waiting(static_cast<int>(file.handle), LOCK_SH);  // waits while a run writes
}

std::error_code read_file_next(tREAD_FILE& file, char* buffer, std::size_t size,
                               std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = read(static_cast<int>(file.handle), buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return last_error();
    got = static_cast<std::size_t>(n);
    return {};
  }
}

void read_file_close(tREAD_FILE& file) {
  if (file.handle < 0) return;
  close(static_cast<int>(file.handle));  // releases the lock; nothing was written
  file.handle = -1;
}

std::error_code new_file_create(const std::string& name, tNEW_FILE& file) {
  file = {};
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return last_error();
  file.handle = fd;
  return {};
}

std::error_code new_file_write(tNEW_FILE& file, std::string_view bytes) {
  return write_all(static_cast<int>(file.handle), bytes);
}

std::error_code new_file_sync(tNEW_FILE& file) {
  return sync_handle(file.handle);
}

std::error_code folder_sync(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return last_error();
  const std::error_code error = fsync(fd) == 0 ? std::error_code() : last_error();
  close(fd);
  return error;
}

std::error_code new_file_close(tNEW_FILE& file) {
  return close_handle(file.handle);
}

std::error_code file_rename_over(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : last_error();
}

std::error_code file_remove(const std::string& name) {
  return unlink(name.c_str()) == 0 ? std::error_code() : last_error();
}

tFILE_ID file_id(const std::string& name) {
  tFILE_ID id;
  struct stat st {};
  if (stat(name.c_str(), &st) == 0) {
    id = {true, true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), {}};
    return id;
  }
  if (errno != ENOENT) return id;
  const std::filesystem::path path(name);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  if (stat(folder.c_str(), &st) != 0) return id;
  id = {true, false, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
        path.filename().string()};
  return id;
}

bool terminal_key_wait() {
  termios saved{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  g_terminal = saved;
  termios one_key = saved;
  one_key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  one_key.c_cc[VMIN] = 1;
  one_key.c_cc[VTIME] = 0;
  // The signals that end the process while it waits put the terminal back first.
  constexpr int kEnding[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
  struct sigaction restore {}, before[4]{};
  restore.sa_handler = restore_terminal_and_end;
  sigemptyset(&restore.sa_mask);
  for (int k = 0; k < 4; ++k) sigaction(kEnding[k], &restore, &before[k]);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &one_key) == 0) {
    char keys[64];  // every byte that one key sends at once
    while (read(STDIN_FILENO, keys, sizeof keys) < 0 && errno == EINTR) {
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  for (int k = 0; k < 4; ++k) sigaction(kEnding[k], &before[k], nullptr);
  return true;
}

std::uint64_t unique_number() {
  static std::uint64_t calls = 0;
  const auto now = static_cast<std::uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  return now ^ (static_cast<std::uint64_t>(getpid()) << 40) ^ (++calls * 0x9e3779b97f4a7c15u);
}
