// The real conversion on any bytes; where the result is a normal real, the C library's
// correctly rounded strtod (C locale) must give the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "textio/numconv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const double value = text_to_real(text);
    if (std::isnormal(value)) {
      const double reference = std::strtod(text.c_str(), nullptr);
      if (reference != value) std::abort();
    }
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  return 0;
}
