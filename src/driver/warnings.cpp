/*
 * Turns the notes gathered while reading df_param.txt and a coefficient file, and the stage built
 * from them, into warnings, each pinned to the file the user should edit: kParamFileName or the
 * coefficient file. Every public function stands alone, reads only its arguments and keeps no
 * state between calls. Each warning names the first affected line or tap and, through count_of,
 * how many more share the fault. warn_stage_losses runs four private checks in a fixed order
 * (symmetry, half-band centre shift, range after the gain, word layout and all-zero words), and
 * that order is the order the user reads the warnings.
 */
#include "driver/warnings.h"

#include "common/report.h"
#include "common/text_quote.h"
#include "common/types.h"
#include "textio/text_format.h"

namespace {

// The largest value that `bits` bits hold as a signed two's complement number, 1 to 64 bits.
std::int64_t signed_high(std::int32_t bits) {
  // The shift is done on an unsigned 1 so that bits = 64 gives 2^63 - 1 without signed overflow;
  // for 8 bits, 1 << 7 = 128, minus 1 gives 127. `bits` must be 1 to 64.
  return static_cast<std::int64_t>((std::uint64_t{1} << (bits - 1)) - 1);
}

// True when `value` fits in `bits` bits as a signed two's complement number.
bool fits_signed(std::int64_t value, std::int32_t bits) {
  // The low bound is written as -high - 1 so that nothing negates the most negative value; for 8
  // bits the range is -128 to 127.
  return value >= -signed_high(bits) - 1 && value <= signed_high(bits);
}

// "line 3: "<text>" was read as <value>": the first of the noted lines.
std::string first_noted(const tNOTED_LINES& noted) {
  // first_value is already text, so it is appended as the reader noted it, with no formatting
  // here.
  return "line " + std::to_string(noted.first_line) + ": " + quote_text(noted.first_text) +
         " was read as " + noted.first_value;
}

// Warns when a symmetric structure, which stores the second half only, was given taps that
// are not symmetric: the first half that coef.mem leaves out is not the mirror of the second.
void warn_not_symmetric(const tSTAGE& s, const std::string& coef_name) {
  // Minimum-phase stages are skipped; every other structure goes through the mirror test.
  if (s.type == FILTER_MINIMUM_PHASE) return;
  const std::size_t n = s.given.size();
  std::int64_t pairs = 0;
  std::size_t first = 0;
  // Tap i is compared with tap n-1-i over the first n/2 taps only; with an odd n the centre tap
  // pairs with itself and is never visited. For n = 5 the pairs are (0,4) and (1,3).
  for (std::size_t i = 0; i < n / 2; ++i) {
    if (s.given[i] == s.given[n - 1 - i]) continue;
    // The post-increment records only the first mismatch. Given {1,2,3,9,1}: i = 1 differs (2
    // against 9), so first = 1 and the text says taps 2 and 4 differ.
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
  // Only half-band stages that were given taps can have a centre tap to check.
  if (s.type != FILTER_HALF_BAND || s.given.empty()) return;
  const std::int32_t shift = s.param.hb_shift;
  // A null `set` skips the "no line sets" warning, but the bit-loss test below still runs on the
  // stage's own shift.
  if (set != nullptr && !set[PARAM_HB_SHIFT]) {
    warn(kParamFileName, "no line sets \"" + std::string(param_key(PARAM_HB_SHIFT)) +
                             "\", so the half-band centre tap of " + coef_name +
                             " is stored unshifted");
  }
  // The mask keeps the low `shift` bits, the ones the shift drops. With shift 2 the mask is 3: a
  // centre of 13 (1101) leaves 1 and warns, while 12 leaves 0 and passes. A shift of 0 drops
  // nothing.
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
    // affected counts every stored word out of range, and first_beyond keeps the index of the
    // first one, which the message reports.
    if (affected++ == 0) first_beyond = static_cast<std::int32_t>(k);
  }
  if (affected == 0) return;
  // stored[k] comes from given[s.first + k], so this turns the stored index into the tap number of
  // the file as read.
  const std::int32_t index = s.first + first_beyond;
  const std::int64_t read = s.given[index];
  const std::int64_t high = signed_high(param.in_len);
  const std::string bits = std::to_string(param.in_len);
  // If the number as read already fit, it was the gain that pushed it out of range, so the warning
  // goes to df_param.txt. With in_len 16, 30000 scaled by 2 becomes 60000 and is blamed on the
  // gain.
  const bool by_gain = fits_signed(read, param.in_len);  // else the file's own number
  warn(by_gain ? kParamFileName : coef_name,
       "coefficient " + std::to_string(index + 1) + (by_gain ? " of " + coef_name : "") + " is " +
           std::to_string(s.stored[first_beyond]) + " once scaled by the gain " +
           format_real(param.gain) + ", beyond the signed " + bits + "-bit range " +
           std::to_string(-high - 1) + " to " + std::to_string(high) +
           ": coef.mem holds only its low " + bits + " bits; " + count_of(affected, "coefficient") +
           " affected");
}

// Warns when words do not hold every bit of a coefficient (said once a command, for its first
// stage: it depends on df_param.txt alone), and when every stored word is zero.
void warn_words(const tSTAGE& s, const std::string& coef_name, bool first) {
  const tDF_PARAM& param = s.param;
  const std::string in_len = "Input Len (bits) " + std::to_string(param.in_len);
  const std::string out_len = "Output Len (bits) " + std::to_string(param.out_len);
  // Only the first stage of a command reports layout faults, since they depend on df_param.txt
  // alone; the else-if is reached only when in_len >= out_len.
  if (first && param.in_len < param.out_len) {
    warn(kParamFileName,
         in_len + " is below " + out_len + ": the stage in coef.mem has no data word");
  } else if (first && param.in_len % param.out_len != 0) {
    // The bits that whole words cover: with in_len 20 and out_len 8, kept = 20 / 8 * 8 = 16, so
    // bits 16 to 19 are not written.
    const std::int32_t kept = param.in_len / param.out_len * param.out_len;
    warn(kParamFileName, out_len + " does not divide " + in_len + ": bits " + std::to_string(kept) +
                             " to " + std::to_string(param.in_len - 1) +
                             " of every coefficient are not written to coef.mem");
  }
  // A single nonzero word ends the check; an empty stored list falls through and also warns.
  for (const std::int64_t v : s.stored) {
    if (v != 0) return;
  }
  warn(kParamFileName, "the gain " + format_real(param.gain) + " scales every coefficient of " +
                           coef_name + " to 0, so every data word of its stage in coef.mem is "
                           "zero; set the gain with a line such as \"Gain: 1\"");
}

}  // namespace

void warn_param_lines(const tPARAM_NOTES& notes) {
  // Each kind of misread line is warned once, with its first line and the count.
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

void warn_coef_reading(const std::string& coef_name, const tREAD_NOTES& notes) {
  const std::int64_t left = notes.left;
  if (notes.ignored_text.count > 0) {
    warn(coef_name, first_noted(notes.ignored_text) + " and the text after the number ignored; " +
                        count_of(notes.ignored_text.count, "line") + " affected");
  }
  if (left > 0) {
    // notes.values chooses "value" or "line" wording, and left == 1 chooses the singular or plural
    // verb.
    const std::string lost = count_of(left, notes.values ? "later value" : "later line") + " still " +
                             (left == 1 ? "holds a coefficient" : "hold coefficients") +
                             " that coef.mem does not";
    // full means the reading hit COEF_MAX; otherwise a line that was no number stopped it, and
    // break_line says which.
    if (notes.full) {
      warn(coef_name, "the reading stopped at " + std::to_string(COEF_MAX) +
                          " coefficients, the most a stage holds; " + lost);
    } else {
      warn(coef_name, "line " + std::to_string(notes.break_line) +
                          " is no number and ended the list of coefficients; " + lost);
    }
  }
  // A minus sign alone is not enough: any number marked as hex (a letter a to f or 0x) silences
  // this warning.
  if (notes.minus_sign.count > 0 && !notes.hex_marked) {
    warn(coef_name, first_noted(notes.minus_sign) +
                        ": the list looks decimal (a minus sign, and no number with a hex letter "
                        "a to f or 0x), but every coefficient is read as hexadecimal; " +
                        count_of(notes.minus_sign.count, "line") + " with a minus sign");
  }
}

void warn_coef_width(const std::string& coef_name, const tREAD_NOTES& notes,
                     const tDESCRIPTION& description, std::int32_t in_len) {
  const std::string in_bits = "Input Len (bits) " + std::to_string(in_len);
  if (notes.wider.count > 0) {
    warn(coef_name, first_noted(notes.wider) + ": it has bits set above " + in_bits +
                        " that are no sign extension, so the file's numbers are wider than " +
                        std::to_string(in_len) + " bits; " +
                        count_of(notes.wider.count, notes.values ? "value" : "line") +
                        " affected");
  }
  const std::int32_t d = notes.digits;
  // All five conditions must hold: at least 3 lines, no minus sign, at least 3 hex digits each, a
  // word of 4·d bits narrower than in_len, and some number with its top bit set. With d = 4 and
  // in_len 18, FFFF is read as 65535, not as -1.
  if (notes.lines_read >= 3 && notes.minus_sign.count == 0 && d >= 3 && 4 * d < in_len &&
      notes.top_bit.count > 0) {
    warn(coef_name, "every number is written with " + std::to_string(d) + " hex digits, a " +
                        std::to_string(4 * d) + "-bit word, but " + in_bits + ": " +
                        first_noted(notes.top_bit) + ", not as a negative " +
                        std::to_string(4 * d) + "-bit number");
  }
  // format_line > 0 means the file described its own number format; a word length other than
  // in_len, or an unsigned format, warns.
  if (description.format_line > 0 &&
      (description.word_length != in_len || !description.format_signed)) {
    const std::string said = "line " + std::to_string(description.format_line) + ": " +
                             quote_text(description.format_text) + " describes the numbers as ";
    if (description.format_signed) {
      warn(coef_name, said + std::to_string(description.word_length) + "-bit words, but " +
                          in_bits + " reads them as " + std::to_string(in_len) + "-bit words");
    } else {
      warn(coef_name, said + "unsigned " + std::to_string(description.word_length) +
                          "-bit words, but the tool reads " + std::to_string(in_len) +
                          "-bit two's complement (" + in_bits + ")");
    }
  }
  if (notes.off_grid.count > 0) {
    warn(coef_name, first_noted(notes.off_grid) + ", more than 1/100 of an LSB from the grid of " +
                        std::to_string(notes.fraction) +
                        " fraction bits: the numbers were rounded to that grid; " +
                        count_of(notes.off_grid.count, "line") + " affected");
  }
  // Decimal reals of a floating-point design are expected; hex and binary words are no reals.
  if (notes.bits_per_digit > 0 &&
      floating_point(description)) {
    warn(coef_name, "line " + std::to_string(description.arithmetic_line) + ": " +
                        quote_text(description.arithmetic_text) + " says the numbers are " +
                        description.arithmetic +
                        "-precision floating point: their hex words are bit patterns of reals, "
                        "but they are read as integers");
  }
  // A length given by the file is compared with the coefficient lines read, not with the
  // coefficients stored.
  if (description.length_line > 0 &&
      description.filter_length != static_cast<std::uint64_t>(notes.lines_read)) {
    warn(coef_name, "line " + std::to_string(description.length_line) + ": " +
                        quote_text(description.length_text) + " gives " +
                        std::to_string(description.filter_length) + " taps, but " +
                        count_of(notes.lines_read, "coefficient line") + " were read");
  }
}

void warn_stage_losses(const tSTAGE& stage, const std::string& coef_name, const bool* set,
                       bool first) {
  // The order of these calls sets the order in which the stage's warnings appear.
  warn_not_symmetric(stage, coef_name);
  warn_centre_shift(stage, coef_name, set);
  warn_beyond_width(stage, coef_name);
  warn_words(stage, coef_name, first);
}
