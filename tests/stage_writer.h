// Writing one stage to an in-memory coef.mem, as a run does, for the tests of the stage and of
// its response.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/types.h"
#include "console_capture.h"
#include "memimage/coef_write.h"

namespace tapmem_test {

struct written_stage {
  std::string file, out;  // the memory image after the stage; the console
  std::int32_t coef_num;
  std::vector<std::int64_t> coef;  // the whole buffer after the stage: the stored part scaled
};

// Appends the stage of `taps` to a file that already holds `before`.
inline written_stage write_stage(const std::vector<std::int64_t>& taps, eFILTER_TYPE type,
                                 const tDF_PARAM& param, const std::string& before = "") {
  written_stage s{{}, {}, -1, std::vector<std::int64_t>(COEF_MAX, 0)};
  std::copy(taps.begin(), taps.end(), s.coef.begin());
  std::stringstream file(before, std::ios::in | std::ios::out);
  tINFO info{0};
  console_capture console;
  file_coef_write(file, param, s.coef.data(), static_cast<std::int32_t>(taps.size()), type, &info);
  s.file = file.str();
  s.out = console.out.str();
  s.coef_num = info.coef_num;
  return s;
}

}  // namespace tapmem_test
