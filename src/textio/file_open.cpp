#include "textio/file_open.h"

#include <filesystem>
#include <system_error>

namespace {

// The stream mode of an open type; false for a value outside the three types.
bool open_mode(std::int32_t type, std::ios::openmode& mode) {
  switch (type) {
    case FILE_OPEN_READ:
      mode = std::ios::in;
      return true;
    case FILE_OPEN_WRITE:
      mode = std::ios::out | std::ios::trunc;
      return true;
    case FILE_OPEN_RW:
      mode = std::ios::in | std::ios::out;
      return true;
    default:
      return false;
  }
}

// Creates `name` empty when no file of that name exists; true when it was created.
bool create_missing(const std::string& name) {
  std::error_code ec;
  const auto state = std::filesystem::symlink_status(name, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return false;  // cannot tell: leave it
  if (std::filesystem::exists(state)) return false;                    // never replace a file
  // Append mode creates a missing file and never truncates one that appeared meanwhile.
  std::ofstream creator(name, std::ios::app);
  return creator.is_open();
}

}  // namespace

std::int32_t file_open(std::fstream& fs, const std::string& name, std::int32_t type) {
  std::ios::openmode mode{};
  if (!open_mode(type, mode)) return 0;
  std::int32_t result = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    fs.open(name, mode);
    if (fs.is_open()) {
      fs.clear();  // drop the flags an unsuccessful attempt left behind
      return result;
    }
    fs.clear();
    if (attempt > 0 || !create_missing(name)) break;
    result = -1;
  }
  return result;
}
