// Reading coef.mem of any bytes back, and listing, mapping and exporting what it holds.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "formats/output_formats.h"
#include "image/image_list.h"
#include "image/image_read.h"

// Text that image_parse or a later step rejects throws std::runtime_error and is dropped, while an
// image that parses must pass every check below or the run aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const tIMAGE image = image_parse(text, "coef.mem");
    std::uint64_t address = 0;
    for (const tIMAGE_STAGE& stage : image.stages) {
      // Stages lie back to back from address 0, each starting where the words before it end, with
      // 0 to 16 digits a word.
      if (stage.address != address || stage.digits < 0 || stage.digits > 16) std::abort();
      address += stage.words.size();
    }
    if (address != image.words) std::abort();
    std::ostringstream list;
    image_list(image, "coef.mem", list, true);
    const tIMAGE_SHAPE shape = image_shape(image, "coef.mem", {});
    // The shape must cover every word of the image, with at least one address bit.
    if (shape.depth != image.words || shape.addr_width < 1) std::abort();
    for (const eOUTPUT_ROLE role : {OUTPUT_MAP, OUTPUT_EXPORT}) {
      for (const tOUTPUT_FORMAT* format : output_formats(role)) {
        const std::string file = "m" + std::string(format->extension);
        // Each map and export format must return a nonempty result for any parsed image.
        if (format->write_image(image, shape, "coef.mem", file).empty()) std::abort();
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
