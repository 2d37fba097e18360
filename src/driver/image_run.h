// The runs that read coef.mem back instead of converting: tapmem --list, --map FILE and
// --export FILE.
#pragma once

#include <string>

#include "image/image_shape.h"

// What the command line asks of coef.mem.
struct tIMAGE_REQUEST {
  bool list = false;         // --list: the table of the stages on standard output
  std::string map_file;      // --map FILE: empty when not asked for
  std::string export_file;   // --export FILE: empty when not asked for
  tSHAPE_OPTIONS shape;      // --width, --depth
};

// True when the command line asks for any of them.
bool image_requested(const tIMAGE_REQUEST& request);

// Reads coef.mem of the working directory once (never creating or changing it, no pause) and
// answers `request`: the table, then the map and the export, each written whole or not at all.
// Fails naming the file and the line where coef.mem does not read back or an output cannot be
// written.
void image_run(const tIMAGE_REQUEST& request);
