// A library that the tests preload into the tool, to make conditions of other machines real on
// this one; each is switched on by a variable of the environment:
//   TAPMEM_PRELOAD_NFS_FLOCK   flock as Linux gives it on an NFS mount, where it becomes a
//                              byte-range lock, and an exclusive one needs a descriptor open
//                              for writing
//   TAPMEM_PRELOAD_SLOW_WRITE  every write to a file waits 2 ms first, as on a slow disk, so
//                              that a reader at the same time would meet a half-written stage
//   TAPMEM_PRELOAD_SLOW_RENAME every rename waits 200 ms first, so that runs started together
//                              all hold a written scratch file before any of them renames it
//   TAPMEM_PRELOAD_FAULT       KIND:CALL:N[,N...]: the Nth call of the family CALL (counted
//                              from 1) is killed before it runs (KIND kill: SIGKILL, as a
//                              closed terminal or the OOM killer would) or fails with EIO
//                              without running (KIND fail; a close closes and then fails, as
//                              on NFS). CALL is open (open, openat, fopen), read, write, close,
//                              fsync, rename, unlink, truncate, flock, seek, or any (them all)
//   TAPMEM_PRELOAD_COUNT       a file that receives, when the process exits, how many calls
//                              of each family it made: "any N" and a line per family
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The families of file calls that a fault can pick.
enum call_family { ANY, OPEN, READ, WRITE, CLOSE, FSYNC, RENAME, UNLINK, TRUNCATE, FLOCK, SEEK,
                   FAMILIES };
constexpr const char* kFamilyNames[FAMILIES] = {"any", "open", "read", "write", "close", "fsync",
                                                "rename", "unlink", "truncate", "flock", "seek"};

// The fault that the environment asks for, read once.
struct fault_plan {
  bool kill = false;
  int family = -1;     // -1: no fault
  long picks[8] = {};  // the counts, in the family, of the calls that fault
  int pick_count = 0;
};

fault_plan read_plan() {
  fault_plan plan;
  const char* text = std::getenv("TAPMEM_PRELOAD_FAULT");
  if (text == nullptr) return plan;
  const std::string spec = text;
  const std::size_t first = spec.find(':'), second = spec.find(':', first + 1);
  if (first == std::string::npos || second == std::string::npos) return plan;
  plan.kill = spec.substr(0, first) == "kill";
  const std::string family = spec.substr(first + 1, second - first - 1);
  for (int f = 0; f < FAMILIES; ++f) {
    if (family == kFamilyNames[f]) plan.family = f;
  }
  for (std::size_t at = second + 1; at < spec.size() && plan.pick_count < 8;) {
    plan.picks[plan.pick_count++] = std::strtol(spec.c_str() + at, nullptr, 10);
    const std::size_t comma = spec.find(',', at);
    at = comma == std::string::npos ? spec.size() : comma + 1;
  }
  return plan;
}

long g_counts[FAMILIES] = {};  // calls made so far, by family

// Counts one call of `family`; true when it is to fail (a kill never returns).
bool faults(call_family family) {
  static const fault_plan plan = read_plan();
  const long any = ++g_counts[ANY];
  const long own = ++g_counts[family];
  if (plan.family < 0) return false;
  const long count = plan.family == ANY ? any : plan.family == family ? own : 0;
  for (int i = 0; i < plan.pick_count; ++i) {
    if (count != plan.picks[i]) continue;
    if (plan.kill) raise(SIGKILL);
    errno = EIO;
    return true;
  }
  return false;
}

// Writes the counts to the file that TAPMEM_PRELOAD_COUNT names, when the process exits.
__attribute__((destructor)) void write_counts() {
  const char* path = std::getenv("TAPMEM_PRELOAD_COUNT");
  if (path == nullptr) return;
  static const auto real_open = next_function<int (*)(const char*, int, ...)>("open");
  static const auto real_write = next_function<ssize_t (*)(int, const void*, size_t)>("write");
  static const auto real_close = next_function<int (*)(int)>("close");
  const int fd = real_open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  std::string text;
  for (int f = 0; f < FAMILIES; ++f) {
    text += std::string(kFamilyNames[f]) + " " + std::to_string(g_counts[f]) + "\n";
  }
  (void)real_write(fd, text.data(), text.size());
  real_close(fd);
}

}  // namespace

extern "C" int open(const char* name, int flags, ...) {
  static const auto real = next_function<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(args, mode_t) : 0;
  va_end(args);
  return faults(OPEN) ? -1 : real(name, flags, mode);
}

extern "C" int open64(const char* name, int flags, ...) {
  static const auto real = next_function<int (*)(const char*, int, ...)>("open64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(args, mode_t) : 0;
  va_end(args);
  return faults(OPEN) ? -1 : real(name, flags, mode);
}

extern "C" FILE* fopen(const char* name, const char* mode) {
  static const auto real = next_function<FILE* (*)(const char*, const char*)>("fopen");
  if (faults(OPEN)) return nullptr;
  return real(name, mode);
}

extern "C" FILE* fopen64(const char* name, const char* mode) {
  static const auto real = next_function<FILE* (*)(const char*, const char*)>("fopen64");
  if (faults(OPEN)) return nullptr;
  return real(name, mode);
}

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  static const auto real = next_function<ssize_t (*)(int, void*, size_t)>("read");
  if (faults(READ)) return -1;
  return real(fd, buffer, size);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t size, off_t at) {
  static const auto real = next_function<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  if (faults(READ)) return -1;
  return real(fd, buffer, size, at);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t size, off_t at) {
  static const auto real = next_function<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
  if (faults(READ)) return -1;
  return real(fd, buffer, size, at);
}

extern "C" int close(int fd) {
  static const auto real = next_function<int (*)(int)>("close");
  const bool fails = faults(CLOSE);
  const int closed = real(fd);  // the descriptor is gone even where close reports an error
  if (!fails) return closed;
  errno = EIO;
  return -1;
}

extern "C" int fsync(int fd) {
  static const auto real = next_function<int (*)(int)>("fsync");
  if (faults(FSYNC)) return -1;
  return real(fd);
}

extern "C" int unlink(const char* name) {
  static const auto real = next_function<int (*)(const char*)>("unlink");
  if (faults(UNLINK)) return -1;
  return real(name);
}

extern "C" int ftruncate(int fd, off_t size) {
  static const auto real = next_function<int (*)(int, off_t)>("ftruncate");
  if (faults(TRUNCATE)) return -1;
  return real(fd, size);
}

extern "C" int ftruncate64(int fd, off_t size) {
  static const auto real = next_function<int (*)(int, off_t)>("ftruncate64");
  if (faults(TRUNCATE)) return -1;
  return real(fd, size);
}

extern "C" off_t lseek(int fd, off_t at, int whence) {
  static const auto real = next_function<off_t (*)(int, off_t, int)>("lseek");
  if (faults(SEEK)) return -1;
  return real(fd, at, whence);
}

extern "C" off_t lseek64(int fd, off_t at, int whence) {
  static const auto real = next_function<off_t (*)(int, off_t, int)>("lseek64");
  if (faults(SEEK)) return -1;
  return real(fd, at, whence);
}

extern "C" int flock(int fd, int operation) {
  static const auto real = next_function<int (*)(int, int)>("flock");
  if (faults(FLOCK)) return -1;
  if (switched_on("TAPMEM_PRELOAD_NFS_FLOCK") && (operation & LOCK_EX) != 0 &&
      (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return real(fd, operation);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
  static const auto real = next_function<ssize_t (*)(int, const void*, size_t)>("write");
  if (faults(WRITE)) return -1;
  struct stat st {};
  if (switched_on("TAPMEM_PRELOAD_SLOW_WRITE") && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    usleep(2000);
  }
  return real(fd, buffer, size);
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = next_function<int (*)(const char*, const char*)>("rename");
  if (faults(RENAME)) return -1;
  if (switched_on("TAPMEM_PRELOAD_SLOW_RENAME")) usleep(200000);
  return real(from, to);
}
