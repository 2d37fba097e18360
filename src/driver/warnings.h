// The warnings of a run that completes but writes something other than what the user gave it.
#pragma once

#include <cstdint>
#include <string>

#include "coef/coef_read.h"
#include "params/params.h"

// Warns when parameter lines of df_param.txt were read from one character after a key that did
// not start the line or had no blank after it.
void warn_misread_params(const tNOTED_LINES& misread);

// Warns when coefficient lines of `coef_name` held text after their number, which was ignored.
void warn_ignored_text(const std::string& coef_name, const tNOTED_LINES& ignored);

// Warns when `left` lines of `coef_name` after the end of the reading still held coefficients:
// the reading stopped at COEF_MAX coefficients, or at a line that was no number.
void warn_left_behind(const std::string& coef_name, const tREAD_NOTES& notes, std::int64_t left);

// Warns about what the stage just written to coef.mem loses of the filter: scaled coefficients
// beyond in_len bits, bits that no word holds, and a stage whose every word is zero. `read`
// holds the n coefficients as read, `scaled` the same slots after the stage was written, of
// which the last coef_num were stored.
void warn_stage_losses(const tDF_PARAM& param, const std::string& coef_name,
                       const std::int64_t* read, const std::int64_t* scaled, std::int32_t n,
                       std::int32_t coef_num);
