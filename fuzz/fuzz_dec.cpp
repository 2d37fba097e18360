// The unsigned 32-bit decimal conversion on any bytes, against the C library where both apply.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "textio/numconv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::uint32_t value = dec_to_u32(text);
    // strtoull agrees on every text that gives a value of at most 32 bits.
    const unsigned long long reference = std::strtoull(text.c_str(), nullptr, 10);
    const std::size_t digit = text.find_first_of("0123456789");
    if (text.find_first_of("xX") == std::string::npos || digit == std::string::npos) {
      if (static_cast<std::uint32_t>(reference) != value) std::abort();
    }
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  return 0;
}
