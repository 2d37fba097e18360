#include "textio/file_open.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace {

// The stream mode of an open type; false for a value outside the three types. Every file is
// opened as bytes, on every platform: the tool reads and writes line ends by its own rules, so
// no platform's text mode translates them or skews a read position.
bool open_mode(std::int32_t type, std::ios::openmode& mode) {
  switch (type) {
    case FILE_OPEN_READ:
      mode = std::ios::in | std::ios::binary;
      return true;
    case FILE_OPEN_WRITE:
      mode = std::ios::out | std::ios::trunc | std::ios::binary;
      return true;
    case FILE_OPEN_RW:
      mode = std::ios::in | std::ios::out | std::ios::binary;
      return true;
    default:
      return false;
  }
}

// Creates `name` empty when no file of that name exists; true when it was created. When it
// was not, `error` keeps the reason of the failed open, or takes the creation's own.
bool create_missing(const std::string& name, std::error_code& error) {
  if (file_exists(name)) return false;  // never replace a file
  // Append mode creates a missing file and never truncates one that appeared meanwhile.
  clear_open_error();
  std::ofstream creator(path_of(name), std::ios::app | std::ios::binary);
  if (!creator.is_open()) error = open_error(name);
  return creator.is_open();
}

}  // namespace

bool file_exists(const std::string& name) {
  std::error_code ec;
  const auto state = std::filesystem::symlink_status(path_of(name), ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return true;  // cannot tell: leave it
  return std::filesystem::exists(state);
}

std::error_code stream_error() {
  return {errno, std::generic_category()};
}

std::filesystem::path path_of(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string name_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::int32_t file_open(std::fstream& fs, const std::string& name, std::int32_t type,
                       std::error_code* error) {
  std::ios::openmode mode{};
  if (!open_mode(type, mode)) {
    if (error != nullptr) *error = std::make_error_code(std::errc::invalid_argument);
    return 0;
  }
  std::error_code last_error;
  std::int32_t result = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    clear_open_error();
    fs.open(path_of(name), mode);
    if (fs.is_open()) {
      fs.clear();  // drop the flags an unsuccessful attempt left behind
      last_error.clear();
      break;
    }
    last_error = open_error(name);
    fs.clear();
    if (attempt > 0) break;
    if (create_missing(name, last_error)) {
      result = -1;
    } else if (last_error != std::errc::no_such_file_or_directory || !file_exists(name)) {
      break;  // there, but not to be opened; or not to be created
    }         // else another process created it meanwhile: open it once more
  }
  if (error != nullptr) *error = last_error;
  return result;
}
