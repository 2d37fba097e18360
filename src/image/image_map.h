// tapmem --map FILE: where each stage of coef.mem starts, for the RTL and the firmware.
#pragma once

#include <string>

#include "image/image_read.h"
#include "image/image_shape.h"

// True when `file` ends in a kind the map knows: .h (C), .vh (Verilog), .vhd (VHDL), .json.
bool map_kind_known(const std::string& file);

// Empty when the stem of `file` gives the names of the map in its language; otherwise why not
// (a leading digit, a VHDL reserved word, ...).
std::string map_name_error(const std::string& file);

// The text of the map `file` of `image`, read from `source`, in the language of its extension:
// per stage its base address, word count, structure code and name, FIR order, taps, Coef num
// and gain; for the image its stage count, words, depth, word width and address width. Every
// name starts with a prefix made of the file's stem (STAGE1_BASE of rom_map.h is
// ROM_MAP_STAGE1_BASE).
std::string map_text(const tIMAGE& image, const tIMAGE_SHAPE& shape, const std::string& source,
                     const std::string& file);
