#include "memimage/coef_write.h"

#include <iostream>
#include <stdexcept>
#include <string>

#include "memimage/itoh.h"
#include "platform/platform.h"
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

// Adds one word and its separator to `line`; after the last word of a line, writes the line
// with its line end and flushes it.
void put_word(std::ostream& fs, std::string& line, std::uint64_t word, const tDF_PARAM& param,
              std::int32_t& pos) {
  if (pos == 0) line = '\t';
  line += itoh(word, param.out_len);
  if (pos == param.align - 1) {
    line += kLineEnd;
    put_line(fs, line);
    pos = 0;
  } else {
    line += ' ';
    ++pos;
  }
}

// Scales slots first to n - 1 by the gain, rounding halves away from zero. A product whose
// nearest integer does not fit in 64 bits (or is not a number) throws std::out_of_range.
void scale_stored(double gain, std::int64_t* coef, std::int32_t first, std::int32_t n) {
  for (std::int32_t i = first; i < n; ++i) {
    const double product = static_cast<double>(coef[i]) * gain;
    if (!rounds_into_i64(product)) {
      throw std::out_of_range("the gain " + format_real(gain) + " takes coefficient " +
                              std::to_string(i + 1) + " (" + std::to_string(coef[i]) +
                              ") beyond the signed 64-bit range");
    }
    coef[i] = round_to_i64(product);
  }
}

}  // namespace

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

void file_coef_write(std::ostream& fs, const tDF_PARAM& param, std::int64_t* coef, std::int32_t n,
                     eFILTER_TYPE type, tINFO* info) {
  if (!param_range_error(param).empty() || n < 0 || n > COEF_MAX) return;
  fs.seekp(0, std::ios::end);

  const bool all = type == FILTER_MINIMUM_PHASE;
  const std::int32_t first = all ? 0 : n / 2;
  info->coef_num = all ? n : n / 2 + n % 2;

  if (type == FILTER_HALF_BAND) {
    std::cout << "\tHalf Band central tap value: " << low32_hex(coef[first]) << std::endl;
    coef[first] >>= param.hb_shift;  // arithmetic: rounds toward minus infinity
    std::cout << "\tHalf Band central tap corrected value: " << low32_hex(coef[first]) << std::endl;
  }
  scale_stored(param.gain, coef, first, n);  // may refuse, before anything is written

  std::string line(kLineEnd);
  // The two blanks before each field, and "Minimum Phase" with one blank where the console
  // shows two, are what stored files and the scripts reading them hold: kept byte for byte.
  line += "\t// Stage ";
  line += stage_structure_name(type);
  line += ";  FIR order: ";
  append_dec(line, n - 1);
  line += ";  Coef num: ";
  append_dec(line, info->coef_num);
  line += ";  Sector data num: ";
  append_dec(line, sector_word_count(info->coef_num, param));
  line += ";  Gain: " + format_real(param.gain);
  line += kLineEnd;
  put_line(fs, line);

  std::int32_t pos = 0;
  for (std::int32_t i = first; i < n; ++i) {
    for (std::int32_t b = 0; b < param.in_len && param.in_len - b >= param.out_len;
         b += param.out_len) {
      put_word(fs, line, static_cast<std::uint64_t>(coef[i] >> b), param, pos);
    }
  }
  while (pos != 0) put_word(fs, line, 0, param, pos);
}
