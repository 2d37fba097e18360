// The memory that holds an image: its word width, its depth and the bits that address it.
#pragma once

#include <cstdint>
#include <string>

#include "image/image_read.h"

// What the command line sets of the memory; 0 where it sets nothing.
struct tSHAPE_OPTIONS {
  std::int32_t width = 0;  // --width BITS, 1 to 64
  std::uint64_t depth = 0;  // --depth N, 1 to kMaxDepth
};

// The deepest memory that --depth accepts.
inline constexpr std::uint64_t kMaxDepth = kMaxImageWords;

// The memory that holds an image.
struct tIMAGE_SHAPE {
  std::int32_t width = 0;       // bits of a word
  std::uint64_t depth = 0;      // words of the memory, the image's first
  std::int32_t addr_width = 0;  // bits that address `depth` words, at least 1
};

// The shape of the memory for `image`, read from coef.mem (`name`): the width of --width;
// without it, Output Len (bits) of df_param.txt when that file sets it and agrees with the
// words' digit count; else 4 bits a digit. The depth of --depth, else the word count. Fails for
// an image without a stage or without a word (and no --depth), stages
// whose words have different digit counts, a word beyond the width and a depth below the word
// count.
tIMAGE_SHAPE image_shape(const tIMAGE& image, const std::string& name,
                         const tSHAPE_OPTIONS& options);
