// Times the runs that read coef.mem back (--list, and --export of each kind) on images of 64,
// 128 and 256 stages of 4096 words each (12-bit words, 16 a line, as the tool writes them): the
// median of many runs per image, the time per million words, which stays flat when the cost
// grows linearly with the image, and the peak memory of the run (256 stages: 1M words).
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

constexpr int kWordsPerStage = 4096;

// An image of `stages` stages of kWordsPerStage words.
std::string image_text(int stages) {
  std::string text;
  char word[8];
  for (int s = 0; s < stages; ++s) {
    text += "\n\t// Stage Linear Phase;  FIR order: 4095;  Coef num: 2048;  Sector data num: " +
            std::to_string(kWordsPerStage) + ";  Gain: 1\n";
    for (int w = 0; w < kWordsPerStage; ++w) {
      std::snprintf(word, sizeof word, "%03x", (s * 7 + w * 13) & 0xfff);
      text += (w % 16 == 0 ? "\t" : " ") + std::string(word) + (w % 16 == 15 ? "\n" : "");
    }
  }
  return text;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tapmem_bench_image <runs> <tool>\n", stderr);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const fs::path tool = fs::absolute(argv[2]);
  const std::vector<std::vector<std::string>> commands = {
      {"--list"}, {"--export", "rom.mif"}, {"--export", "rom.coe"}, {"--export", "rom.mem"}};
  std::printf("%-20s %-14s %10s %10s %16s %9s\n", "image", "run", "words", "ms", "ms per M words",
              "peak MiB");
  for (const int stages : {64, 128, 256}) {
    scratch_dir scratch;
    write_file(scratch.work / "coef.mem", image_text(stages));
    const double words = static_cast<double>(stages) * kWordsPerStage;
    for (const std::vector<std::string>& args : commands) {
      run_options options;
      options.args = args;
      options.out_file = "/dev/null";
      options.err_file = "/dev/null";
      std::vector<double> times;
      long long peak_kb = 0;
      for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const run_result got = run_program(tool, scratch.work, options);
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double>(stop - start).count());
        peak_kb = std::max(peak_kb, got.max_rss_kb);
        if (got.status != 0) {
          std::fprintf(stderr, "%s %s failed on %d stages\n", tool.c_str(), args.back().c_str(),
                       stages);
          return 1;
        }
      }
      const double ms = median(times) * 1e3;
      std::printf("%-20s %-14s %10.0f %10.3f %16.3f %9.1f\n",
                  (std::to_string(stages) + " stages").c_str(), args.back().c_str(), words, ms,
                  ms / (words / 1e6), static_cast<double>(peak_kb) / 1024);
    }
  }
  return 0;
}
