// Reading, classifying and writing the coefficients of a file of any bytes, through the path
// a run takes: the stage value, then the writer of coef.mem (into a scratch folder). The first
// four bytes choose the parameters.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../fuzz/quiet.h"
#include "coef/coef_read.h"
#include "coef/coef_type.h"
#include "common/failure.h"
#include "common/types.h"
#include "memimage/mem_file.h"
#include "memimage/stage.h"

namespace {

// The coef.mem that every input writes in place of the last one's.
std::string g_mem;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_console();
  char dir[] = "/tmp/tapmem-fuzz-XXXXXX";
  if (mkdtemp(dir) == nullptr) std::abort();
  g_mem = std::string(dir) + "/coef.mem";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const tDF_PARAM param{1 + data[0] % 64, 1 + data[1] % 64, data[2] % 64, 1 + data[3] % 20, 0.75};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 4), size - 4));
  std::vector<std::int64_t> coef(COEF_MAX, 0);
  try {
    tDESCRIPTION description;
    std::int64_t header_line = 0;
    if (file_str_find(in, "Numerator:", &header_line, &description) != 0) return 0;
    if (description.format_line > header_line || description.length_line > header_line) std::abort();
    tREAD_NOTES notes{};
    const std::int32_t n = file_coef_read(in, coef.data(), param.in_len, 1, &notes);
    if (n < 0 || n > COEF_MAX) std::abort();
    if (notes.full && n == 0) std::abort();  // a full buffer holds coefficients
    if (file_coef_count_rest(in) < 0) std::abort();
    for (std::int32_t i = n; i < COEF_MAX; ++i) {
      if (coef[i] != 0) std::abort();  // every slot past the count is clear
    }
    if (n > 0 && (coef[0] == 0 || coef[n - 1] == 0)) std::abort();
    if (n == 0) return 0;
    const eFILTER_TYPE type = coef_type_check(coef.data(), n, param.in_len);
    const tSTAGE stage = stage_build(param, coef.data(), n, type);
    if (stage.coef_num < 1 || stage.coef_num > n) std::abort();
    if (stage.text.empty() || stage.text[0] != '\n' || stage.text.back() != '\n') std::abort();
    mem_write(g_mem, stage.text, MEM_REPLACE);
  } catch (const failure_error&) {  // a coefficient beyond 64 bits once scaled: nothing written
  }
  return 0;
}
