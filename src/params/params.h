// The parameter file df_param.txt and the parameter record.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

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

// Opens df_param.txt (creating it with its four default lines when missing), reads every
// line into tParam and echoes each parameter on standard output. Throws std::runtime_error,
// with a message naming the file and line, when the file cannot be opened, written or read,
// or a value does not convert; the echo lines of the lines before stay written.
void df_param_read();

// Reads parameter lines from `in` into `param`, echoing each one on `echo`.
void df_param_parse(std::istream& in, tDF_PARAM& param, std::ostream& echo);

// Empty when every parameter lies in the range the conversion handles; otherwise the reason,
// naming the first parameter outside, its value and the accepted range (the file is the
// caller's to name).
std::string param_range_error(const tDF_PARAM& param);
