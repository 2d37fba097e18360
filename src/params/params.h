// The parameter file df_param.txt and the parameter record.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "common/report.h"

// Conversion parameters, in file order of their keys.
struct tDF_PARAM {
  std::int32_t in_len;    // "Input Len (bits):" width of one input coefficient
  std::int32_t out_len;   // "Output Len (bits):" width of one output word
  std::int32_t hb_shift;  // "HB central tap shift (bits):" right shift of the half-band centre
  std::int32_t align;     // "Align (output words):" output words per line
  double gain;            // "Gain:" factor applied to every coefficient
};

// The one parameter record of the program; zero until the parameter file is read.
extern tDF_PARAM tParam;

// Name of the parameter file, relative to the working directory.
inline constexpr const char* kParamFileName = "df_param.txt";

// Opens df_param.txt (creating it with its four default lines when missing; an existing file
// that cannot be written, such as a read-only checkout, is opened for reading only), reads
// every line into tParam and echoes each parameter on standard output. Throws
// std::runtime_error, with a message naming the file and line, when the file cannot be opened,
// written or read, is UTF-16 text, or a value does not convert; the echo lines of the lines
// before stay written. `misread`, when given, receives the keyed lines whose value may not be
// what their writer meant (see df_param_parse).
void df_param_read(tNOTED_LINES* misread = nullptr);

// Reads parameter lines from `in`, standing at its start, into `param`, echoing each one on
// `echo`. A UTF-8 byte order mark is stepped over; UTF-16 text throws. `misread`, when given,
// receives the keyed lines whose key does not start the line or is not followed by a blank or
// a tab: their value is still taken from one character after the key, as for every line.
void df_param_parse(std::istream& in, tDF_PARAM& param, std::ostream& echo,
                    tNOTED_LINES* misread = nullptr);

// Empty when every parameter lies in the range the conversion handles; otherwise the reason,
// naming the first parameter outside, its value and the accepted range (the file is the
// caller's to name).
std::string param_range_error(const tDF_PARAM& param);
