// Writes the largest realistic conversion cases, one folder each with df_param.txt and
// coef.txt: 4095 and 4096 coefficients; linear phase, minimum phase and half band; input widths
// 16, 24 and 64; 1 and 8 words a line.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "test_files.h"

using namespace tapmem_test;

namespace {

enum class kind { linear, minimum, half_band };

// A windowed-sinc lowpass of n taps scaled to `bits`-bit integers, shaped as `k` asks: half
// band zeroes every other tap around the centre; minimum phase drops the symmetry.
std::vector<std::int64_t> taps(int n, int bits, kind k) {
  const double pi = 3.14159265358979323846;
  const double full = std::ldexp(1.0, bits - 2);  // half of full scale: room for the centre
  const double centre = (n - 1) / 2.0;
  const double cutoff = k == kind::half_band ? 0.25 : 0.2;
  std::vector<std::int64_t> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = i - centre;
    const double sinc = t == 0 ? 2 * cutoff : std::sin(2 * pi * cutoff * t) / (pi * t);
    const double window = 0.54 - 0.46 * std::cos(2 * pi * i / (n - 1));
    out[static_cast<std::size_t>(i)] = std::llround(full * sinc * window / (2 * cutoff));
  }
  if (k == kind::half_band) {  // taps an even distance from the centre are zero, but the centre
    for (int i = 0; i < n; ++i) {
      const double t = std::abs(i - centre);
      if (t != 0 && std::fmod(t, 2.0) == 0) out[static_cast<std::size_t>(i)] = 0;
    }
    out[1] = out[static_cast<std::size_t>(n - 2)] = 0;
  }
  out.front() = out.back() = 3;  // ends nonzero, so no tap is cut
  if (k != kind::half_band) out[1] = out[static_cast<std::size_t>(n - 2)] = 1;
  if (k == kind::minimum) out.back() = 5;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tapmem_bench_gen <folder for the cases>\n";
    return 2;
  }
  const fs::path root = argv[1];
  const std::pair<kind, const char*> kinds[] = {
      {kind::linear, "linear"}, {kind::minimum, "minimum"}, {kind::half_band, "halfband"}};
  const std::pair<int, int> widths[] = {{16, 16}, {24, 12}, {64, 32}};  // in_len, out_len
  for (const int n : {4095, 4096}) {
    for (const auto& [k, kind_name] : kinds) {
      for (const auto& [in_len, out_len] : widths) {
        for (const int align : {1, 8}) {
          const std::string name = std::string(kind_name) + "-" + std::to_string(n) + "-w" +
                                   std::to_string(in_len) + "-a" + std::to_string(align);
          const fs::path dir = root / name;
          fs::create_directories(dir);
          write_file(dir / "df_param.txt", param_text(in_len, out_len, 1, align, "1"));
          write_file(dir / "coef.txt", coef_text(taps(n, in_len, k), in_len));
        }
      }
    }
  }
  return 0;
}
