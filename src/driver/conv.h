// One conversion run: parameters, coefficients, classification, one stage of coef.mem.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"
#include "memimage/stage.h"

// How the command line asks a run to go.
struct tRUN_OPTIONS {
  bool strict = false;  // a run that would warn about what it stores fails instead
};

// Waits until one character has been read from standard input; returns at once at its end.
void pause_for_key();

// Runs one conversion on the coefficient file `coef_name`: reads df_param.txt, pauses, finds
// and reads the coefficients, classifies the filter and appends one stage to coef.mem, setting
// info->coef_num. Returns 0 when the run completes, with or without a header. A run that
// cannot complete throws std::runtime_error with a message naming the file concerned; it then
// leaves coef.mem exactly as it was before the run.
// `stage`, when given, receives the stage appended, for the response plot; it stays empty (no
// text) when none was.
std::int32_t conv(std::string coef_name, tINFO* info, tSTAGE* stage = nullptr,
                  const tRUN_OPTIONS& options = {});
