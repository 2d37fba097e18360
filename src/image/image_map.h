// tapmem --map FILE: where each stage of coef.mem starts, for the RTL and the firmware.
#pragma once

#include <string>

#include "image/image_read.h"
#include "image/image_shape.h"

// Empty when the stem of `file` gives the prefix of the names in the map; otherwise why not (a
// leading digit, ...). For the C header and the Verilog header.
std::string map_prefix_error(const std::string& file);

// map_prefix_error, and the rules of VHDL for a package name (no "__", no reserved word, ...).
std::string map_vhdl_name_error(const std::string& file);

// The text of the map `file` of `image`, read from `source`, in one language each (lines ended
// by LF): per stage its base address, word count, structure code and name, FIR order, taps,
// Coef num and gain; for the image its stage count, words, depth, word width and address
// width. Every name starts with a prefix made of the file's stem (STAGE1_BASE of rom_map.h is
// ROM_MAP_STAGE1_BASE).
//   C header     #defines for C, C++ and the assembler's preprocessor
//   Verilog      localparams, to be included inside a module
//   VHDL         a package of constants, with the bases and word counts as arrays
//   JSON         the values as an object, and an object per stage
std::string map_c_text(const tIMAGE& image, const tIMAGE_SHAPE& shape, const std::string& source,
                       const std::string& file);
std::string map_verilog_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                             const std::string& source, const std::string& file);
std::string map_vhdl_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                          const std::string& source, const std::string& file);
std::string map_json_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                          const std::string& source, const std::string& file);
