// tapmem --export FILE: coef.mem in the formats that FPGA memory tools take.
#pragma once

#include <string>

#include "image/image_read.h"
#include "image/image_shape.h"

// The text of the export `file` of `image`, read from `source`, for a memory of `shape`, one
// format each (lines ended by LF): every word as a shape.width-bit pattern in ceil(width / 4)
// hex digits, then zero words up to the depth.
//   MIF  comments naming the source and each stage, WIDTH, DEPTH, the radixes, CONTENT BEGIN,
//        "address : word;" per word, "[a..b] : 0;" for the zero fill, END;
//   COE  comments, memory_initialization_radix=16; and the vector, a word a line
//   mem  a word a line, nothing else: for $readmemh readers of every strictness
std::string export_mif_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                            const std::string& source, const std::string& file);
std::string export_coe_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                            const std::string& source, const std::string& file);
std::string export_mem_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                            const std::string& source, const std::string& file);
