// The warnings of a run that completes but writes something other than what the user gave it.
#pragma once

#include <cstdint>
#include <string>

#include "coef/coef_read.h"
#include "params/params.h"

// Warns when coefficient lines of `coef_name` held text after their number, which was ignored.
void warn_ignored_text(const std::string& coef_name, const tIGNORED_TEXT& ignored);

// Warns about what the stage just written to coef.mem loses of the filter: scaled coefficients
// beyond in_len bits, bits that no word holds, and a stage whose every word is zero. `read`
// holds the n coefficients as read, `scaled` the same slots after the stage was written, of
// which the last coef_num were stored.
void warn_stage_losses(const tDF_PARAM& param, const std::string& coef_name,
                       const std::int64_t* read, const std::int64_t* scaled, std::int32_t n,
                       std::int32_t coef_num);
