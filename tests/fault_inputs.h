// Inputs shared by the fault tests: a small filter and the stage it gives.
#pragma once

#include <string>

#include "run_tool.h"

namespace tapmem_test {

inline const std::string kParams =
    "Input Len (bits): 16\nOutput Len (bits): 8\nHB central tap shift (bits): 1\n"
    "Align (output words): 4\nGain: 1\n";
inline const std::string kCoef = "Numerator:\n12\nFFE3\n3A0\nFFE3\n12\n";
// The coefficient file ends with a line end, so its reading ends with this line.
inline const std::string kBreak = " - Invalid argument in pos: -1; Reading break.\n";
inline const std::string kStage =
    "\n\t// Stage Linear Phase;  FIR order: 9;  Coef num: 5;  Sector data num: 12;  Gain: 1\n"
    "\t01 00 02 00\n\t03 00 04 00\n\t05 00 00 00\n";

// Fills `scratch` with kParams and kCoef, puts what `replace` makes at the path of the file
// `name` in their place, and runs the tool there.
template <class replacer>
run_result run_with_replaced(const scratch_dir& scratch, const char* name, replacer replace) {
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  fs::remove(scratch.work / name);
  replace(scratch.work / name);
  return run_tool(scratch.work);
}

}  // namespace tapmem_test
