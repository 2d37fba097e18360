#include "plot/plot_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/report.h"
#include "plot/plot_csv.h"
#include "plot/plot_svg.h"

namespace {

// The extension of `file` in lower case, with its dot; empty when it has none.
std::string extension_of(const std::string& file) {
  std::string ext = std::filesystem::path(file).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return ext;
}

}  // namespace

bool plot_format_known(const std::string& file) {
  const std::string ext = extension_of(file);
  return ext == ".svg" || ext == ".csv";
}

void plot_write(const std::string& file, const tSTAGE& stage) {
  const tRESPONSE response = stage_response(stage);
  const std::string text =
      extension_of(file) == ".svg" ? plot_svg(response, stage) : plot_csv(response);
  const std::string scratch = file + ".part";
  errno = 0;
  std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  const int error = errno;
  std::error_code ec;
  if (out.fail()) {
    std::filesystem::remove(scratch, ec);
    fail(file, with_reason("the plot cannot be written", error));
  }
  std::filesystem::rename(scratch, file, ec);
  if (!ec) return;
  std::filesystem::remove(scratch, ec);
  fail(file, "the plot cannot be written: " + ec.message());
}
