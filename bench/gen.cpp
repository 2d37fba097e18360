// Writes the largest realistic conversion cases, one folder each with df_param.txt and
// coef.txt: 4095 and 4096 coefficients; linear phase, minimum phase and half band; input widths
// 16, 24 and 64; 1 and 8 words a line.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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

// The two's complement hexadecimal text of `v` at `bits` bits, as a filter tool exports it.
std::string hex(std::int64_t v, int bits) {
  static const char digits[] = "0123456789ABCDEF";
  if (bits == 64 && v < 0) return std::string(1, '-').append(hex(-v, 63));
  auto u = static_cast<std::uint64_t>(v);
  if (bits < 64) u &= (std::uint64_t{1} << bits) - 1;
  std::string text;
  do {
    text.insert(text.begin(), digits[u & 15]);
    u >>= 4;
  } while (u != 0);
  return text;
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
          std::ofstream(dir / "df_param.txt", std::ios::binary | std::ios::trunc)
              << "Input Len (bits): " << in_len << "\nOutput Len (bits): " << out_len
              << "\nHB central tap shift (bits): 1\nAlign (output words): " << align
              << "\nGain: 1\n";
          std::ofstream coef(dir / "coef.txt", std::ios::binary | std::ios::trunc);
          coef << "% " << name << "\nNumerator:\n";
          for (const std::int64_t v : taps(n, in_len, k)) coef << hex(v, in_len) << "\n";
        }
      }
    }
  }
  return 0;
}
