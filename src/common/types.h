// Types shared by every unit of the converter.
#pragma once

#include <cstdint>

// Capacity of the coefficient buffer, in signed 64-bit slots.
inline constexpr int COEF_MAX = 4096;

// What a run hands back to main.
struct tINFO {
  std::int32_t coef_num;  // coefficients stored in the stage written by the run
};

// Structure of the filter, as the classification decides it.
enum eFILTER_TYPE : std::int32_t {
  FILTER_LINEAR_PHASE = 1,
  FILTER_MINIMUM_PHASE = 2,
  FILTER_HALF_BAND = 3,
};

// The files of a run, relative to the working directory.
inline constexpr const char* kParamFileName = "df_param.txt";  // the parameters
inline constexpr const char* kCoefFileName = "coef.txt";       // the filter when none is named
inline constexpr const char* kMemName = "coef.mem";            // the memory image
