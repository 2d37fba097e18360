// One stage of coef.mem as a value: which taps are stored, the shifted centre tap, the scaled
// and rounded coefficients, the header's fields and the text, all worked out before any file
// is touched. The writer, the warnings and the plot read this one value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"
#include "params/params.h"

struct tSTAGE {
  tDF_PARAM param{};                  // the parameters it was built with
  eFILTER_TYPE type = FILTER_LINEAR_PHASE;
  std::vector<std::int64_t> given;    // the n coefficients as read (sign-extended, trimmed)
  std::int32_t first = 0;             // index in `given` of the first stored coefficient
  std::int32_t coef_num = 0;          // stored coefficients: given[first] to given[n - 1]
  std::int64_t centre_read = 0;       // half band: the central tap as read
  std::int64_t centre_shifted = 0;    // half band: the central tap shifted right by hb_shift
  std::vector<std::int64_t> stored;   // the coef_num stored coefficients, shifted and scaled
  std::int32_t words_per_coef = 0;    // in_len div out_len: the words each one gives
  std::int32_t sector_words = 0;      // "Sector data num" of the header
  std::string text;                   // the lines appended to coef.mem, each ended by LF
};

// Builds the stage of the n coefficients `given` (as read) of structure `type`: the stored
// half (all of them for minimum phase), the half-band central tap shifted right by hb_shift
// (its two console lines written, before and after the shift), every stored coefficient
// scaled by the gain and rounded half away from zero, cut into out_len-bit words least
// significant first, `align` words to a line, the last line completed with zero words. A
// scaled coefficient beyond the signed 64-bit range (or not a number) ends the run with a
// failure naming it and df_param.txt, whose gain is the cause; parameters that fail
// param_range_error, or n outside 0 to COEF_MAX, throw std::invalid_argument.
tSTAGE stage_build(const tDF_PARAM& param, const std::int64_t* given, std::int32_t n,
                   eFILTER_TYPE type);

// The structure as the header line of a stage names it: "Linear Phase", "Minimum Phase" or
// "Half Band".
const char* stage_structure_name(eFILTER_TYPE type);
