#include "driver/warnings.h"

#include "common/report.h"
#include "common/text_quote.h"
#include "common/types.h"
#include "textio/text_format.h"

namespace {

// The largest value that `bits` bits hold as a signed two's complement number, 1 to 64 bits.
std::int64_t signed_high(std::int32_t bits) {
  return static_cast<std::int64_t>((std::uint64_t{1} << (bits - 1)) - 1);
}

// True when `value` fits in `bits` bits as a signed two's complement number.
bool fits_signed(std::int64_t value, std::int32_t bits) {
  return value >= -signed_high(bits) - 1 && value <= signed_high(bits);
}

// "line 3: "<text>" was read as <value>": the first of the noted lines.
std::string first_noted(const tNOTED_LINES& noted) {
  return "line " + std::to_string(noted.first_line) + ": " + quote_text(noted.first_text) +
         " was read as " + noted.first_value;
}

// Warns when a symmetric structure, which stores the second half only, was given taps that
// are not symmetric: the first half that coef.mem leaves out is not the mirror of the second.
void warn_not_symmetric(const tSTAGE& s, const std::string& coef_name) {
  if (s.type == FILTER_MINIMUM_PHASE) return;
  const std::size_t n = s.given.size();
  std::int64_t pairs = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < n / 2; ++i) {
    if (s.given[i] == s.given[n - 1 - i]) continue;
    if (pairs++ == 0) first = i;
  }
  if (pairs == 0) return;
  warn(coef_name, "the filter is stored as " + std::string(stage_structure_name(s.type)) +
                      ", its second half only, but its taps are not symmetric: taps " +
                      std::to_string(first + 1) + " and " + std::to_string(n - first) +
                      " differ (" + std::to_string(s.given[first]) + " and " +
                      std::to_string(s.given[n - 1 - first]) + "), so tap " +
                      std::to_string(first + 1) + " is lost: the hardware mirrors tap " +
                      std::to_string(n - first) + " in its place; " + count_of(pairs, "pair") +
                      " affected");
}

// Warns when the half-band centre tap loses bits to its shift, or is stored unshifted because
// no line of df_param.txt sets the shift.
void warn_centre_shift(const tSTAGE& s, const std::string& coef_name, const bool* set) {
  if (s.type != FILTER_HALF_BAND || s.given.empty()) return;
  const std::int32_t shift = s.param.hb_shift;
  if (set != nullptr && !set[PARAM_HB_SHIFT]) {
    warn(kParamFileName, "no line sets \"" + std::string(param_key(PARAM_HB_SHIFT)) +
                             "\", so the half-band centre tap is stored unshifted");
  }
  if (shift == 0 || (s.centre_read & ((std::int64_t{1} << shift) - 1)) == 0) return;
  warn(kParamFileName, "HB central tap shift (bits) " + std::to_string(shift) +
                           " drops nonzero bits of the half-band centre tap, tap " +
                           std::to_string(s.first + 1) + " of " + coef_name + ": " +
                           std::to_string(s.centre_read) + " is stored as " +
                           std::to_string(s.centre_shifted) + " before the gain");
}

// Warns when stored coefficients, once scaled, do not fit in in_len bits. The cause is the
// coefficient file when the first of them did not fit as read either, else the gain.
void warn_beyond_width(const tSTAGE& s, const std::string& coef_name) {
  const tDF_PARAM& param = s.param;
  std::int32_t affected = 0, first_beyond = -1;
  for (std::size_t k = 0; k < s.stored.size(); ++k) {
    if (fits_signed(s.stored[k], param.in_len)) continue;
    if (affected++ == 0) first_beyond = static_cast<std::int32_t>(k);
  }
  if (affected == 0) return;
  const std::int32_t index = s.first + first_beyond;
  const std::int64_t read = s.given[index];
  const std::int64_t high = signed_high(param.in_len);
  const std::string bits = std::to_string(param.in_len);
  warn(fits_signed(read, param.in_len) ? kParamFileName : coef_name,
       "coefficient " + std::to_string(index + 1) + " is " +
           std::to_string(s.stored[first_beyond]) + " once scaled by the gain " +
           format_real(param.gain) + ", beyond the signed " + bits + "-bit range " +
           std::to_string(-high - 1) + " to " + std::to_string(high) +
           ": coef.mem holds only its low " + bits + " bits; " + count_of(affected, "coefficient") +
           " affected");
}

// Warns when words do not hold every bit of a coefficient (said once a command, for its first
// stage: it depends on df_param.txt alone), and when every stored word is zero.
void warn_words(const tSTAGE& s, bool first) {
  const tDF_PARAM& param = s.param;
  const std::string in_len = "Input Len (bits) " + std::to_string(param.in_len);
  const std::string out_len = "Output Len (bits) " + std::to_string(param.out_len);
  if (first && param.in_len < param.out_len) {
    warn(kParamFileName,
         in_len + " is below " + out_len + ": the stage in coef.mem has no data word");
  } else if (first && param.in_len % param.out_len != 0) {
    const std::int32_t kept = param.in_len / param.out_len * param.out_len;
    warn(kParamFileName, out_len + " does not divide " + in_len + ": bits " + std::to_string(kept) +
                             " to " + std::to_string(param.in_len - 1) +
                             " of every coefficient are not written to coef.mem");
  }
  for (const std::int64_t v : s.stored) {
    if (v != 0) return;
  }
  warn(kParamFileName, "the gain " + format_real(param.gain) +
                           " scales every coefficient to 0, so every data word in coef.mem is "
                           "zero; set the gain with a line such as \"Gain: 1\"");
}

}  // namespace

void warn_param_lines(const tPARAM_NOTES& notes) {
  if (notes.misread.count > 0) {
    warn(kParamFileName,
         first_noted(notes.misread) + ", from the text behind the line's first " +
             std::to_string(notes.misread_column) +
             " characters (the key's length + 1); write the key at the start of its line with a "
             "blank after it; " +
             count_of(notes.misread.count, "line") + " affected");
  }
  if (notes.trailing.count > 0) {
    warn(kParamFileName, first_noted(notes.trailing) + " and the text " +
                             quote_text(notes.trailing_text) + " after the value ignored; " +
                             count_of(notes.trailing.count, "line") + " affected");
  }
}

void warn_coef_reading(const std::string& coef_name, const tREAD_NOTES& notes, std::int64_t left) {
  if (notes.ignored_text.count > 0) {
    warn(coef_name, first_noted(notes.ignored_text) + " and the text after the number ignored; " +
                        count_of(notes.ignored_text.count, "line") + " affected");
  }
  if (left > 0) {
    const std::string lost = count_of(left, "later line") + " still " +
                             (left == 1 ? "holds a coefficient" : "hold coefficients") +
                             " that coef.mem does not";
    if (notes.full) {
      warn(coef_name, "the reading stopped at " + std::to_string(COEF_MAX) +
                          " coefficients, the most a stage holds; " + lost);
    } else {
      warn(coef_name, "line " + std::to_string(notes.break_line) +
                          " is no number and ended the list of coefficients; " + lost);
    }
  }
  if (notes.minus_sign.count > 0 && !notes.hex_marked) {
    warn(coef_name, first_noted(notes.minus_sign) +
                        ": the list looks decimal (a minus sign, and no number with a hex letter "
                        "a to f or 0x), but every coefficient is read as hexadecimal; " +
                        count_of(notes.minus_sign.count, "line") + " with a minus sign");
  }
}

void warn_stage_losses(const tSTAGE& stage, const std::string& coef_name, const bool* set,
                       bool first) {
  warn_not_symmetric(stage, coef_name);
  warn_centre_shift(stage, coef_name, set);
  warn_beyond_width(stage, coef_name);
  warn_words(stage, first);
}
