// Times whole runs of the tool, and of the floor program, on every case folder: many runs
// each, interleaved, standard input at its end and the console to /dev/null; prints the
// medians and the ratio of each tool to the floor per case, and of the first tool's --plot runs
// (SVG and CSV) to its plain run. Before timing, it records the first tool's output as the
// floor's expected output and checks that every program writes the same.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_files.h"

using namespace tapmem_test;

namespace {

// A program to time: its path, its arguments, its column and the program it is compared with.
struct program {
  fs::path path;
  std::vector<std::string> args;
  std::string label;
  std::size_t baseline = 0;  // the floor for the tools, the plain run for the --plot runs
  bool plots() const { return !args.empty() && args[0] == "--plot"; }
};

// Runs `p` in `dir` on a fresh coef.mem, its console to `out` and `err`; returns seconds. A run
// that fails ends the benchmark.
double timed_run(const fs::path& dir, const program& p, const fs::path& out, const fs::path& err) {
  fs::remove(dir / "coef.mem");
  run_options options;
  options.args = p.args;
  options.out_file = out;
  options.err_file = err;
  const auto start = std::chrono::steady_clock::now();
  const run_result r = run_program(p.path, dir, options);
  const auto stop = std::chrono::steady_clock::now();
  if (r.status != 0) {
    std::fprintf(stderr, "%s failed in %s\n", p.path.c_str(), dir.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(stop - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The case folders under `cases`, in name order.
std::vector<fs::path> case_dirs(const fs::path& cases) {
  std::vector<fs::path> dirs;
  for (const auto& entry : fs::directory_iterator(cases)) {
    if (fs::exists(entry.path() / "coef.txt")) dirs.push_back(entry.path());
  }
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

// Records the first tool's output in dir/expect, and checks that every program writes the same.
bool same_output(const fs::path& dir, const std::vector<program>& programs, std::size_t first) {
  const fs::path expect = dir / "expect";
  fs::create_directories(expect);
  timed_run(dir, programs[first], expect / "stdout", expect / "stderr");
  fs::copy_file(dir / "coef.mem", expect / "coef.mem", fs::copy_options::overwrite_existing);
  for (const program& p : programs) {
    timed_run(dir, p, dir / "out", dir / "err");
    // A --plot run writes the same stage, and one more console line.
    if ((!p.plots() && (read_file(dir / "out") != read_file(expect / "stdout") ||
                        read_file(dir / "err") != read_file(expect / "stderr"))) ||
        read_file(dir / "coef.mem") != read_file(expect / "coef.mem")) {
      std::fprintf(stderr, "%s writes other bytes than %s in %s\n", p.path.c_str(),
                   programs[first].path.c_str(), dir.c_str());
      return false;
    }
  }
  return true;
}

// The median time of each program over `runs` interleaved runs in `dir`.
std::vector<double> medians(const fs::path& dir, const std::vector<program>& programs, int runs) {
  std::vector<std::vector<double>> times(programs.size());
  for (int r = 0; r < runs; ++r) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      times[p].push_back(timed_run(dir, programs[p], "/dev/null", "/dev/null"));
    }
  }
  std::vector<double> result;
  for (const auto& t : times) result.push_back(median(t));
  return result;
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
  // The floor first, then the first tool, its --plot runs, and the other tools; the floor
  // writes what the first tool wrote.
  const fs::path tool = fs::absolute(argv[4]);
  std::vector<program> programs = {{fs::absolute(argv[3]), {}, "floor", 0},
                                   {tool, {}, "tool1", 0},
                                   {tool, {"--plot", "response.svg"}, "svg", 1},
                                   {tool, {"--plot", "response.csv"}, "csv", 1},
                                   {fs::absolute(argv[3]), {}, "norecord", 0}};
  for (int i = 5; i < argc; ++i) {
    programs.push_back({fs::absolute(argv[i]), {}, "tool" + std::to_string(i - 3), 0});
  }

  std::printf("%-24s %10s", "case", "floor ms");
  for (std::size_t p = 1; p < programs.size(); ++p) {
    std::printf("  %7s ms  ratio", programs[p].label.c_str());
  }
  std::printf("\n");
  std::vector<double> worst(programs.size(), 0);
  for (const fs::path& dir : case_dirs(cases)) {
    programs[0].args = {(dir / "expect").string()};
    programs[4].args = {(dir / "expect").string(), "--no-record"};
    if (!same_output(dir, programs, 1)) return 1;
    const std::vector<double> m = medians(dir, programs, runs);
    std::printf("%-24s %10.3f", dir.filename().c_str(), m[0] * 1e3);
    for (std::size_t p = 1; p < programs.size(); ++p) {
      const double ratio = m[p] / m[programs[p].baseline];
      worst[p] = std::max(worst[p], ratio);
      std::printf("  %10.3f  %5.2f", m[p] * 1e3, ratio);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("%-24s %10s", "worst ratio", "");
  for (std::size_t p = 1; p < programs.size(); ++p) std::printf("  %10s  %5.2f", "", worst[p]);
  std::printf("\n(tools: ratio to the floor; svg and csv: ratio of tool1 --plot to tool1;\n"
              " norecord: the floor without the rollback record and its syncs, against the floor:\n"
              " 1 - ratio is the part of a run that keeping coef.mem safe from a kill costs)\n");
  return 0;
}
