// Reading coef.mem of any bytes back, and listing, mapping and exporting what it holds.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "image/image_export.h"
#include "image/image_list.h"
#include "image/image_map.h"
#include "image/image_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const tIMAGE image = image_parse(text, "coef.mem");
    std::uint64_t address = 0;
    for (const tIMAGE_STAGE& stage : image.stages) {
      if (stage.address != address || stage.digits < 0 || stage.digits > 16) std::abort();
      address += stage.words.size();
    }
    if (address != image.words) std::abort();
    std::ostringstream list;
    image_list(image, "coef.mem", list);
    const tIMAGE_SHAPE shape = image_shape(image, "coef.mem", {});
    if (shape.depth != image.words || shape.addr_width < 1) std::abort();
    for (const char* file : {"m.h", "m.vh", "m.vhd", "m.json"}) {
      (void)map_text(image, shape, "coef.mem", file);
    }
    for (const char* file : {"m.mif", "m.coe", "m.mem"}) {
      (void)export_text(image, shape, "coef.mem", file);
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
