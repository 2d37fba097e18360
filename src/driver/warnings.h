// The warnings of a run that completes but writes something other than what the user gave it.
#pragma once

#include <cstdint>
#include <string>

#include "coef/coef_read.h"
#include "memimage/stage.h"
#include "params/params.h"

// Warns about lines of df_param.txt whose value may not be what their writer meant: a key that
// does not start its line or has no blank after it (the value is read from the fixed column),
// and text after a value, which was ignored.
void warn_param_lines(const tPARAM_NOTES& notes);

// Warns about the reading of `coef_name`: lines whose number was followed by other text, and
// the lines after the end of the reading that still held coefficients (notes.left: the reading
// stopped at COEF_MAX coefficients, or at a line that was no number); a list that looks decimal.
void warn_coef_reading(const std::string& coef_name, const tREAD_NOTES& notes);

// Warns where the numbers of `coef_name`, or its own description of them, do not fit Input Len
// `in_len`: numbers with bits above it that are no sign extension (a wider export), numbers of
// one narrower width whose top bit is set (a narrower export, read as positive), a word
// length or an unsigned format other than in_len bits of two's complement, floating-point
// arithmetic, and a filter length other than the lines read.
void warn_coef_width(const std::string& coef_name, const tREAD_NOTES& notes,
                     const tDESCRIPTION& description, std::int32_t in_len);

// Warns about what `stage` loses of the filter as given: a symmetric structure stored from taps
// that are not symmetric, centre-tap bits shifted out, an unshifted half-band centre because no
// line sets the shift, scaled coefficients beyond in_len bits, bits that no word holds, and a
// stage whose every word is zero. `set` tells which keys of df_param.txt a line sets. The
// warnings that depend on df_param.txt alone (bits that no word holds) are said for the
// `first` stage of a command only.
void warn_stage_losses(const tSTAGE& stage, const std::string& coef_name, const bool* set,
                       bool first);
