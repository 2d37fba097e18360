#include "textio/file_replace.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/report.h"
#include "platform/platform.h"
#include "textio/text_format.h"

void file_replace(const std::string& file, std::string_view text, std::string_view what) {
  const std::string failure = "the " + std::string(what) + " cannot be written";
  const std::string scratch = file + ".part";
  errno = 0;
  std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  const int error = errno;
  std::error_code ec;
  if (out.fail()) {
    std::filesystem::remove(scratch, ec);
    fail(file, with_reason(failure, error));
  }
  std::filesystem::rename(scratch, file, ec);
  if (!ec) return;
  std::filesystem::remove(scratch, ec);
  fail(file, failure + ": " + ec.message());
}

std::string file_extension(const std::string& file) {
  return ascii_lower(std::filesystem::path(file).extension().string());
}

std::string with_line_ends(std::string_view text) {
  if (kLineEnd == "\n") return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n') {
      out += kLineEnd;
    } else {
      out += c;
    }
  }
  return out;
}
