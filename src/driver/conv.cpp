#include "driver/conv.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
#include <utility>
#include <vector>

#include "coef/coe_read.h"
#include "coef/coef_read.h"
#include "coef/coef_type.h"
#include "common/failure.h"
#include "common/report.h"
#include "driver/warnings.h"
#include "memimage/mem_file.h"
#include "memimage/stage.h"
#include "params/params.h"
#include "platform/platform.h"
#include "textio/file_open.h"
#include "textio/lines.h"

namespace {

constexpr const char* kHeaderText = "Numerator:";

// Reads a file's coefficients into the buffer (COEF_MAX slots, all 0) and gives their count,
// with what the reading noticed in `notes`.
using coef_reader = std::function<std::int32_t(std::int64_t* coef, tREAD_NOTES& notes)>;

// Fails when the last read of the coefficient file stopped for another reason than its end.
void check_read(const std::istream& coef_file, const std::string& coef_name) {
  if (read_failed(coef_file)) fail_system(coef_name, "the file cannot be read", stream_error());
}

// How the numbers after "Numerator:" are written, as the file's description says; fails for a
// Coefficient Format the tool does not read.
tCODING coding_of(const tDESCRIPTION& d, const std::string& coef_name) {
  if (d.coding_line == 0 || d.coding == "hexadecimal") return {CODING_HEXADECIMAL, 0};
  if (d.coding == "binary") return {CODING_BINARY, 0};
  if (d.coding != "decimal") {
    fail_line(coef_name, d.coding_line,
              "the coefficient format \"" + d.coding +
                  "\" is none the tool reads (Hexadecimal, Decimal or Binary)",
              d.coding_text);
  }
  // Reals of a floating-point design are fractions of full scale: all bits but the sign's.
  const std::int64_t fraction =
      d.format_line > 0 ? d.fraction_length : floating_point(d) ? tParam.in_len - 1 : 0;
  if (fraction > 64) {
    fail_line(coef_name, d.format_line,
              "a fraction length of " + std::to_string(fraction) +
                  " bits is more than the 64 that decimal numbers are scaled by",
              d.format_text);
  }
  return {CODING_DECIMAL, static_cast<std::int32_t>(fraction)};
}

// Steps of a run that found the coefficients of the coefficient file, whose header is on
// `header_line`: reads them with `read`, builds the stage and says what it loses; `first` is
// the command's first file, which also says what the parameter lines lose.
tSTAGE convert_section(const std::string& coef_name, std::int64_t header_line,
                       const tDESCRIPTION& description, const tPARAM_NOTES& param_notes,
                       bool first, const tRUN_OPTIONS& options, const coef_reader& read) {
  if (const std::string error = param_range_error(tParam, param_notes.set); !error.empty()) {
    fail(kParamFileName, error);
  }
  std::vector<std::int64_t> coef;
  try {
    coef.assign(COEF_MAX, 0);
  } catch (const std::bad_alloc&) {
    fail(coef_name, "no memory for the coefficient buffer");
  }
  tREAD_NOTES notes{};
  const std::int32_t count = read(coef.data(), notes);
  if (count == 0) {
    fail(coef_name, "no coefficient follows the header on line " + std::to_string(header_line));
  }
  const eFILTER_TYPE type = coef_type_check(coef.data(), count, tParam.in_len);
  tSTAGE stage = stage_build(tParam, coef.data(), count, type);  // may fail: no file touched
  if (first) warn_param_lines(param_notes);
  warn_coef_reading(coef_name, notes);
  warn_coef_width(coef_name, notes, description, tParam.in_len);
  warn_stage_losses(stage, coef_name, param_notes.set, first);
  if (options.strict && warnings_reported() > 0) {
    fail("--strict", count_of(warnings_reported(), "warning") +
                         " above: no stage was appended, and coef.mem is as it was");
  }
  return stage;
}

// The stage of the list after "Numerator:" on `header_line`, in the coding its description
// gives.
tSTAGE convert_list(std::fstream& coef_file, const std::string& coef_name,
                    std::int64_t header_line, const tDESCRIPTION& description,
                    const tPARAM_NOTES& param_notes, bool first, const tRUN_OPTIONS& options) {
  const tCODING coding = coding_of(description, coef_name);
  return convert_section(coef_name, header_line, description, param_notes, first, options,
                         [&](std::int64_t* coef, tREAD_NOTES& notes) {
    errno = 0;
    const std::int32_t count = file_coef_read(coef_file, coef, tParam.in_len, header_line + 1,
                                              &notes, coef_name, coding);
    check_read(coef_file, coef_name);
    // Coefficients that the reading left behind: after a full buffer, or after a line that
    // ended the list too early.
    if (notes.full || notes.break_line > 0) notes.left = file_coef_count_rest(coef_file, coding);
    notes.fraction = coding.fraction;
    return count;
  });
}

// The stage of the values of a COE file's CoefData, whose Coefficient_Width is held against
// Input Len as a description's word length is.
tSTAGE convert_coe(std::fstream& coef_file, const std::string& coef_name, const tCOE_HEADER& coe,
                   const tPARAM_NOTES& param_notes, bool first, const tRUN_OPTIONS& options) {
  tDESCRIPTION description;
  if (coe.width_line > 0) {
    description.format_line = coe.width_line;
    description.format_text = coe.width_text;
    description.word_length = coe.width;
  }
  return convert_section(coef_name, coe.line, description, param_notes, first, options,
                         [&](std::int64_t* coef, tREAD_NOTES& notes) {
    errno = 0;
    const std::int32_t count = file_coe_read(coef_file, coe, coef, tParam.in_len, &notes, coef_name);
    check_read(coef_file, coef_name);
    return count;
  });
}

// Opens the coefficient file `coef_name`: a file named on the command line must exist; the
// default coef.txt is created empty when missing.
void open_coef_file(std::fstream& coef_file, const std::string& coef_name, bool named) {
  std::error_code error;
  if (named) {
    clear_open_error();
    coef_file.open(path_of(coef_name), std::ios::in | std::ios::binary);
    error = open_error(coef_name);
  } else {
    file_open(coef_file, coef_name, FILE_OPEN_READ, &error);
  }
  if (!coef_file.is_open()) fail_system(coef_name, "cannot be opened for reading", error);
}

// One file's block of the command, from the header search to its stage, built into `stage`.
// The default coef.txt without a header fails as a run that still completes.
void convert_file(const std::string& coef_name, bool named, const tPARAM_NOTES& param_notes,
                  bool first, const tRUN_OPTIONS& options, tSTAGE& stage) {
  std::fstream coef_file;
  open_coef_file(coef_file, coef_name, named);
  errno = 0;
  if (skip_byte_order_mark(coef_file) == TEXT_UTF16) fail(coef_name, kUtf16Reason);
  if (coef_file.bad()) fail_system(coef_name, "the file cannot be read", stream_error());
  std::int64_t header_line = 0;
  tDESCRIPTION description;
  if (file_str_find(coef_file, kHeaderText, &header_line, &description) == 0) {
    stage = convert_list(coef_file, coef_name, header_line, description, param_notes, first,
                         options);
    return;
  }
  check_read(coef_file, coef_name);
  // No "Numerator:": the COE file of a FIR core generator, if a line holds "CoefData =".
  tCOE_HEADER coe;
  if (file_coe_find(coef_file, coe, coef_name)) {
    stage = convert_coe(coef_file, coef_name, coe, param_notes, first, options);
    return;
  }
  check_read(coef_file, coef_name);
  if (first) warn_param_lines(param_notes);
  // A named file without a header fails the command; the default one ends the run as usual,
  // with its length line 0 and its pause, but a script can tell from the exit status that
  // nothing was converted.
  tFAILURE none;
  none.file = coef_name;
  none.reason = std::string("no line holds \"") + kHeaderText + "\", so nothing was converted";
  none.run_completes = !named;
  fail(std::move(none));
}

// Fails for a coefficient file named on the command line that cannot be opened for reading or
// is not a regular file (a folder included, which POSIX opens).
void check_named_file(const std::string& name) {
  tREAD_FILE file;
  std::error_code error = read_file_open(name, file);
  const bool regular = file.regular, folder = file.folder;
  read_file_close(file);
  if (!error && folder) error = std::make_error_code(std::errc::is_a_directory);
  if (error) fail_system(name, "cannot be opened for reading", error);
  if (!regular) fail(name, kNotRegular);
}

}  // namespace

void pause_for_key() {
  if (!terminal_key_wait()) std::cin.get();  // not a terminal: one byte, at once at the end
}

void print_length_line(std::int32_t coef_num) {
  std::cout << "\n -- FIR polyphase length: " << coef_num << std::endl;
}

std::int32_t conv(const std::vector<std::string>& coef_names, tINFO* info, tSTAGE* stage,
                  const tRUN_OPTIONS& options) {
  tPARAM_NOTES param_notes{};
  df_param_read(&param_notes);
  const bool named = !coef_names.empty();
  // A misspelled name fails before the pause, not after the files before it.
  for (const std::string& name : coef_names) check_named_file(name);
  pause_for_key();
  const std::vector<std::string> names =
      named ? coef_names : std::vector<std::string>{kCoefFileName};
  std::string text;  // every stage of the command, written under one lock
  tSTAGE last;
  for (std::size_t i = 0; i < names.size(); ++i) {
    convert_file(names[i], named, param_notes, i == 0, options, last);
    // The blocks before the last keep their length lines: what each file would give.
    if (i + 1 < names.size()) print_length_line(last.coef_num);
    text += last.text;
  }
  mem_write(kMemName, text, options.new_image ? MEM_REPLACE : MEM_APPEND);
  info->coef_num = last.coef_num;
  if (stage != nullptr) *stage = std::move(last);
  return 0;
}
