#include "memimage/rollback.h"

#include "common/hex_digits.h"
#include "platform/platform.h"
#include "textio/numconv.h"

namespace {

// The first line of every record; its version is the format's.
constexpr std::string_view kFirstLine = "tapmem rollback record 1\n";

// The biggest record read back: far above any coef.mem the tool writes (2^24 words).
constexpr std::uint64_t kMaxRecord = std::uint64_t{1} << 32;

// FNV-1a, 64 bits: a checksum that a record cut short or changed fails.
std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

// The last line of the record whose lines before it are `body`: "end <checksum>\n".
std::string end_line(std::string_view body) {
  char sum[16];
  put_hex_digits(checksum(body), 16, sum);
  return "end " + std::string(sum, 16) + "\n";
}

// Cuts the line "<key> <count>\n" off `rest`; false when it is not there.
bool take_count(std::string_view& rest, std::string_view key, std::uint64_t& value) {
  const std::size_t end = rest.find('\n');
  if (end == std::string_view::npos || !rest.starts_with(key) || end <= key.size() + 1 ||
      rest[key.size()] != ' ') {
    return false;
  }
  if (!dec_count(rest.substr(key.size() + 1, end - key.size() - 1), value)) return false;
  rest.remove_prefix(end + 1);
  return true;
}

// The whole file `name` in `bytes`, up to `limit` bytes; ENOENT when there is none.
std::error_code read_whole(const std::string& name, std::string& bytes, std::uint64_t limit) {
  tREAD_FILE file;
  if (const std::error_code error = read_file_open(name, file); error) return error;
  std::error_code error;
  if (!file.regular) error = std::make_error_code(std::errc::invalid_argument);
  char buffer[1 << 16];
  for (std::size_t got = 1; !error && got > 0 && bytes.size() <= limit;) {
    error = read_file_next(file, buffer, sizeof buffer, got);
    bytes.append(buffer, got);
  }
  read_file_close(file);
  return error;
}

}  // namespace

std::string rollback_name(const std::string& mem_name) {
  return mem_name + std::string(kRollbackSuffix);
}

std::string rollback_text(const tROLLBACK& change) {
  std::string text(kFirstLine);
  text += "keep " + std::to_string(change.keep) + "\ntail " + std::to_string(change.tail.size()) +
          "\n";
  text += change.tail;
  return text + end_line(text);
}

bool rollback_parse(std::string_view text, tROLLBACK& change) {
  constexpr std::size_t kEndLine = 21;  // "end " and 16 digits and LF
  if (!text.starts_with(kFirstLine) || text.size() < kFirstLine.size() + kEndLine) return false;
  const std::string_view body = text.substr(0, text.size() - kEndLine);
  if (text.substr(body.size()) != end_line(body)) return false;
  std::string_view rest = body.substr(kFirstLine.size());
  std::uint64_t keep = 0, tail = 0;
  if (!take_count(rest, "keep", keep) || !take_count(rest, "tail", tail) || rest.size() != tail) {
    return false;
  }
  change.keep = keep;
  change.tail = rest;
  return true;
}

std::error_code rollback_write(const std::string& mem_name, const tROLLBACK& change) {
  const std::string name = rollback_name(mem_name);
  tNEW_FILE file;
  if (const std::error_code error = new_file_create(name, file); error) return error;
  std::error_code error = new_file_write(file, rollback_text(change));
  if (!error) error = new_file_sync(file);
  const std::error_code closed = new_file_close(file);
  if (!error) error = closed;
  if (!error) error = folder_sync(name);  // the record's name is on the disk too
  if (error) file_remove(name);
  return error;
}

bool rollback_present(const std::string& mem_name) {
  tREAD_FILE file;
  const std::error_code error = read_file_open(rollback_name(mem_name), file);
  read_file_close(file);
  return error != std::errc::no_such_file_or_directory;
}

eROLLBACK_FOUND rollback_read(const std::string& mem_name, tROLLBACK& change,
                              std::error_code& error) {
  std::string text;
  error = read_whole(rollback_name(mem_name), text, kMaxRecord);
  if (error == std::errc::no_such_file_or_directory) {
    error.clear();
    return ROLLBACK_NONE;
  }
  if (error) return ROLLBACK_NONE;
  // An empty record, or one cut short, was being written when its run died.
  return rollback_parse(text, change) ? ROLLBACK_WHOLE : ROLLBACK_TORN;
}

std::error_code rollback_remove(const std::string& mem_name, std::error_code& folder_error) {
  const std::string name = rollback_name(mem_name);
  if (const std::error_code error = file_remove(name); error) return error;
  folder_error = folder_sync(name);
  return {};
}
