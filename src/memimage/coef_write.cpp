/*
 * Appends one stage: plans it, fills its stored values (which may throw before anything is
 * written), copies them back into coef from stage.first, then writes at the stream's end.
 */
#include "memimage/coef_write.h"

#include <algorithm>

void file_coef_write(std::ostream& fs, const tDF_PARAM& param, std::int64_t* coef, std::int32_t n,
                     eFILTER_TYPE type, tINFO* info) {
  if (!param_range_error(param).empty() || n < 0 || n > COEF_MAX) return;
  tSTAGE stage = stage_plan(param, coef, n, type);
  stage_show_centre(stage);
  stage_fill(stage);  // may refuse: nothing written yet
  info->coef_num = stage.coef_num;
  std::copy(stage.stored.begin(), stage.stored.end(), coef + stage.first);
  fs.seekp(0, std::ios::end);
  stage_write(fs, stage);
}
