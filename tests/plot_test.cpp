// The response plot: its numbers against an independent evaluation (the plain sum over the taps
// in long double, on taps rebuilt from the words of the stage text), hand-worked filters, and
// the CSV form.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "plot/plot_csv.h"
#include "plot/response.h"
#include "run_tool.h"
#include "stage_writer.h"

namespace {

using namespace tapmem_test;

// Builds the stage of `taps` as a run does and returns what the plot is given; `text`, when
// given, receives the stage as written.
tSTAGE view_stage(const std::vector<std::int64_t>& taps, eFILTER_TYPE type,
                  const tDF_PARAM& param, std::string* text = nullptr) {
  const written_stage w = write_stage(taps, type, param);
  if (text != nullptr) *text = w.file;
  return w.stage;
}

// The taps a hardware rebuilds from the data words of the stage `text`: each stored coefficient
// from its in_len / out_len words, least significant first, read as a signed number; then the
// half-band central tap shifted back and the first half mirrored.
std::vector<long double> taps_from_words(const std::string& text, const tSTAGE& s) {
  std::istringstream in(text);
  std::vector<std::uint64_t> words;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != '\t' || line.find("//") != std::string::npos) continue;
    std::istringstream w(line);
    for (std::string word; w >> word;) words.push_back(std::stoull(word, nullptr, 16));
  }
  const int n = static_cast<int>(s.given.size());
  const int first = s.type == FILTER_MINIMUM_PHASE ? 0 : n / 2;
  const int per = s.param.in_len / s.param.out_len, bits = per * s.param.out_len;
  std::vector<long double> taps(n, 0);
  for (int i = first; i < n && per > 0; ++i) {
    std::uint64_t v = 0;
    for (int k = 0; k < per; ++k) v |= words[(i - first) * per + k] << (k * s.param.out_len);
    if (bits < 64 && ((v >> (bits - 1)) & 1) != 0) v |= ~std::uint64_t{0} << bits;
    taps[i] = static_cast<long double>(static_cast<std::int64_t>(v));
  }
  if (s.type == FILTER_HALF_BAND) taps[first] *= std::ldexp(1.0L, s.param.hb_shift);
  for (int i = 0; i < first; ++i) taps[i] = taps[n - 1 - i];
  return taps;
}

// |H(i / 8192)| by the plain sum over the taps.
long double plain_sum(const std::vector<long double>& taps, int i) {
  long double re = 0, im = 0;
  for (std::size_t k = 0; k < taps.size(); ++k) {
    const long double angle = -2 * std::numbers::pi_v<long double> * i * k / 8192;
    re += taps[k] * std::cos(angle);
    im += taps[k] * std::sin(angle);
  }
  return std::sqrt(re * re + im * im);
}

// Checks both curves of `s` against the plain sums, to 0.01 dB wherever they lie above -100 dB.
void expect_plain_sums(const tSTAGE& s, const std::string& text, const char* what) {
  const tRESPONSE r = stage_response(s);
  ASSERT_EQ(r.frequency.size(), 4097u);
  const std::vector<long double> given(s.given.begin(), s.given.end());
  const std::vector<long double> stored = taps_from_words(text, s);
  std::vector<long double> g(4097), h(4097);
  long double reference = 0;
  for (int i = 0; i <= 4096; ++i) {
    g[i] = plain_sum(given, i);
    h[i] = plain_sum(stored, i);
    reference = std::max(reference, g[i]);
  }
  for (int i = 0; i <= 4096; ++i) {
    EXPECT_EQ(r.frequency[i], i / 8192.0);
    const long double want_given = 20 * std::log10(g[i] / reference);
    const long double want_stored = 20 * std::log10(h[i] / (std::fabs(s.param.gain) * reference));
    if (want_given > -100) {
      EXPECT_NEAR(r.given_db[i], want_given, 0.01) << what << " at " << i;
    }
    if (want_stored > -100) {
      EXPECT_NEAR(r.stored_db[i], want_stored, 0.01) << what << " at " << i;
    }
    if (want_stored < -310) {
      EXPECT_EQ(r.stored_db[i], kFloorDb) << what << " at " << i;
    }
  }
}

TEST(Plot, BothCurvesAgreeWithThePlainSumOverTheWords) {
  struct row {
    const char* what;
    std::vector<std::int64_t> taps;
    eFILTER_TYPE type;
    tDF_PARAM param;
  };
  const row rows[] = {
      {"the shipped lowpass",
       {-45, -112, -98, 156, 701, 1520, 2295, 2613, 2295, 1520, 701, 156, -98, -112, -45},
       FILTER_LINEAR_PHASE,
       {16, 16, 1, 4, 1}},
      {"scaled down, words of 12 of 16 bits",
       {-45, -112, -98, 156, 701, 1520, 2295, 2613, 2295, 1520, 701, 156, -98, -112, -45},
       FILTER_LINEAR_PHASE,
       {16, 12, 1, 4, 0.37}},
      {"minimum phase in 64-bit taps",
       {0x123456789abcdLL, -0x7000000000000000LL, 5, 0x3fffffffffffffffLL, -1},
       FILTER_MINIMUM_PHASE,
       {64, 32, 0, 2, 1}},
      {"half band, central tap shifted",
       {-5, 0, 291, 769, 291, 0, -5},
       FILTER_HALF_BAND,
       {24, 12, 2, 4, 0.5}},
      {"an even linear phase", {3, -7, 100, 100, -7, 3}, FILTER_LINEAR_PHASE, {24, 8, 0, 3, -2}},
  };
  for (const row& r : rows) {
    std::string text;
    const tSTAGE s = view_stage(r.taps, r.type, r.param, &text);
    expect_plain_sums(s, text, r.what);
  }
}

TEST(Plot, HandWorkedFilters) {
  // A single tap: flat at 0 dB, both curves.
  const tRESPONSE one = stage_response(view_stage({7}, FILTER_LINEAR_PHASE, {16, 16, 0, 1, 1}));
  for (int i = 0; i <= 4096; i += 512) {
    EXPECT_EQ(one.given_db[i], 0) << i;
    EXPECT_EQ(one.stored_db[i], 0) << i;
  }
  // 1, 2, 1: |H| = 2 + 2 cos(2 pi f), R = 4; a zero at half the sample rate.
  const tRESPONSE tri =
      stage_response(view_stage({1, 2, 1}, FILTER_LINEAR_PHASE, {16, 16, 0, 1, 1}));
  EXPECT_NEAR(tri.given_db[2048], 20 * std::log10(0.5), 1e-9);
  EXPECT_EQ(tri.given_db[4096], kFloorDb);
  EXPECT_EQ(tri.stored_db[4096], kFloorDb);
  // A half band whose central tap 9 loses its low bits to the shift by 2: stored 2 * 4 = 8.
  const tSTAGE hb = view_stage({1, 0, 9, 0, 1}, FILTER_HALF_BAND, {16, 16, 2, 1, 1});
  const tRESPONSE hbr = stage_response(hb);
  EXPECT_NEAR(hbr.given_db[0], 0, 1e-9);                            // 11 over R = 11
  EXPECT_NEAR(hbr.stored_db[0], 20 * std::log10(10.0 / 11), 1e-9);  // 10 over 11
  // Scaled beyond in_len: 100 * 2 = 200 holds as -56 in 8 bits; at f = 0, 2 * -56 over 2 * 200.
  const tRESPONSE wrap =
      stage_response(view_stage({100, 100}, FILTER_LINEAR_PHASE, {8, 8, 0, 1, 2}));
  EXPECT_NEAR(wrap.stored_db[0], 20 * std::log10(112.0 / 400), 1e-9);
  // A stage with no words (in_len below out_len), and a gain of 0: nothing is stored.
  for (const tDF_PARAM& p : {tDF_PARAM{8, 12, 0, 4, 1}, tDF_PARAM{16, 16, 0, 4, 0}}) {
    const tRESPONSE none = stage_response(view_stage({3, 5, 3}, FILTER_LINEAR_PHASE, p));
    for (const double db : none.stored_db) ASSERT_EQ(db, kFloorDb);
    EXPECT_EQ(none.given_db[0], 0);
  }
}

TEST(Plot, CsvHasAHeaderAndOneRowPerFrequency) {
  const std::string csv =
      plot_csv(stage_response(view_stage({1, 2, 1}, FILTER_LINEAR_PHASE, {16, 16, 0, 1, 1})));
  std::istringstream in(csv);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  ASSERT_EQ(lines.size(), 4098u);
  // The text has LF line ends; the file gets the platform's where it is written.
  EXPECT_EQ(lines[0], "frequency,given_db,stored_db\n");
  EXPECT_EQ(lines[1], "0,0.0000,0.0000\n");
  EXPECT_EQ(lines[2], "0.0001220703125,0.0000,0.0000\n");  // -0.0000 loses its sign
  EXPECT_EQ(lines[2049], "0.25,-6.0206,-6.0206\n");
  EXPECT_EQ(lines[4097], "0.5,-300.0000,-300.0000\n");
}

}  // namespace
