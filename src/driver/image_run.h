// The runs that read coef.mem back instead of converting: tapmem --list, --map FILE and
// --export FILE.
#pragma once

#include <string>
#include <vector>

#include "formats/output_formats.h"
#include "image/image_shape.h"

// One file that the command line asks to be written from coef.mem.
struct tOUTPUT_REQUEST {
  eOUTPUT_ROLE role;  // OUTPUT_MAP (--map) or OUTPUT_EXPORT (--export)
  std::string file;
};

// What the command line asks of coef.mem.
struct tIMAGE_REQUEST {
  bool list = false;                     // --list: the table of the stages on standard output
  std::vector<tOUTPUT_REQUEST> outputs;  // every --map and --export, in the order given
  tSHAPE_OPTIONS shape;                  // --width, --depth
};

// True when the command line asks for any of them.
bool image_requested(const tIMAGE_REQUEST& request);

// Reads coef.mem of the working directory once (never creating it, changing it only to roll
// back a run that was killed, no pause) and answers `request`: the table, then every output,
// all of them made before the first is written (a data error writes none), then each written
// whole or not at all, in the order given, with a line that names its width and depth. Fails
// naming the file and the line where coef.mem does not read back, or the output that cannot be
// written and those written before it.
void image_run(const tIMAGE_REQUEST& request);
