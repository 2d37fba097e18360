#include "coef/coef_type.h"

#include <iostream>

eFILTER_TYPE coef_type_of(const std::int64_t* coef, std::int32_t n) {
  if (n < 2) return FILTER_LINEAR_PHASE;
  if (coef[0] != coef[n - 1]) return FILTER_MINIMUM_PHASE;
  if (coef[1] == 0 && coef[n - 2] == 0) return FILTER_HALF_BAND;
  return FILTER_LINEAR_PHASE;
}

eFILTER_TYPE coef_type_check(const std::int64_t* coef, std::int32_t n, std::int32_t /*in_len*/) {
  const eFILTER_TYPE type = coef_type_of(coef, n);
  // "Filer", the two blanks of "Minimum  Phase" and the empty line after the name are the
  // tool's console output as users' scripts know it: kept byte for byte on purpose.
  std::cout << "\n\tFiler type: ";
  switch (type) {
    case FILTER_MINIMUM_PHASE:
      std::cout << "Minimum  Phase\n" << std::endl;
      break;
    case FILTER_HALF_BAND:
      std::cout << "Half Band\n" << std::endl;
      break;
    case FILTER_LINEAR_PHASE:
      std::cout << "Linear Phase\n" << std::endl;
      break;
  }
  return type;
}
