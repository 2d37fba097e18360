// A library that the tests preload into the tool: flock as Linux gives it on an NFS mount,
// where it becomes a byte-range lock, and an exclusive one needs a descriptor open for writing.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

extern "C" int flock(int fd, int operation) {
  using flock_function = int (*)(int, int);
  static const flock_function real = [] {
    flock_function f = nullptr;
    void* symbol = dlsym(RTLD_NEXT, "flock");
    std::memcpy(&f, &symbol, sizeof f);  // an object pointer to a function pointer, as dlsym means
    return f;
  }();
  if ((operation & LOCK_EX) != 0 && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return real(fd, operation);
}
