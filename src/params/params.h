// The parameter file df_param.txt and the parameter record.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "common/report.h"
#include "common/types.h"

// Conversion parameters, in file order of their keys.
struct tDF_PARAM {
  std::int32_t in_len;    // "Input Len (bits):" width of one input coefficient
  std::int32_t out_len;   // "Output Len (bits):" width of one output word
  std::int32_t hb_shift;  // "HB central tap shift (bits):" right shift of the half-band centre
  std::int32_t align;     // "Align (output words):" output words per line
  double gain;            // "Gain:" factor applied to every coefficient
};

// The number of parameter keys: one per field of tDF_PARAM.
inline constexpr int kParamKeyCount = 5;

// The index of each key among them, in the order of tDF_PARAM (tPARAM_NOTES::set, param_key).
enum ePARAM_KEY : std::int32_t {
  PARAM_IN_LEN = 0,
  PARAM_OUT_LEN = 1,
  PARAM_HB_SHIFT = 2,
  PARAM_ALIGN = 3,
  PARAM_GAIN = 4,
};

// The one parameter record of the program; zero until the parameter file is read.
extern tDF_PARAM tParam;

// What a reading of df_param.txt noticed besides the values, for the warnings of the run.
struct tPARAM_NOTES {
  tNOTED_LINES misread;       // keyed lines whose key does not start the line or lacks its blank
  std::size_t misread_column = 0;  // where the value of the first such line was read from
  tNOTED_LINES trailing;      // keyed lines with text after their value, which was ignored
  std::string trailing_text;  // that text on the first such line
  bool set[kParamKeyCount] = {};  // which keys some line sets, in the order of tDF_PARAM
};

// Opens df_param.txt (creating it with its four default lines when missing; an existing file
// that cannot be written, such as a read-only checkout, is opened for reading only), reads
// every line into tParam and echoes each parameter on standard output. Fails, naming the file
// and the line, when the file cannot be opened,
// written or read, is UTF-16 text, or a value does not convert; the echo lines of the lines
// before stay written. `notes`, when given, receives what df_param_parse noticed.
void df_param_read(tPARAM_NOTES* notes = nullptr);

// Reads parameter lines from `in`, standing at its start, into `param`, echoing each one on
// `echo`. A UTF-8 byte order mark is stepped over; UTF-16 text fails. The value of a keyed line
// is the text from a fixed column on: the key's length + 1, counted from the start of the line,
// wherever the key stands. `notes`, when given, receives the keys that lines set, the lines
// whose key does not start the line or is not followed by a blank or a tab (their value may not
// be what their writer meant), and the lines with text after their value.
void df_param_parse(std::istream& in, tDF_PARAM& param, std::ostream& echo,
                    tPARAM_NOTES* notes = nullptr);

// Empty when every parameter lies in the range the conversion handles; otherwise the reason,
// naming the first parameter outside, its value and the accepted range (the file is the
// caller's to name). `set`, when given, tells which keys some line set (as tPARAM_NOTES): the
// reason for a field that no line set says so.
std::string param_range_error(const tDF_PARAM& param, const bool* set = nullptr);

// The key of field `index` of tDF_PARAM as df_param.txt spells it ("Input Len (bits):").
std::string_view param_key(int index);
