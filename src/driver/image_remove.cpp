#include "driver/image_remove.h"

#include <iostream>

#include "common/failure.h"
#include "common/types.h"
#include "image/image_read.h"
#include "memimage/mem_file.h"
#include "memimage/stage.h"

void image_remove_last() {
  tIMAGE_STAGE removed;
  mem_cut(kMemName, [&removed](const std::string& bytes) {
    tIMAGE image = image_parse(bytes, kMemName);
    if (image.stages.empty()) fail(kMemName, "holds no stage: there is nothing to remove");
    removed = std::move(image.stages.back());
    return removed.offset;
  });
  std::cout << " -- Removed stage " << removed.number << " of " << kMemName << " ("
            << stage_structure_name(removed.type) << ", header on line " << removed.header_line
            << "): " << removed.header << std::endl;
}
