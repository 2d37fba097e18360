#include "plot/response.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>

namespace {

// The value of the words of one scaled coefficient: its low `bits` bits as a signed number.
double value_of_words(std::int64_t scaled, std::int32_t bits) {
  if (bits <= 0) return 0;
  if (bits >= 64) return static_cast<double>(scaled);
  const auto low = static_cast<std::uint64_t>(scaled) & ((std::uint64_t{1} << bits) - 1);
  const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
  // (low ^ sign) - sign extends the sign of a `bits`-bit number, without overflow
  return static_cast<double>(static_cast<std::int64_t>(low ^ sign) -
                             static_cast<std::int64_t>(sign));
}

// The twiddle factors e^(-2 pi i k / kResponseSize), k below kResponseSize / 2, each computed
// directly so that no error accumulates.
const std::vector<std::complex<double>>& twiddles() {
  static const std::vector<std::complex<double>> w = [] {
    const double two_pi = 6.283185307179586476925286766559;
    std::vector<std::complex<double>> t(kResponseSize / 2);
    for (std::size_t k = 0; k < t.size(); ++k) {
      const double angle = -two_pi * static_cast<double>(k) / kResponseSize;
      t[k] = {std::cos(angle), std::sin(angle)};
    }
    return t;
  }();
  return w;
}

// The discrete Fourier transform of `x` in place, iterative radix 2; its size is a power of two
// that divides kResponseSize.
void fft(std::vector<std::complex<double>>& x) {
  const std::size_t n = x.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {  // bit-reversed order
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  const std::vector<std::complex<double>>& w = twiddles();
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::size_t step = kResponseSize / len;
    for (std::size_t start = 0; start < n; start += len) {
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> a = w[k * step], b = x[start + k + len / 2];
        // the product written out: every value here is finite, no infinity rules needed
        const std::complex<double> t(a.real() * b.real() - a.imag() * b.imag(),
                                     a.real() * b.imag() + a.imag() * b.real());
        x[start + k + len / 2] = x[start + k] - t;
        x[start + k] += t;
      }
    }
  }
}

// 20 log10(magnitude / reference), at the floor for a magnitude of 0 or a level below it.
double level_db(double magnitude, double reference) {
  if (!(magnitude > 0) || !(reference > 0)) return kFloorDb;
  return std::max(kFloorDb, 20 * std::log10(magnitude / reference));
}

}  // namespace

std::vector<double> stored_taps(const tSTAGE& stage) {
  const auto n = static_cast<std::int32_t>(stage.given.size());
  const std::int32_t first = stage.first;
  const std::int32_t bits = stage.words_per_coef * stage.param.out_len;
  std::vector<double> taps(static_cast<std::size_t>(n), 0.0);
  for (std::int32_t i = first; i < n; ++i) taps[i] = value_of_words(stage.stored[i - first], bits);
  if (stage.type == FILTER_HALF_BAND && n > 0) taps[first] *= std::ldexp(1.0, stage.param.hb_shift);
  for (std::int32_t i = 0; i < first; ++i) taps[i] = taps[n - 1 - i];
  return taps;
}

std::vector<double> magnitude_response(const std::vector<double>& taps) {
  // The transform of kResponseSize real values from one of half the size: the even taps as
  // real parts, the odd ones as imaginary parts, then both halves taken apart.
  constexpr int half = kResponseSize / 2;
  std::vector<std::complex<double>> z(half);
  for (std::size_t i = 0; i < taps.size() && i < kResponseSize; ++i) {
    if (i % 2 == 0) {
      z[i / 2].real(taps[i]);
    } else {
      z[i / 2].imag(taps[i]);
    }
  }
  fft(z);
  const std::vector<std::complex<double>>& w = twiddles();
  std::vector<double> magnitude(kResponsePoints);
  for (int k = 0; k <= half; ++k) {
    const std::complex<double> a = z[k % half], b = std::conj(z[(half - k) % half]);
    const std::complex<double> even = 0.5 * (a + b), odd_turned = 0.5 * (a - b);
    // odd = -i * odd_turned, then turned by e^(-2 pi i k / kResponseSize)
    const std::complex<double> odd(odd_turned.imag(), -odd_turned.real());
    const std::complex<double> t = k < half ? w[k] : std::complex<double>(-1, 0);
    const double re = even.real() + t.real() * odd.real() - t.imag() * odd.imag();
    const double im = even.imag() + t.real() * odd.imag() + t.imag() * odd.real();
    // Taps below 2^63, 4096 of them: the squares stay far inside the range of a double.
    magnitude[k] = std::sqrt(re * re + im * im);
  }
  return magnitude;
}

tRESPONSE stage_response(const tSTAGE& stage) {
  const std::vector<double> given(stage.given.begin(), stage.given.end());
  const std::vector<double> h_given = magnitude_response(given);
  const std::vector<double> h_stored = magnitude_response(stored_taps(stage));
  const double reference = *std::max_element(h_given.begin(), h_given.end());
  const double stored_reference = std::abs(stage.param.gain) * reference;
  tRESPONSE r;
  for (int i = 0; i < kResponsePoints; ++i) {
    r.frequency.push_back(static_cast<double>(i) / kResponseSize);
    r.given_db.push_back(level_db(h_given[i], reference));
    r.stored_db.push_back(level_db(h_stored[i], stored_reference));
  }
  return r;
}
