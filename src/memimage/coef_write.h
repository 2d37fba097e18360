// Appending one stage to the memory image coef.mem.
#pragma once

#include <cstdint>
#include <ostream>

#include "common/types.h"
#include "memimage/stage.h"
#include "params/params.h"

// Appends one stage at the end of `fs`: the stage that stage_build makes of the n coefficients
// in `coef`, its half-band console lines written first. Rewrites the stored slots of `coef` in
// place with the stored values and sets info->coef_num. Each line end is flushed. A record that
// fails param_range_error, or a count outside 0 to COEF_MAX, writes nothing. A scaled
// coefficient beyond the signed 64-bit range (or not a number) throws std::out_of_range before
// anything is written.
void file_coef_write(std::ostream& fs, const tDF_PARAM& param, std::int64_t* coef, std::int32_t n,
                     eFILTER_TYPE type, tINFO* info);
