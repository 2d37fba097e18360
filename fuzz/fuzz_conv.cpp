// A whole conversion run in a scratch directory, on a df_param.txt and a coef.txt made of the
// input (split at its first 0xff byte). A run either completes or fails with coef.mem as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "../fuzz/quiet.h"
#include "driver/conv.h"
#include "params/params.h"

namespace {

void put(const char* name, const std::string& text) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_console();
  char dir[] = "/tmp/tapmem-fuzz-XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\xff');
  put("df_param.txt", input.substr(0, cut));
  put("coef.txt", cut == std::string::npos ? std::string() : input.substr(cut + 1));
  const std::string before = "\n\t// an earlier stage\n";
  put("coef.mem", before);
  tParam = tDF_PARAM{};
  tINFO info{0};
  bool completed = true;
  try {
    conv({}, &info);
  } catch (const std::runtime_error&) {
    completed = false;
  }
  std::ifstream mem("coef.mem", std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(mem)), std::istreambuf_iterator<char>());
  if (after.compare(0, before.size(), before) != 0) std::abort();  // the earlier stage changed
  if (!completed && after != before) std::abort();                 // a failure left a partial stage
  return 0;
}
