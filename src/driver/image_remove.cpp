/*
 * Removes the last stages of coef.mem through mem_cut. The callback parses the bytes, checks the
 * stage count, moves the stages to be removed into `removed` and hands back the first removed
 * stage's offset. The stages kept this way are listed on standard output once mem_cut returns.
 */
#include "driver/image_remove.h"

#include <iostream>
#include <iterator>
#include <vector>

#include "common/failure.h"
#include "common/report.h"
#include "common/types.h"
#include "image/image_read.h"
#include "memimage/mem_file.h"
#include "memimage/stage.h"

void image_remove_last(std::int32_t count) {
  std::vector<tIMAGE_STAGE> removed;
  mem_cut(kMemName, [&removed, count](const std::string& bytes) {
    tIMAGE image = image_parse(bytes, kMemName);
    const auto held = static_cast<std::int64_t>(image.stages.size());
    if (held == 0) fail(kMemName, "holds no stage: there is nothing to remove");
    if (count > held) {
      fail(kMemName, "holds " + count_of(held, "stage") + ", fewer than the " +
                         std::to_string(count) + " to remove: nothing was removed");
    }
    // With 5 stages and a count of 2, stages 4 and 5 are moved out and stage 4's offset is
    // returned; front() relies on the count being at least 1.
    removed.assign(std::make_move_iterator(image.stages.end() - count),
                   std::make_move_iterator(image.stages.end()));
    return removed.front().offset;
  });
  for (const tIMAGE_STAGE& stage : removed) {
    std::cout << " -- Removed stage " << stage.number << " of " << kMemName << " ("
              << stage_structure_name(stage.type) << ", header on line " << stage.header_line
              << "): " << stage.header << std::endl;
  }
}
