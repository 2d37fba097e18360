// What a filter design tool says of the numbers it exports, in the comment lines it writes
// above the header ("% Numerator : s18,17 -> [-1 1)", "% Arithmetic : fixed",
// "% Filter Length : 23"), held against df_param.txt by the warnings of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The description lines of one coefficient file: the first line of each kind counts.
struct tDESCRIPTION {
  std::int64_t format_line = 0;    // "Numerator : s18,17"; 0 when no line says it
  std::string format_text;         // that line as read
  bool format_signed = true;       // s (two's complement) or u (unsigned)
  std::int64_t word_length = 0;    // 18
  std::int64_t fraction_length = 0;  // 17
  std::int64_t arithmetic_line = 0;  // "Arithmetic : double"; 0 when no line says it
  std::string arithmetic_text;
  std::string arithmetic;          // the word, in lower case: "fixed", "double", "single"
  std::int64_t length_line = 0;    // "Filter Length : 23"; 0 when no line says it
  std::string length_text;
  std::uint64_t filter_length = 0;
  std::int64_t coding_line = 0;    // "Coefficient Format : Decimal"; 0 when no line says it
  std::string coding_text;
  std::string coding;              // the word, in lower case: "hexadecimal", "decimal", "binary"
};

// True when the description says the design's arithmetic is floating point ("double" or
// "single"): its numbers are reals, fractions of full scale.
bool floating_point(const tDESCRIPTION& description);

// Notes what `line`, line `line_no` of the file, says of the numbers, where no earlier line
// said the same. Keys and letters are taken in any case, with any blanks or tabs around the
// colon, anywhere in the line.
void describe_line(tDESCRIPTION& description, std::string_view line, std::int64_t line_no);
