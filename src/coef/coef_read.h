// Finding the coefficient section of coef.txt and reading its coefficients.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "coef/coef_description.h"
#include "common/report.h"
#include "common/types.h"

// How the numbers of a coefficient list are written: the file's "Coefficient Format" line.
enum eCOEF_CODING : std::int32_t {
  CODING_HEXADECIMAL = 0,  // two's complement hex words of in_len bits (no such line, too)
  CODING_DECIMAL = 1,      // decimal integers or reals, taken with their sign, times 2^fraction
  CODING_BINARY = 2,       // two's complement words of 0 and 1 digits, of in_len bits
};
struct tCODING {
  eCOEF_CODING coding = CODING_HEXADECIMAL;
  std::int32_t fraction = 0;  // decimal: the fraction bits each number is scaled by (0 to 64)
};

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
  std::int32_t bits_per_digit = 4;  // of the words: 4 for hex, 1 for binary; 0 for decimal
  tNOTED_LINES off_grid;        // decimal numbers more than 1/100 of an LSB from the grid
  std::int64_t left = 0;        // the coefficients left behind the reading
  bool values = false;          // a COE's values, not lines of a list
  std::int32_t fraction = 0;    // decimal: the fraction bits the numbers were scaled by
};

// The coefficients of a list as a reader collects them into `coef` (COEF_MAX slots): zeros
// before the first one are cut, every other one is shown on the console.
struct tCOEF_LIST {
  std::int64_t* coef = nullptr;
  std::int32_t count = 0;
  std::string shown;  // the console line, built in place
};

// Adds `value` to the list, or cuts it when it is a zero at its head.
void coef_list_add(tCOEF_LIST& list, std::int64_t value);

// Ends the list: the zeros at its tail are cut. Gives the count kept.
std::int32_t coef_list_end(tCOEF_LIST& list);

// Writes the console lines of a header found: the line itself, then that the coefficients
// are loaded.
void show_header(std::string_view line);

// The digits of the number that ends at `end` in `line`, as written: behind blanks, a sign
// and 0x, leading zeros included.
std::string_view written_digits(std::string_view line, std::size_t end);

// Fills bits in_len to 63 when bit in_len - 1 is set; other bits are never cleared.
std::int64_t sign_extend(std::int64_t value, std::int32_t in_len);

// Notes what the width a word is written with says of the file's words: `digits` as written
// (leading zeros included), `bits_per_digit` bits each, its bit pattern `pattern`, the value
// `read` taken from it. Bits above in_len that are no sign extension (a wider export), the
// digit count the words share, and a top bit set at that width.
void note_number_width(tREAD_NOTES& noted, std::string_view digits, std::int32_t bits_per_digit,
                       std::uint64_t pattern, std::int32_t in_len, std::int64_t line_no,
                       std::string_view line, std::int64_t read);

// Searches `fs` from its first line (behind a UTF-8 byte order mark) for a line that holds `text`.
// On a match, echoes the line and the loading line on standard output and returns 0; the stream
// then stands at the start of the next line. Returns -1, writing nothing, when no line holds it or
// a read fails. `header_line`, when given, receives the 1-based number of the matching line;
// `description`, when given, what the lines up to it, the header line included, say of the
// numbers.
std::int32_t file_str_find(std::istream& fs, const std::string& text,
                           std::int64_t* header_line = nullptr,
                           tDESCRIPTION* description = nullptr);

// Reads one coefficient per line into `coef` (COEF_MAX slots, all 0), written as `coding` says:
// hexadecimal or binary words, their sign extended from bit in_len - 1, or decimal numbers
// scaled by 2^fraction and rounded exactly; cuts zeros at the head and the tail, reporting
// each step on the console. The section ends at a line that is not a number, at the end of the file, at
// a read error, or once COEF_MAX coefficients are stored. Returns the count kept.
// A coefficient beyond the signed 64-bit range fails naming the file `file` and the line by
// its number, counted from `first_line` for the first line read. `notes`, when given,
// receives what the reading noticed besides.
std::int32_t file_coef_read(std::istream& fs, std::int64_t* coef, std::int32_t in_len,
                            std::int64_t first_line = 1, tREAD_NOTES* notes = nullptr,
                            std::string_view file = kCoefFileName, tCODING coding = {});

// Counts the lines from the position of `fs` that hold a coefficient other than 0 and nothing
// else (blanks, tabs and a CR around it aside), up to the end of the file or the first line
// that holds a ':' (the next section). The coefficients that a reading left behind.
std::int64_t file_coef_count_rest(std::istream& fs, tCODING coding = {});
