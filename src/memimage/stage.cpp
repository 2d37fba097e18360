#include "memimage/stage.h"

#include <iostream>
#include <stdexcept>

#include "common/failure.h"
#include "memimage/itoh.h"
#include "textio/numconv.h"
#include "textio/text_format.h"

namespace {

// Words of the stored coefficients, rounded up to a whole number of lines.
std::int32_t sector_word_count(std::int32_t coef_num, const tDF_PARAM& param) {
  const std::int32_t words = coef_num * param.in_len / param.out_len;
  return (words + param.align - 1) / param.align * param.align;
}

// The 32-bit rendering of a value's low 32 bits, for the console.
std::string low32_hex(std::int64_t value) {
  char text[9];
  return u32_to_hex(static_cast<std::uint32_t>(value), text);
}

// The stored coefficients: given[first] to given[n - 1], the half-band centre shifted, each
// scaled by the gain. Fails for a product beyond the signed 64-bit range.
void scale_stored(tSTAGE& s) {
  s.stored.assign(s.given.begin() + s.first, s.given.end());
  if (s.type == FILTER_HALF_BAND && !s.stored.empty()) s.stored[0] = s.centre_shifted;
  for (std::size_t k = 0; k < s.stored.size(); ++k) {
    std::int64_t scaled = 0;
    if (!scale_to_i64(s.stored[k], s.param.gain, scaled)) {
      fail(kParamFileName, "the gain " + format_real(s.param.gain) + " takes coefficient " +
                               std::to_string(s.first + k + 1) + " (" +
                               std::to_string(s.stored[k]) +
                               ") beyond the signed 64-bit range; nothing was written to " +
                               kMemName);
    }
    s.stored[k] = scaled;
  }
}

// The header line, behind the line end that separates it from the stage before.
void append_header(std::string& text, const tSTAGE& s) {
  text += '\n';
  // The two blanks before each field, and "Minimum Phase" with one blank where the console
  // shows two, are what stored files and the scripts reading them hold: kept byte for byte.
  text += "\t// Stage ";
  text += stage_structure_name(s.type);
  text += ";  FIR order: ";
  append_dec(text, static_cast<std::int64_t>(s.given.size()) - 1);
  text += ";  Coef num: ";
  append_dec(text, s.coef_num);
  text += ";  Sector data num: ";
  append_dec(text, s.sector_words);
  text += ";  Gain: " + format_real(s.param.gain);
  text += '\n';
}

// The data lines: `align` words a line, each line begun by a tab, the last completed with
// zero words.
void append_words(std::string& text, const tSTAGE& s) {
  const tDF_PARAM& p = s.param;
  std::int32_t pos = 0;
  auto put = [&](std::uint64_t word) {
    if (pos == 0) text += '\t';
    text += itoh(word, p.out_len);
    if (++pos == p.align) {
      text += '\n';
      pos = 0;
    } else {
      text += ' ';
    }
  };
  for (const std::int64_t v : s.stored) {
    for (std::int32_t k = 0; k < s.words_per_coef; ++k) {
      put(static_cast<std::uint64_t>(v >> (k * p.out_len)));  // arithmetic: sign bits fill
    }
  }
  while (pos != 0) put(0);
}

// The first step of stage_build: which taps are stored, the shifted centre tap and the header's
// counts; `stored` and `text` stay empty.
tSTAGE stage_plan(const tDF_PARAM& param, const std::int64_t* given, std::int32_t n,
                  eFILTER_TYPE type) {
  if (const std::string error = param_range_error(param); !error.empty()) {
    throw std::invalid_argument(error);
  }
  if (n < 0 || n > COEF_MAX) throw std::invalid_argument("no stage of " + std::to_string(n) + " taps");
  tSTAGE s;
  s.param = param;
  s.type = type;
  s.given.assign(given, given + n);
  const bool all = type == FILTER_MINIMUM_PHASE;
  s.first = all ? 0 : n / 2;
  s.coef_num = all ? n : n / 2 + n % 2;
  s.centre_read = n > 0 ? given[s.first] : 0;
  // arithmetic: rounds toward minus infinity; only a half band shifts its centre
  s.centre_shifted = type == FILTER_HALF_BAND ? s.centre_read >> param.hb_shift : s.centre_read;
  s.words_per_coef = param.in_len / param.out_len;
  s.sector_words = sector_word_count(s.coef_num, param);
  return s;
}

// Writes the two console lines of a half-band stage (its central tap before and after the
// shift); nothing for the other structures.
void stage_show_centre(const tSTAGE& s) {
  if (s.type != FILTER_HALF_BAND) return;
  std::cout << "\tHalf Band central tap value: " << low32_hex(s.centre_read) << std::endl;
  std::cout << "\tHalf Band central tap corrected value: " << low32_hex(s.centre_shifted)
            << std::endl;
}

// The second step of stage_build: the scaled stored coefficients and the text.
void stage_fill(tSTAGE& s) {
  scale_stored(s);
  s.text.clear();
  // Room for every line at once: a word's digits and its blank, each line's tab and LF.
  const auto lines = static_cast<std::size_t>(s.sector_words / s.param.align);
  s.text.reserve(128 + static_cast<std::size_t>(s.sector_words) * ((s.param.out_len + 3) / 4 + 1) +
                 lines * 2);
  append_header(s.text, s);
  append_words(s.text, s);
}

}  // namespace

tSTAGE stage_build(const tDF_PARAM& param, const std::int64_t* given, std::int32_t n,
                   eFILTER_TYPE type) {
  tSTAGE s = stage_plan(param, given, n, type);
  stage_show_centre(s);
  stage_fill(s);
  return s;
}

const char* stage_structure_name(eFILTER_TYPE type) {
  switch (type) {
    case FILTER_MINIMUM_PHASE:
      return "Minimum Phase";
    case FILTER_HALF_BAND:
      return "Half Band";
    case FILTER_LINEAR_PHASE:
      break;
  }
  return "Linear Phase";
}
