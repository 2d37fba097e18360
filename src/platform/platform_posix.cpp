// The platform unit on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <new>

#include "platform/platform.h"

tAPPEND_FAULTS g_append_faults;

namespace {

// Waits until `fd` holds the flock `operation`; 0, or the reason the file system refuses it.
int flock_waiting(int fd, int operation) {
  int taken = -1;
  do {
    taken = flock(fd, operation);  // waits while another run holds a lock in the way
  } while (taken != 0 && errno == EINTR);
  return taken == 0 ? 0 : errno;
}

// Reads the whole file behind `fd`, from its first byte, into `bytes`; 0 or the reason.
int read_from_start(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    bytes.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

}  // namespace

void platform_setup() {
  std::signal(SIGXFSZ, SIG_IGN);
}

int append_file_open(const std::string& name, tAPPEND_FILE& file, bool create) {
  file = {};
  if (g_append_faults.open_error != 0) return g_append_faults.open_error;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open(name.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
      file.handle = fd;
      return 0;
    }
    if (errno != ENOENT || !create) return errno;
    struct stat link {};
    if (lstat(name.c_str(), &link) == 0) {
      if (S_ISLNK(link.st_mode)) return ENOENT;  // a link to nowhere: not created through
      continue;                                  // created meanwhile: open it
    }
    fd = open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file = {fd, true};
      return 0;
    }
    if (errno != EEXIST) return errno;  // else another run created it just now: open that
  }
  return EAGAIN;
}

int append_file_lock(tAPPEND_FILE& file) {
  if (g_append_faults.lock_error != 0) return g_append_faults.lock_error;
  return flock_waiting(static_cast<int>(file.handle), LOCK_EX);
}

bool append_file_named(const tAPPEND_FILE& file, const std::string& name) {
  struct stat held {}, named{};
  if (fstat(static_cast<int>(file.handle), &held) != 0 || stat(name.c_str(), &named) != 0) {
    return false;
  }
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

int append_file_end(tAPPEND_FILE& file, std::uint64_t& size) {
  const off_t end = lseek(static_cast<int>(file.handle), 0, SEEK_END);
  if (end < 0) return errno;
  size = static_cast<std::uint64_t>(end);
  return 0;
}

int append_file_write(tAPPEND_FILE& file, std::string_view bytes) {
  if (g_append_faults.throw_at_write > 0 && --g_append_faults.throw_at_write == 0) {
    throw std::bad_alloc();
  }
  const int fd = static_cast<int>(file.handle);
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int append_file_read(tAPPEND_FILE& file, std::string& bytes) {
  return read_from_start(static_cast<int>(file.handle), bytes);
}

int append_file_cut(tAPPEND_FILE& file, std::uint64_t size) {
  return ftruncate(static_cast<int>(file.handle), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int append_file_remove(tAPPEND_FILE& file, const std::string& name) {
  struct stat link {};
  if (lstat(name.c_str(), &link) != 0) return errno;
  if (S_ISLNK(link.st_mode)) return EPERM;  // never a link, dangling or not
  if (!append_file_named(file, name)) return ENOENT;  // not the file this run holds
  return unlink(name.c_str()) == 0 ? 0 : errno;
}

void append_file_close(tAPPEND_FILE& file) {
  if (file.handle < 0) return;
  close(static_cast<int>(file.handle));  // closing the descriptor releases its lock
  file.handle = -1;
}

int locked_read(const std::string& name, std::string& bytes, int& lock_error) {
  bytes.clear();
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  lock_error = flock_waiting(fd, LOCK_SH);  // waits while a run appends
  const int error = read_from_start(fd, bytes);
  close(fd);  // releases the lock
  return error;
}
