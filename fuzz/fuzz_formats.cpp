// Reading the coefficients of a file of any bytes in each format a design tool writes: a
// decimal, binary or hexadecimal list after "Numerator:", and a COE file's CoefData. The first
// three bytes choose the format, the fraction bits of a decimal list and Input Len.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../fuzz/quiet.h"
#include "coef/coe_read.h"
#include "coef/coef_read.h"
#include "common/failure.h"
#include "common/types.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_console();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int choice = data[0] % 4;
  const tCODING coding{static_cast<eCOEF_CODING>(choice % 3), data[1] % 65};
  const std::int32_t in_len = 1 + data[2] % 64;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 3), size - 3));
  std::vector<std::int64_t> coef(COEF_MAX, 0);
  tREAD_NOTES notes;
  std::int32_t n = 0;
  try {
    if (choice == 3) {
      tCOE_HEADER header;
      if (!file_coe_find(in, header, "f.coe")) return 0;
      if (header.radix != 2 && header.radix != 10 && header.radix != 16) std::abort();
      n = file_coe_read(in, header, coef.data(), in_len, &notes, "f.coe");
    } else {
      if (file_str_find(in, "Numerator:") != 0) return 0;
      n = file_coef_read(in, coef.data(), in_len, 1, &notes, "f.txt", coding);
      if (file_coef_count_rest(in, coding) < 0) std::abort();
    }
  } catch (const failure_error&) {  // a value beyond 64 bits, no ";", an unknown radix
    return 0;
  }
  if (n < 0 || n > COEF_MAX || notes.left < 0) std::abort();
  for (std::int32_t i = n; i < COEF_MAX; ++i) {
    if (coef[i] != 0) std::abort();  // every slot past the count is clear
  }
  if (n > 0 && (coef[0] == 0 || coef[n - 1] == 0)) std::abort();
  return 0;
}
