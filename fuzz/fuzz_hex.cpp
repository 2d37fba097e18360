// The signed 64-bit hexadecimal conversion on any bytes; a value it gives, written back in
// hexadecimal, reads the same again.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "textio/numconv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::int64_t value = hex_to_i64(text);
    const auto magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char high[9], low[9];
    std::string again = value < 0 ? "-" : "";
    again += u32_to_hex(static_cast<std::uint32_t>(magnitude >> 32), high);
    const std::string low_digits = u32_to_hex(static_cast<std::uint32_t>(magnitude), low);
    again += std::string(8 - low_digits.size(), '0') + low_digits;
    if (hex_to_i64(again) != value) std::abort();
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  return 0;
}
