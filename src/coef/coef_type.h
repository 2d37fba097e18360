// Deciding the structure of the filter from its coefficients.
#pragma once

#include <cstdint>

#include "common/types.h"

// The structure of the n coefficients in `coef` (ends nonzero, as the reader leaves them),
// from slots 0, 1, n - 2 and n - 1 alone: unequal ends, minimum phase; equal ends with zero
// second and second-to-last taps, half band; otherwise linear phase. Fewer than two
// coefficients are symmetric: linear phase, and nothing outside them is read.
eFILTER_TYPE coef_type_of(const std::int64_t* coef, std::int32_t n);

// coef_type_of, reported on standard output as "Filer type: " and the structure's name.
// `in_len` is accepted for the caller's symmetry and not used.
eFILTER_TYPE coef_type_check(const std::int64_t* coef, std::int32_t n, std::int32_t in_len);
