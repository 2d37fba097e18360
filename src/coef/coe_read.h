// The COE files of FIR core generators: "Radix = 16;", "Coefficient_Width = 16;" and
// "CoefData = v, v, ... ;", read as the same coefficient list as a Numerator: list.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "coef/coef_read.h"

// What a COE file says before its values.
struct tCOE_HEADER {
  std::int64_t line = 0;        // the line that holds "CoefData ="; 0 when none does
  std::string text;             // that line as read
  std::size_t values_at = 0;    // where its values start in it, behind the "="
  std::int32_t radix = 10;      // 2, 10 or 16: "Radix = n;" (10 when absent)
  std::int64_t width_line = 0;  // "Coefficient_Width = n;"; 0 when absent
  std::string width_text;
  std::int64_t width = 0;
};

// Searches `fs` from its first line for the line that holds the key CoefData followed by "="
// (keys in any case; before it, a line that begins with ";" is a comment), reading Radix and
// Coefficient_Width on the way. On a match, echoes it as the header line and the loading line,
// and leaves the stream behind it; false when no line holds it. Fails naming the file `file`
// and the line for a radix other than 2, 10 and 16.
bool file_coe_find(std::istream& fs, tCOE_HEADER& header, std::string_view file);

// Reads the values of CoefData into `coef` (COEF_MAX slots, all 0), separated by commas and
// white space over any number of lines, up to the first ";" (a comma before it is allowed):
// radix 16 and 2 as two's complement words, their sign extended from bit in_len - 1, radix 10
// as signed integers. Cuts zeros at the head and the tail and reports each step on the console
// as file_coef_read does; stops at COEF_MAX stored values (notes->full, and notes->left the
// nonzero values behind them). Fails naming `file` and the line for a value that is no number
// of its radix or beyond 64 bits, and for a list without its ";".
std::int32_t file_coe_read(std::istream& fs, const tCOE_HEADER& header, std::int64_t* coef,
                           std::int32_t in_len, tREAD_NOTES* notes, std::string_view file);
