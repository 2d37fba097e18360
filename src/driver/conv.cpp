#include "driver/conv.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "coef/coef_read.h"
#include "coef/coef_type.h"
#include "common/report.h"
#include "driver/warnings.h"
#include "memimage/stage.h"
#include "params/params.h"
#include "platform/platform.h"
#include "textio/file_open.h"
#include "textio/lines.h"

namespace {

constexpr const char* kHeaderText = "Numerator:";
constexpr const char* kMemName = "coef.mem";

// True when coef.mem exists. Asked before the lock is taken: only a file that cannot be examined
// at all ends the run here.
bool mem_exists() {
  std::error_code ec;
  const auto state = std::filesystem::status(kMemName, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    fail(kMemName, "cannot be examined: " + ec.message());
  }
  return std::filesystem::exists(state);
}

// The size of coef.mem: the end at which the stage begins. Asked under the lock, where no other
// run can change it.
std::uintmax_t mem_size() {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(kMemName, ec);
  if (ec) fail(kMemName, "cannot be examined: " + ec.message());
  return size;
}

// Removes coef.mem when this run found none and the file was still empty when the run took
// its end (`size_before`): the file is then this run's alone.
void remove_if_created(bool existed, std::uintmax_t size_before) {
  std::error_code ec;
  if (!existed && size_before == 0) std::filesystem::remove(kMemName, ec);
}

// Puts coef.mem back as it was: cut to its size when the run took its end, and removed when
// the run created it. Removal may fail where another run holds the file open (Windows); the
// file is then left empty, which is where that run will append.
std::string mem_restore(bool existed, std::uintmax_t size) {
  std::error_code ec;
  std::filesystem::resize_file(kMemName, size, ec);
  if (ec) {
    return "; restoring the file failed too (" + ec.message() +
           "): remove the partial stage behind byte " + std::to_string(size);
  }
  remove_if_created(existed, size);
  return "; the file is left as it was before the run";
}

// Opens coef.mem, creating it when missing, and takes its lock: other runs at the same time
// wait, then append after this one. A run that waited on a file that its creator removed
// meanwhile (a failed run leaves no file behind) starts over on the file now there.
// `existed` tells whether coef.mem was there before this run.
tFILE_LOCK mem_open_locked(std::fstream& mem, bool& existed) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    existed = mem_exists();
    int error = 0;
    file_open(mem, kMemName, FILE_OPEN_RW, &error);
    // Created, then removed by a run that failed before this one could open it: again.
    if (!mem.is_open() && error == ENOENT && !file_exists(kMemName)) continue;
    if (!mem.is_open()) {
      remove_if_created(existed, 0);
      fail(kMemName, with_reason("cannot be opened for reading and writing", error));
    }
    tFILE_LOCK lock = file_lock_take(kMemName);
    if (file_lock_names(lock, kMemName)) {
      mem.close();  // open again under the lock: no one can remove or replace the file now
      file_open(mem, kMemName, FILE_OPEN_RW, &error);
      if (mem.is_open()) return lock;
      file_lock_release(lock);
      fail(kMemName, with_reason("cannot be opened for reading and writing", error));
    }
    mem.close();
    file_lock_release(lock);
  }
  fail(kMemName, "is removed and created again by other runs all the time");
}

// Appends `stage` to `mem`, opened and locked; a failed write leaves coef.mem as it was.
void mem_append_locked(std::fstream& mem, bool existed, const tSTAGE& stage) {
  const std::uintmax_t size = mem_size();  // the file's end, taken under the lock
  errno = 0;
  mem.seekp(0, std::ios::end);
  stage_write(mem, stage);
  mem.flush();
  bool written = !mem.fail();
  const int error = errno;  // the reason of the first write that failed; later ones are not tried
  mem.close();
  written = written && !mem.fail();
  if (!written) {
    fail(kMemName, with_reason("writing the stage failed", error) + mem_restore(existed, size));
  }
}

// Appends the stage under the lock of coef.mem, which is released before the run goes on, on
// every path: no run holds it during a pause.
void mem_append(const tSTAGE& stage) {
  std::fstream mem;
  bool existed = false;
  tFILE_LOCK lock = mem_open_locked(mem, existed);
  try {
    mem_append_locked(mem, existed, stage);
  } catch (...) {
    mem.close();
    file_lock_release(lock);
    throw;
  }
  file_lock_release(lock);
}

// Builds the stage of the n coefficients read into `coef` and shows its half-band centre; the
// gain's range failure ends the run before any file is touched.
tSTAGE build_stage(const std::int64_t* coef, std::int32_t n, eFILTER_TYPE type) {
  tSTAGE stage = stage_plan(tParam, coef, n, type);
  stage_show_centre(stage);
  try {
    stage_fill(stage);
  } catch (const std::out_of_range& e) {
    fail(kParamFileName, std::string(e.what()) + "; nothing was written to " + kMemName);
  }
  return stage;
}

// Steps of a run that found the header line on `header_line` of the coefficient file.
void convert_section(std::fstream& coef_file, const std::string& coef_name,
                     std::int64_t header_line, const tPARAM_NOTES& param_notes,
                     const tRUN_OPTIONS& options, tINFO* info, tSTAGE* stage_out) {
  if (const std::string error = param_range_error(tParam, param_notes.set); !error.empty()) {
    fail(kParamFileName, error);
  }
  std::vector<std::int64_t> coef;
  try {
    coef.assign(COEF_MAX, 0);
  } catch (const std::bad_alloc&) {
    fail(coef_name, "no memory for the coefficient buffer");
  }
  std::int32_t count = 0;
  tREAD_NOTES notes{};
  errno = 0;
  try {
    count = file_coef_read(coef_file, coef.data(), tParam.in_len, header_line + 1, &notes);
  } catch (const std::out_of_range& e) {
    fail(coef_name, e.what());
  }
  if (read_failed(coef_file)) fail(coef_name, with_reason("the file cannot be read", errno));
  // Coefficients that the reading left behind: after a full buffer, or after a line that ended
  // the list too early.
  const std::int64_t left =
      notes.full || notes.break_line > 0 ? file_coef_count_rest(coef_file) : 0;
  if (count == 0) {
    fail(coef_name, "no coefficient follows the header on line " + std::to_string(header_line));
  }
  const eFILTER_TYPE type = coef_type_check(coef.data(), count, tParam.in_len);
  tSTAGE stage = build_stage(coef.data(), count, type);
  warn_param_lines(param_notes);
  warn_coef_reading(coef_name, notes, left);
  warn_stage_losses(stage, coef_name, param_notes.set);
  if (options.strict && warnings_reported() > 0) {
    fail("--strict", count_of(warnings_reported(), "warning") +
                         " above: no stage was appended, and coef.mem is as it was");
  }
  mem_append(stage);
  info->coef_num = stage.coef_num;
  if (stage_out != nullptr) *stage_out = std::move(stage);
}

}  // namespace

void pause_for_key() {
  std::cin.get();
}

std::int32_t conv(std::string coef_name, tINFO* info, tSTAGE* stage,
                  const tRUN_OPTIONS& options) {
  tPARAM_NOTES param_notes{};
  df_param_read(&param_notes);
  pause_for_key();
  std::fstream coef_file;
  int error = 0;
  file_open(coef_file, coef_name, FILE_OPEN_READ, &error);
  if (!coef_file.is_open()) fail(coef_name, with_reason("cannot be opened for reading", error));
  errno = 0;
  if (skip_byte_order_mark(coef_file) == TEXT_UTF16) fail(coef_name, kUtf16Reason);
  if (coef_file.bad()) fail(coef_name, with_reason("the file cannot be read", errno));
  std::int64_t header_line = 0;
  if (file_str_find(coef_file, kHeaderText, &header_line) == 0) {
    convert_section(coef_file, coef_name, header_line, param_notes, options, info, stage);
  } else if (read_failed(coef_file)) {
    fail(coef_name, with_reason("the file cannot be read", errno));
  } else {
    // The run ends as usual, with its length line 0 and its pause, but a script can tell
    // from the exit status that nothing was converted.
    warn_param_lines(param_notes);
    print_error(coef_name + ": no line holds \"" + kHeaderText + "\", so nothing was converted");
  }
  coef_file.close();
  return 0;
}
