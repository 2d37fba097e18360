// The formats of the files the tool writes beside coef.mem: the maps and exports of coef.mem
// and the response plot. Each is declared once, here; the option checks, the usage text and
// the writers read this table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "image/image_read.h"
#include "image/image_shape.h"
#include "memimage/stage.h"

// Which option writes a format.
enum eOUTPUT_ROLE : std::int32_t {
  OUTPUT_MAP = 0,     // --map FILE: where each stage starts
  OUTPUT_EXPORT = 1,  // --export FILE: coef.mem for a memory tool
  OUTPUT_PLOT = 2,    // --plot FILE: the response of the stage a run wrote
};

// Makes the text (lines ended by LF) of the output `file` of an image read from `source`.
using image_writer = std::string (*)(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                                     const std::string& source, const std::string& file);
// Makes the text of a plot of `stage`.
using stage_writer = std::string (*)(const tSTAGE& stage);
// Empty when `file` may be written in the format; otherwise why not.
using name_check = std::string (*)(const std::string& file);

struct tOUTPUT_FORMAT {
  eOUTPUT_ROLE role;
  std::string_view extension;  // with its dot, lower case: a file's extension in any case
  std::string_view name;       // what the usage calls it: "a C header"
  image_writer write_image;    // the maps and the exports
  stage_writer write_stage;    // the plot
  name_check check_name;       // null: every name will do
};

// The format of `file` for `role`, by its extension; null when the role has none of that kind.
const tOUTPUT_FORMAT* output_format(eOUTPUT_ROLE role, const std::string& file);

// The formats of `role`, in the order the usage lists them.
std::vector<const tOUTPUT_FORMAT*> output_formats(eOUTPUT_ROLE role);

// The extensions of `role` as a message lists them: ".h, .vh, .vhd or .json".
std::string output_extensions(eOUTPUT_ROLE role);

// The formats of `role` as the usage names them: "a picture (.svg) or the numbers (.csv)".
std::string output_names(eOUTPUT_ROLE role);
