// A library that the tests preload into the tool, to make conditions of other machines real on
// this one; each is switched on by a variable of the environment:
//   TAPMEM_PRELOAD_NFS_FLOCK   flock as Linux gives it on an NFS mount, where it becomes a
//                              byte-range lock, and an exclusive one needs a descriptor open
//                              for writing
//   TAPMEM_PRELOAD_SLOW_WRITE  every write to a file waits 2 ms first, as on a slow disk, so
//                              that a reader at the same time would meet a half-written stage
//   TAPMEM_PRELOAD_SLOW_RENAME every rename waits 200 ms first, so that runs started together
//                              all hold a written scratch file before any of them renames it
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The next definition of `name` after this library's: the C library's.
template <typename F>
F next_function(const char* name) {
  F f = nullptr;
  void* symbol = dlsym(RTLD_NEXT, name);
  std::memcpy(&f, &symbol, sizeof f);  // an object pointer to a function pointer, as dlsym means
  return f;
}

// True when the environment switches `variable` on.
bool switched_on(const char* variable) {
  return std::getenv(variable) != nullptr;
}

}  // namespace

extern "C" int flock(int fd, int operation) {
  static const auto real = next_function<int (*)(int, int)>("flock");
  if (switched_on("TAPMEM_PRELOAD_NFS_FLOCK") && (operation & LOCK_EX) != 0 &&
      (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return real(fd, operation);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
  static const auto real = next_function<ssize_t (*)(int, const void*, size_t)>("write");
  struct stat st {};
  if (switched_on("TAPMEM_PRELOAD_SLOW_WRITE") && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    usleep(2000);
  }
  return real(fd, buffer, size);
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = next_function<int (*)(const char*, const char*)>("rename");
  if (switched_on("TAPMEM_PRELOAD_SLOW_RENAME")) usleep(200000);
  return real(from, to);
}
