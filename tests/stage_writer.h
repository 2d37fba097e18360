// One stage built and appended to a coef.mem as a run does it (the stage value, then the
// writer of coef.mem), for the tests of the stage and of its response.
#pragma once

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "common/types.h"
#include "console_capture.h"
#include "memimage/mem_file.h"
#include "memimage/stage.h"
#include "test_files.h"

namespace tapmem_test {

struct written_stage {
  std::string file, out;  // coef.mem after the stage; the console
  std::int32_t coef_num;
  std::vector<std::int64_t> coef;  // the buffer with the stored part as scaled
  tSTAGE stage;                    // the stage value the writer was given
  std::string refused;             // why no stage was built; empty when one was
};

// Builds the stage of `taps` and appends it to a coef.mem that already holds `before`.
inline written_stage write_stage(const std::vector<std::int64_t>& taps, eFILTER_TYPE type,
                                 const tDF_PARAM& param, const std::string& before = "") {
  written_stage s{{}, {}, -1, std::vector<std::int64_t>(COEF_MAX, 0), {}, {}};
  std::copy(taps.begin(), taps.end(), s.coef.begin());
  scratch_dir scratch;
  const fs::path mem = scratch.work / "coef.mem";
  write_file(mem, before);
  console_capture console;
  try {
    s.stage = stage_build(param, s.coef.data(), static_cast<std::int32_t>(taps.size()), type);
    mem_write(mem.string(), s.stage.text, MEM_APPEND);
    s.coef_num = s.stage.coef_num;
    std::copy(s.stage.stored.begin(), s.stage.stored.end(), s.coef.begin() + s.stage.first);
  } catch (const std::exception& e) {
    s.refused = e.what();
  }
  s.file = read_file(mem);
  s.out = console.out.str();
  return s;
}

}  // namespace tapmem_test
