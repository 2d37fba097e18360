// The floor of a conversion run: reads df_param.txt and coef.txt once, then writes the tool's
// exact output (taken from the expected files beside the case) with one write call per line:
// the console lines to standard output and standard error, the stage appended to coef.mem.
// It keeps coef.mem as safe as the tool does: the lock, a rollback record written and synced
// with its folder before the change, coef.mem synced after it, the record removed and the
// folder synced again. Whatever the tool spends beyond this is its own cost. With
// --no-record it appends and syncs coef.mem under the lock alone, for what the record costs.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// The whole content of `path`.
std::string slurp(const char* path) {
  std::string text;
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return text;
  char buf[1 << 16];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Writes `text` to `fd`, one write call per line.
void write_lines(int fd, const std::string& text) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    if (write(fd, text.data() + start, end - start) < 0) return;
    start = end;
  }
}

// Syncs the working folder, where the record is created and removed.
void sync_folder() {
  const int dir = open(".", O_RDONLY | O_DIRECTORY);
  if (dir < 0) return;
  fsync(dir);
  close(dir);
}

// Writes the rollback record of an append to coef.mem of `size` bytes, synced with its folder.
bool write_record(off_t size) {
  const int fd = open("coef.mem.rollback", O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  const std::string text = "tapmem rollback record 1\nkeep " + std::to_string(size) +
                           "\ntail 0\nend 0000000000000000\n";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       fsync(fd) == 0;
  close(fd);
  sync_folder();
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  const bool record = !(argc == 3 && std::string(argv[2]) == "--no-record");
  if (argc != 2 && record) {
    std::fputs("usage: tapmem_floor <expected output folder> [--no-record]\n", stderr);
    return 2;
  }
  const std::string expected = argv[1];
  const std::string params = slurp("df_param.txt");
  const std::string coef = slurp("coef.txt");
  if (params.empty() || coef.empty()) return 1;
  const std::string out = slurp((expected + "/stdout").c_str());
  const std::string err = slurp((expected + "/stderr").c_str());
  const std::string mem = slurp((expected + "/coef.mem").c_str());
  write_lines(1, out);
  write_lines(2, err);
  const int fd = open("coef.mem", O_RDWR | O_CREAT | O_APPEND, 0666);
  if (fd < 0 || flock(fd, LOCK_EX) != 0) return 1;
  const off_t size = lseek(fd, 0, SEEK_END);
  if (record && !write_record(size)) return 1;
  write_lines(fd, mem);
  if (fsync(fd) != 0) return 1;
  if (record) {
    unlink("coef.mem.rollback");
    sync_folder();
  }
  close(fd);
  return 0;
}
