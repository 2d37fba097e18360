#include "params/params.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "common/failure.h"
#include "common/report.h"
#include "textio/file_open.h"
#include "textio/file_replace.h"
#include "textio/lines.h"
#include "textio/numconv.h"
#include "textio/text_format.h"

tDF_PARAM tParam{};

namespace {

// One parameter line: its key, where the record keeps it (null for the gain) and its echo.
struct key_spec {
  std::string_view key;
  std::int32_t tDF_PARAM::*field;
  std::string_view echo;
  std::string_view unit;
};

// Keys in the order they are tested; the first that occurs in a line decides.
constexpr key_spec kKeys[] = {
    {"Input Len (bits):", &tDF_PARAM::in_len, "\tInput data size: ", " bits"},
    {"Output Len (bits):", &tDF_PARAM::out_len, "\tOutput data size: ", " bits"},
    {"HB central tap shift (bits):", &tDF_PARAM::hb_shift,
     "\tHalfBand central tap shift: ", " bits"},
    {"Align (output words):", &tDF_PARAM::align, "\tAlignment: ", " words"},
    {"Gain:", nullptr, "\tGain: ", ""},
};

// Lines written to a parameter file that had to be created, each followed by a line end.
constexpr std::string_view kDefaultLines[] = {
    "Input Len (bits): 24",
    "Output Len (bits): 12",
    "HB central tap shift (bits): 12",
    "Align (output words): 16",
};

// True when `tail`, the text behind a value, holds more than blanks and tabs (and a stray CR,
// which a CR CR LF line end leaves and nobody sees).
bool has_trailing_text(std::string_view tail) {
  return tail.find_first_not_of(" \t\r") != std::string_view::npos;
}

// Stores the value of one keyed line and echoes it; the value is the text from the fixed
// column P = key length + 1 on, counted from the start of the line, wherever the key stands.
// Returns the value as the echo shows it; `end` receives the index in the line behind it.
std::string take_value(const key_spec& spec, std::string_view line, std::int64_t line_no,
                       tDF_PARAM& param, std::ostream& echo, std::size_t& end) {
  const std::size_t pos = spec.key.size() + 1;
  if (line.size() < pos) fail_line(kParamFileName, line_no, "the line ends before its value", line);
  const std::string_view value = line.substr(pos);
  tFAILURE where;
  where.file = kParamFileName;
  where.line = line_no;
  where.text = std::string(line);
  constexpr std::string_view kNotANumber = "the value is not a number";
  constexpr std::string_view kOutOfRange = "the value is out of range";
  std::string shown;
  if (spec.field == nullptr) {
    param.gain = converted([&] { return text_to_real(value, &end); }, where, kNotANumber,
                           kOutOfRange);
    shown = format_real(param.gain);
  } else {
    // The 32 bits are kept as they are: 4294967295 reads as -1.
    param.*spec.field = static_cast<std::int32_t>(
        converted([&] { return dec_to_u32(value, &end); }, where, kNotANumber, kOutOfRange));
    shown = std::to_string(param.*spec.field);
  }
  end += pos;
  echo << spec.echo << shown << spec.unit << std::endl;
  return shown;
}

// True when the key found at `at` starts the line and a blank or a tab follows it: the line
// reads as its writer meant it.
bool key_stands_alone(std::string_view line, std::size_t at, std::size_t key_size) {
  return at == 0 && (line[key_size] == ' ' || line[key_size] == '\t');
}

}  // namespace

void df_param_parse(std::istream& in, tDF_PARAM& param, std::ostream& echo,
                    tPARAM_NOTES* notes) {
  std::string line;
  errno = 0;
  if (skip_byte_order_mark(in) == TEXT_UTF16) fail(kParamFileName, kUtf16Reason);
  for (std::int64_t line_no = 1; read_line(in, line); ++line_no) {
    for (int k = 0; k < kParamKeyCount; ++k) {
      const key_spec& spec = kKeys[k];
      const std::size_t at = line.find(spec.key);
      if (at == std::string::npos) continue;
      std::size_t end = 0;
      const std::string shown = take_value(spec, line, line_no, param, echo, end);
      if (notes != nullptr) {
        notes->set[k] = true;
        if (!key_stands_alone(line, at, spec.key.size())) {
          if (notes->misread.count == 0) notes->misread_column = spec.key.size() + 1;
          note_line(notes->misread, line_no, line, shown);
        }
        const std::string_view tail = std::string_view(line).substr(end);
        if (has_trailing_text(tail)) {
          if (notes->trailing.count == 0) notes->trailing_text = tail;
          note_line(notes->trailing, line_no, line, shown);
        }
      }
      break;
    }
  }
  if (read_failed(in)) fail_system(kParamFileName, "the file cannot be read", stream_error());
}

void df_param_read(tPARAM_NOTES* notes) {
  std::fstream file;
  std::error_code error;
  const bool created = file_open(file, kParamFileName, FILE_OPEN_RW, &error) != 0;
  if (!file.is_open() && file_exists(kParamFileName)) {
    file_open(file, kParamFileName, FILE_OPEN_READ, &error);  // the run never writes it
    if (!file.is_open()) fail_system(kParamFileName, "cannot be opened for reading", error);
  }
  if (!file.is_open()) {
    fail_system(kParamFileName, "cannot be opened for reading and writing", error);
  }
  if (created) {
    std::string lines, storage;
    for (const std::string_view line : kDefaultLines) (lines += line) += '\n';
    const std::string_view bytes = platform_text(lines, storage);
    errno = 0;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    file.seekg(0);
    if (!file) {
      error = stream_error();
      file.close();
      std::error_code ec;
      std::filesystem::remove(kParamFileName, ec);  // let the next run create it again
      fail_system(kParamFileName, "cannot write the default lines", error);
    }
  }
  df_param_parse(file, tParam, std::cout, notes);
}

std::string param_range_error(const tDF_PARAM& param, const bool* set) {
  struct range {
    std::int32_t value, low, high;
  };
  const range ranges[] = {
      {param.in_len, 1, 64},
      {param.out_len, 1, 64},
      {param.hb_shift, 0, 63},
      {param.align, 1, 65536},
  };
  for (int k = 0; k < 4; ++k) {
    const range& r = ranges[k];
    if (r.value >= r.low && r.value <= r.high) continue;
    const std::string_view key = kKeys[k].key;
    const std::string name(key.substr(0, key.size() - 1));  // the key without its colon
    const std::string outside = name + " is " + std::to_string(r.value) +
                                ", outside the accepted range " + std::to_string(r.low) + " to " +
                                std::to_string(r.high);
    if (set != nullptr && !set[k]) return "no line sets \"" + std::string(key) + "\", so " + outside;
    return outside;
  }
  return {};
}

std::string_view param_key(int index) {
  return kKeys[index].key;
}
