// The floor of a conversion run: reads df_param.txt and coef.txt once, then writes the tool's
// exact output (taken from the expected files beside the case) with one write call per line:
// the console lines to standard output and standard error, the stage appended to coef.mem.
// Whatever the tool spends beyond this is its own cost.
#include <fcntl.h>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tapmem_floor <expected output folder>\n", stderr);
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
  const int fd = open("coef.mem", O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return 1;
  write_lines(fd, mem);
  close(fd);
  return 0;
}
