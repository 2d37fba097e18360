// Times whole runs of the tool, and of the floor program, on every case folder: many runs
// each, interleaved, standard input at its end and the console to /dev/null; prints the
// medians and the ratio of each tool to the floor per case. Before timing, it records the first
// tool's output as the floor's expected output and checks that every program writes the same.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `argv` in `dir` on a fresh coef.mem, console to `out` and `err`; returns seconds.
double run(const fs::path& dir, const std::vector<std::string>& argv, const fs::path& out,
           const fs::path& err) {
  fs::remove(dir / "coef.mem");
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const auto stop = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed in %s\n", argv[0].c_str(), dir.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(stop - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: tapmem_bench_timer <runs> <cases folder> <floor> <tool> [tool...]\n",
               stderr);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const fs::path cases = fs::absolute(argv[2]);
  const std::string floor_bin = fs::absolute(argv[3]).string();
  std::vector<std::string> tools;
  for (int i = 4; i < argc; ++i) tools.push_back(fs::absolute(argv[i]).string());

  std::vector<fs::path> dirs;
  for (const auto& entry : fs::directory_iterator(cases)) {
    if (fs::exists(entry.path() / "coef.txt")) dirs.push_back(entry.path());
  }
  std::sort(dirs.begin(), dirs.end());

  std::printf("%-24s %10s", "case", "floor ms");
  for (std::size_t t = 0; t < tools.size(); ++t) std::printf("  tool%zu ms  ratio", t + 1);
  std::printf("\n");
  std::vector<double> worst(tools.size(), 0);
  for (const fs::path& dir : dirs) {
    const fs::path expect = dir / "expect";
    fs::create_directories(expect);
    // The first tool's output is what the floor writes; every program must write the same.
    run(dir, {tools[0]}, expect / "stdout", expect / "stderr");
    fs::copy_file(dir / "coef.mem", expect / "coef.mem", fs::copy_options::overwrite_existing);
    const std::vector<std::string> floor_argv = {floor_bin, expect.string()};
    std::vector<std::vector<std::string>> programs = {floor_argv};
    for (const auto& tool : tools) programs.push_back({tool});
    for (const auto& program : programs) {
      run(dir, program, dir / "out", dir / "err");
      if (slurp(dir / "out") != slurp(expect / "stdout") ||
          slurp(dir / "err") != slurp(expect / "stderr") ||
          slurp(dir / "coef.mem") != slurp(expect / "coef.mem")) {
        std::fprintf(stderr, "%s writes other bytes than %s in %s\n", program[0].c_str(),
                     tools[0].c_str(), dir.c_str());
        return 1;
      }
    }
    std::vector<std::vector<double>> times(programs.size());
    for (int r = 0; r < runs; ++r) {
      for (std::size_t p = 0; p < programs.size(); ++p) {
        times[p].push_back(run(dir, programs[p], "/dev/null", "/dev/null"));
      }
    }
    const double floor_time = median(times[0]);
    std::printf("%-24s %10.3f", dir.filename().c_str(), floor_time * 1e3);
    for (std::size_t t = 0; t < tools.size(); ++t) {
      const double tool_time = median(times[t + 1]);
      worst[t] = std::max(worst[t], tool_time / floor_time);
      std::printf("  %8.3f  %5.2f", tool_time * 1e3, tool_time / floor_time);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("%-24s %10s", "worst ratio", "");
  for (const double w : worst) std::printf("  %8s  %5.2f", "", w);
  std::printf("\n");
  return 0;
}
