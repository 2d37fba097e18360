// Reading a parameter file of any bytes.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "params/params.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream echo;
  tDF_PARAM param{};
  try {
    tPARAM_NOTES notes{};
    df_param_parse(in, param, echo, &notes);
    // Each noted group, misread or trailing, needs a nonnegative count and, when nonempty, a first
    // line numbered from 1.
    for (const tNOTED_LINES* noted : {&notes.misread, &notes.trailing}) {
      if (noted->count < 0 || (noted->count > 0 && noted->first_line < 1)) std::abort();
    }
    (void)param_range_error(param, notes.set);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
