// Finding the coefficient section of coef.txt and reading its coefficients.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "coef/coef_description.h"
#include "common/report.h"
#include "common/types.h"

// What a reading noticed beyond the coefficients, for the warnings of the run.
struct tREAD_NOTES {
  tNOTED_LINES ignored_text;    // lines whose number was followed by other text, then ignored
  std::int64_t break_line = 0;  // the line that ended the reading as no number; 0 when none did
  bool full = false;            // the reading stopped at COEF_MAX stored coefficients
  tNOTED_LINES minus_sign;      // lines of the list whose number has a minus sign
  bool hex_marked = false;      // a number of the list has a hex letter (a-f, A-F) or 0x
  std::int64_t lines_read = 0;  // the coefficient lines converted, zeros cut at either end too
  // Numbers written (without a minus sign) with bits at or above in_len that are no sign
  // extension: the file's words are wider than Input Len.
  tNOTED_LINES wider;
  std::int32_t digits = 0;      // the hex digits every number is written with; -1 when they
                                // differ (leading zeros count)
  tNOTED_LINES top_bit;         // numbers whose top bit at their written width is set
};

// Searches `fs` from its first line (behind a UTF-8 byte order mark) for a line that holds `text`.
// On a match, echoes the line and the loading line on standard output and returns 0; the stream
// then stands at the start of the next line. Returns -1, writing nothing, when no line holds it or
// a read fails. `header_line`, when given, receives the 1-based number of the matching line;
// `description`, when given, what the lines up to it, the header line included, say of the
// numbers.
std::int32_t file_str_find(std::istream& fs, const std::string& text,
                           std::int64_t* header_line = nullptr,
                           tDESCRIPTION* description = nullptr);

// Reads one hexadecimal coefficient per line into `coef` (COEF_MAX slots, all 0), extending
// the sign from bit in_len - 1, cutting zeros at the head and the tail, reporting each step
// on the console. The section ends at a line that is not a number, at the end of the file, at
// a read error, or once COEF_MAX coefficients are stored. Returns the count kept.
// A coefficient beyond the signed 64-bit range fails naming the file `file` and the line by
// its number, counted from `first_line` for the first line read. `notes`, when given,
// receives what the reading noticed besides.
std::int32_t file_coef_read(std::istream& fs, std::int64_t* coef, std::int32_t in_len,
                            std::int64_t first_line = 1, tREAD_NOTES* notes = nullptr,
                            std::string_view file = kCoefFileName);

// Counts the lines from the position of `fs` that hold a coefficient other than 0 and nothing
// else (blanks, tabs and a CR around it aside), up to the end of the file or the first line
// that holds a ':' (the next section). The coefficients that a reading left behind.
std::int64_t file_coef_count_rest(std::istream& fs);
