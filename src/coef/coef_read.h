// Finding the coefficient section of coef.txt and reading its coefficients.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

// Coefficient lines whose number is followed by other text than white space: the number is
// taken and the rest of the line ignored.
struct tIGNORED_TEXT {
  std::int32_t count;        // lines with such text
  std::int64_t first_line;   // number of the first of them in the file, counted from 1
  std::string first_text;    // that line as read, without its line end
  std::int64_t first_value;  // the value taken from it, sign-extended
};

// Searches `fs` from its first line for a line that holds `text`. On a match, echoes the line
// and the loading line on standard output and returns 0; the stream then stands at the start
// of the next line. Returns -1, writing nothing, when no line holds it or a read fails.
// `header_line`, when given, receives the 1-based number of the matching line.
std::int32_t file_str_find(std::istream& fs, const std::string& text,
                           std::int64_t* header_line = nullptr);

// Reads one hexadecimal coefficient per line into `coef` (COEF_MAX slots, all 0), extending
// the sign from bit in_len - 1, cutting zeros at the head and the tail, reporting each step
// on the console. The section ends at a line that is not a number, at the end of the file, at
// a read error, or once COEF_MAX coefficients are stored. Returns the count kept.
// A coefficient beyond the signed 64-bit range throws std::out_of_range naming the line by
// its number, counted from `first_line` for the first line read. `ignored`, when given,
// receives the lines whose text after the number was ignored.
std::int32_t file_coef_read(std::istream& fs, std::int64_t* coef, std::int32_t in_len,
                            std::int64_t first_line = 1, tIGNORED_TEXT* ignored = nullptr);
