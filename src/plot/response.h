// The magnitude response of a stage: the filter as given beside the filter that the hardware
// rebuilds from the words the stage holds.
#pragma once

#include <cstdint>
#include <vector>

#include "memimage/stage.h"

// Frequencies of the response: i / kResponseSize of the sample rate, i = 0 to kResponseSize / 2.
inline constexpr int kResponseSize = 8192;
inline constexpr int kResponsePoints = kResponseSize / 2 + 1;
// The floor of every level: a magnitude of 0, or anything below it, is drawn here.
inline constexpr double kFloorDb = -300;

struct tRESPONSE {
  std::vector<double> frequency;  // fraction of the sample rate, 0 to 0.5
  std::vector<double> given_db;   // the filter as given, 0 dB at its largest magnitude R
  std::vector<double> stored_db;  // the filter rebuilt from the words, over |gain| × R
};

// The taps that the hardware rebuilds from the stage: each stored coefficient is the value of
// its words (its low (in_len div out_len) × out_len bits as a signed number; 0 when no word
// holds it), the half-band central tap multiplied back by 2^hb_shift, and the first half of a
// symmetric structure the mirror of the stored second half.
std::vector<double> stored_taps(const tSTAGE& stage);

// The magnitude of the response of `taps` at the kResponsePoints frequencies.
std::vector<double> magnitude_response(const std::vector<double>& taps);

// Both curves in dB, as the plot draws them.
tRESPONSE stage_response(const tSTAGE& stage);
