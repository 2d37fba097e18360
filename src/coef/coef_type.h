// Deciding the structure of the filter from its coefficients.
#pragma once

#include <cstdint>

#include "common/types.h"

// Classifies the n coefficients in `coef` (ends nonzero, as the reader leaves them) and
// reports the result on standard output. Unequal ends: minimum phase; equal ends with zero
// second and second-to-last taps: half band; otherwise linear phase. Fewer than two
// coefficients are symmetric: linear phase, and nothing outside them is read.
// `in_len` is accepted for the caller's symmetry and not used.
eFILTER_TYPE coef_type_check(const std::int64_t* coef, std::int32_t n, std::int32_t in_len);
