#include "driver/warnings.h"

#include "common/report.h"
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

// Warns when stored coefficients, once scaled, do not fit in in_len bits. The cause is the
// coefficient file when the first of them did not fit as read either, else the gain.
void warn_beyond_width(const tDF_PARAM& param, const std::string& coef_name,
                       const std::int64_t* read, const std::int64_t* scaled, std::int32_t first,
                       std::int32_t n) {
  std::int32_t affected = 0, first_beyond = -1;
  for (std::int32_t i = first; i < n; ++i) {
    if (fits_signed(scaled[i], param.in_len)) continue;
    if (affected++ == 0) first_beyond = i;
  }
  if (affected == 0) return;
  const std::int64_t high = signed_high(param.in_len);
  const std::string bits = std::to_string(param.in_len);
  warn(fits_signed(read[first_beyond], param.in_len) ? kParamFileName : coef_name,
       "coefficient " + std::to_string(first_beyond + 1) + " is " +
           std::to_string(scaled[first_beyond]) + " once scaled by the gain " +
           format_real(param.gain) + ", beyond the signed " + bits + "-bit range " +
           std::to_string(-high - 1) + " to " + std::to_string(high) +
           ": coef.mem holds only its low " + bits + " bits; " + count_of(affected, "coefficient") +
           " affected");
}

}  // namespace

void warn_misread_params(const tNOTED_LINES& misread) {
  if (misread.count == 0) return;
  warn(kParamFileName, "line " + std::to_string(misread.first_line) + ": " +
                           quote_text(misread.first_text) + " was read as " + misread.first_value +
                           ", from one character after the key; write the key at the start of "
                           "its line with a blank after it; " +
                           count_of(misread.count, "line") + " affected");
}

void warn_ignored_text(const std::string& coef_name, const tNOTED_LINES& ignored) {
  if (ignored.count == 0) return;
  warn(coef_name, "line " + std::to_string(ignored.first_line) + ": " +
                      quote_text(ignored.first_text) + " was read as " + ignored.first_value +
                      " and the text after the number ignored; " + count_of(ignored.count, "line") +
                      " affected");
}

void warn_left_behind(const std::string& coef_name, const tREAD_NOTES& notes, std::int64_t left) {
  if (left == 0) return;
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

void warn_stage_losses(const tDF_PARAM& param, const std::string& coef_name,
                       const std::int64_t* read, const std::int64_t* scaled, std::int32_t n,
                       std::int32_t coef_num) {
  const std::int32_t first = n - coef_num;
  warn_beyond_width(param, coef_name, read, scaled, first, n);
  const std::string in_len = "Input Len (bits) " + std::to_string(param.in_len);
  const std::string out_len = "Output Len (bits) " + std::to_string(param.out_len);
  if (param.in_len < param.out_len) {
    warn(kParamFileName,
         in_len + " is below " + out_len + ": the stage in coef.mem has no data word");
  } else if (param.in_len % param.out_len != 0) {
    const std::int32_t kept = param.in_len / param.out_len * param.out_len;
    warn(kParamFileName, out_len + " does not divide " + in_len + ": bits " + std::to_string(kept) +
                             " to " + std::to_string(param.in_len - 1) +
                             " of every coefficient are not written to coef.mem");
  }
  for (std::int32_t i = first; i < n; ++i) {
    if (scaled[i] != 0) return;
  }
  warn(kParamFileName, "the gain " + format_real(param.gain) +
                           " scales every coefficient to 0, so every data word in coef.mem is "
                           "zero; set the gain with a line such as \"Gain: 1\"");
}
