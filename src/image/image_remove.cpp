/*
 * Removes the last stage of coef.mem under its lock and reports it; a failure prints its error and
 * returns 1.
 */
#include "image/image_remove.h"

#include <exception>
#include <iostream>

#include "common/report.h"
#include "image/image_read.h"
#include "memimage/mem_file.h"
#include "memimage/stage.h"

int image_remove_last() {
  try {
    tIMAGE_STAGE removed;
    mem_cut(kMemName, [&removed](const std::string& bytes) {
      tIMAGE image = image_parse(bytes, kMemName);
      if (image.stages.empty()) fail(kMemName, "holds no stage: there is nothing to remove");
      removed = std::move(image.stages.back());
      // Cutting at this offset also drops the empty line before the header; a throw in this
      // callback comes before mem_cut changes the file, so it is left whole.
      return removed.offset;
    });
    std::cout << " -- Removed stage " << removed.number << " of " << kMemName << " ("
              << stage_structure_name(removed.type) << ", header on line " << removed.header_line
              << "): " << removed.header << std::endl;
  } catch (const std::exception& e) {
    print_error(e.what());
    return 1;
  }
  return 0;
}
