// Appending one stage to the memory image coef.mem.
#pragma once

#include <cstdint>
#include <ostream>

#include "common/types.h"
#include "params/params.h"

// The structure as the header line of a stage names it: "Linear Phase", "Minimum Phase" or
// "Half Band".
const char* stage_structure_name(eFILTER_TYPE type);

// Appends one stage at the end of `fs`: the header line, then the stored coefficients (all of
// them for minimum phase, the second half for the symmetric structures; the half-band central
// tap shifted right by hb_shift first), each scaled by the gain, rounded half away from zero,
// cut into out_len-bit words least significant first, `align` words to a line, the last line
// completed with zero words. Rewrites the stored slots of `coef` in place and sets
// info->coef_num. Each line end is flushed. A record that fails param_range_error, or a count
// outside 0 to COEF_MAX, writes nothing. A scaled coefficient beyond the signed 64-bit range
// (or not a number) throws std::out_of_range before anything is written.
void file_coef_write(std::ostream& fs, const tDF_PARAM& param, std::int64_t* coef, std::int32_t n,
                     eFILTER_TYPE type, tINFO* info);
