// Reading coef.mem back: the stages that the runs appended, their header fields and words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/types.h"

// One stage of the image, as its header line and its words give it.
struct tIMAGE_STAGE {
  std::int32_t number = 0;        // counted from 1 in the image
  std::int64_t header_line = 0;   // the line of its header, counted from 1
  eFILTER_TYPE type = FILTER_LINEAR_PHASE;
  std::uint64_t fir_order = 0;    // "FIR order:": taps - 1
  std::uint64_t coef_num = 0;     // "Coef num:": coefficients stored
  std::uint64_t sector_num = 0;   // "Sector data num:": the words the header announces
  std::string gain;               // "Gain:" as the header writes it
  std::int32_t digits = 0;        // hexadecimal digits of each word; 0 without words
  std::uint64_t address = 0;      // the words of the image before this stage
  std::uint64_t offset = 0;       // its first byte in the file: the empty line before its
                                  // header, or the header line itself
  std::string header;             // the header line, without the blanks before it
  std::vector<std::uint64_t> words;
};

// The stages of an image in file order.
struct tIMAGE {
  std::vector<tIMAGE_STAGE> stages;
  std::uint64_t words = 0;  // every word of every stage
};

// Reads the text of an image. A stage is a header line ("// Stage <structure>;  FIR order: n;
// Coef num: n;  Sector data num: n;  Gain: g", after blanks or tabs), then lines of
// hexadecimal words separated by blanks or tabs, all of one digit count; blank lines and other
// "//" lines are passed over; LF and CR LF line ends read alike. Fails naming `name`, the line and what was found for a word before the first stage, a word that is
// not hexadecimal or has another digit count than its stage's, and a header that does not read.
tIMAGE image_parse(std::string_view text, std::string_view name);

// Reads the file `name` under its shared lock, so that a stage being appended is seen whole or
// not at all, and parses it. A missing or unreadable file throws as a parse error does.
tIMAGE image_read(const std::string& name);

// 1 for linear phase, 2 for minimum phase, 3 for half band: the structure's code.
std::int32_t image_type_code(eFILTER_TYPE type);
