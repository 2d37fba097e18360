// Writes the largest realistic conversion cases, one folder each with df_param.txt and
// coef.txt: 4095 and 4096 coefficients; linear phase, minimum phase and half band; input widths
// 16, 24 and 64; 1 and 8 words a line. Then a 4095-tap lowpass as a design tool's decimal file
// (fractions of full scale) and as a FIR core generator's COE file, each read as coef.txt.
#include <charconv>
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

// The taps as a design tool's decimal file: s`bits`,`bits - 1` fractions of full scale.
std::string decimal_text(const std::vector<std::int64_t>& taps, int bits) {
  std::string text = "% Coefficient Format: Decimal\n% Numerator : s" + std::to_string(bits) + "," +
                     std::to_string(bits - 1) + " -> [-1 1)\nNumerator:\n";
  char number[32];
  for (const std::int64_t t : taps) {
    const double fraction = std::ldexp(static_cast<double>(t), 1 - bits);
    text.append(number, std::to_chars(number, number + sizeof number, fraction).ptr);
    text += '\n';
  }
  return text;
}

// The taps as the COE file of a FIR core generator: hex words, eight a line.
std::string coe_text(const std::vector<std::int64_t>& taps, int bits) {
  std::string text = "; a 4095-tap lowpass\nRadix = 16;\nCoefficient_Width = " +
                     std::to_string(bits) + ";\nCoefData = ";
  for (std::size_t i = 0; i < taps.size(); ++i) {
    text += hex_word(static_cast<std::uint64_t>(taps[i]) & ((std::uint64_t{1} << bits) - 1),
                     (bits + 3) / 4);
    text += i + 1 == taps.size() ? ";\n" : i % 8 == 7 ? ",\n" : ", ";
  }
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
          write_file(dir / "df_param.txt", param_text(in_len, out_len, 1, align, "1"));
          write_file(dir / "coef.txt", coef_text(taps(n, in_len, k), in_len));
        }
      }
    }
  }
  const std::vector<std::int64_t> lowpass = taps(4095, 24, kind::linear);
  for (const auto& [name, text] : {std::pair<const char*, std::string>{"decimal-4095-w24-a8",
                                                                       decimal_text(lowpass, 24)},
                                   {"coe-4095-w24-a8", coe_text(lowpass, 24)}}) {
    const fs::path dir = root / name;
    fs::create_directories(dir);
    write_file(dir / "df_param.txt", param_text(24, 12, 1, 8, "1"));
    write_file(dir / "coef.txt", text);
  }
  return 0;
}
