// The platform unit on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/platform.h"

void platform_setup() {
  std::signal(SIGXFSZ, SIG_IGN);
}

tFILE_LOCK file_lock_take(const std::string& name) {
  tFILE_LOCK lock;
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return lock;
  int taken = -1;
  do {
    taken = flock(fd, LOCK_EX);  // waits while another run holds it
  } while (taken != 0 && errno == EINTR);
  if (taken != 0) {  // a file system without locks: the run goes on without
    close(fd);
    return lock;
  }
  lock.handle = fd;
  return lock;
}

bool file_lock_names(const tFILE_LOCK& lock, const std::string& name) {
  struct stat held {
  }, named{};
  if (stat(name.c_str(), &named) != 0) return false;
  if (lock.handle < 0 || fstat(static_cast<int>(lock.handle), &held) != 0) return true;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void file_lock_release(tFILE_LOCK& lock) {
  if (lock.handle < 0) return;
  close(static_cast<int>(lock.handle));  // closing the descriptor releases its lock
  lock.handle = -1;
}
