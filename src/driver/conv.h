// One conversion run: parameters, coefficients, classification, one stage of coef.mem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"
#include "memimage/stage.h"

// How the command line asks a run to go.
struct tRUN_OPTIONS {
  bool strict = false;     // a run that would warn about what it stores fails instead
  bool new_image = false;  // the command's stages replace what coef.mem held
};

// Waits until one character has been read from standard input; returns at once at its end.
void pause_for_key();

// Writes the length line that ends a file's block: the stored coefficients of its stage.
void print_length_line(std::int32_t coef_num);

// Runs one conversion command: reads df_param.txt, pauses, then for each coefficient file of
// `coef_names` in order (none: coef.txt of the working directory, created empty when missing)
// finds and reads the coefficients, classifies the filter and builds its stage, each block but
// the last ended by its length line; then writes every stage to coef.mem under one lock,
// appended or (options.new_image) in place of what it held. Sets info->coef_num to the last
// stage's count, whose length line is the caller's. Returns 0 when the run completes. A
// command that cannot complete fails naming the file concerned (a named file without a header
// is such a failure); coef.mem is then exactly as it was. The default coef.txt without a header
// fails as a run that still completes (tFAILURE::run_completes): its length line 0 and its
// pause follow the error.
// `stage`, when given, receives the last stage, for the response plot; it stays empty (no
// text) when none was written.
std::int32_t conv(const std::vector<std::string>& coef_names, tINFO* info,
                  tSTAGE* stage = nullptr, const tRUN_OPTIONS& options = {});
