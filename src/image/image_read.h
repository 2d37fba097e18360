// Reading coef.mem back: the stages that the runs appended, their header fields and words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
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

// The most words an image holds: the deepest memory the tool describes.
inline constexpr std::uint64_t kMaxImageWords = std::uint64_t{1} << 24;

// An image as read from its file: its stages, and the failure that ended the reading early,
// if one did (the stages are then those before the fault, each whole).
struct tIMAGE_READ {
  tIMAGE image;
  std::optional<tFAILURE> failure;
};

// Reads the text of an image. A stage is a header line ("// Stage <structure>;  FIR order: n;
// Coef num: n;  Sector data num: n;  Gain: g", after blanks or tabs), then lines of
// hexadecimal words separated by blanks or tabs, all of one digit count; blank lines and other
// "//" lines are passed over; LF and CR LF line ends read alike. Fails naming `name`, the line
// and what was found for a word before the first stage, a word that is not hexadecimal or has
// another digit count than its stage's, a header that does not read or holds a count the tool
// never writes (FIR order above 4095, Coef num above 4096, Sector data num above 2^24), a
// stage with words but fewer than its Coef num (cut short), an image of more than 2^24 words,
// a NUL byte and a line longer than 1 MiB.
tIMAGE image_parse(std::string_view text, std::string_view name);

// Reads the file `name` as a stream under its shared lock, so that a change under way is seen
// whole or not at all, and parses it; memory goes to the words it keeps, not to the file's
// size. A run that died during its change is rolled back first (mem_recover). A file that is
// missing, cannot be read or is not a regular file fails; a fault in its text is returned with
// the stages before it.
tIMAGE_READ image_read(const std::string& name);

// 1 for linear phase, 2 for minimum phase, 3 for half band: the structure's code.
std::int32_t image_type_code(eFILTER_TYPE type);
