/*
 * Prints the --list table of a read image: one row per stage, padded into columns by the right and
 * left helpers, plus a note under any stage whose header's Sector data num differs from its word
 * count, and totals only for a whole image.
 */
#include "image/image_list.h"

#include "common/report.h"
#include "memimage/stage.h"

namespace {

// `text` right-aligned in `width` columns (wider text stands as it is).
std::string right(const std::string& text, std::size_t width) {
  // Text wider than the column is kept whole rather than cut, so `right("42", 5)` gives "   42"
  // but a 7-digit address overflows its field.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// `text` left-aligned in `width` columns.
std::string left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A count as the table shows it.
std::string num(std::uint64_t value) {
  return std::to_string(value);
}

}  // namespace

void image_list(const tIMAGE& image, const std::string& name, std::ostream& out, bool whole) {
  // A partial read with no whole stage prints nothing at all.
  if (image.stages.empty() && !whole) return;
  if (image.stages.empty()) {
    out << name << " holds no stage" << '\n';
    return;
  }
  out << "stage  line  address   words  digits  structure      FIR order  Coef num  Sector num  gain"
      << '\n';
  for (const tIMAGE_STAGE& s : image.stages) {
    out << right(num(static_cast<std::uint64_t>(s.number)), 5) << right(num(s.header_line), 6)
        << right(num(s.address), 9) << right(num(s.words.size()), 8)
        << right(num(static_cast<std::uint64_t>(s.digits)), 8) << "  "
        << left(stage_structure_name(s.type), 13) << right(num(s.fir_order), 11)
        << right(num(s.coef_num), 10) << right(num(s.sector_num), 12) << "  " << s.gain
        << '\n';
    // The mismatch is only noted, and the rows continue.
    if (s.sector_num != s.words.size()) {
      out << "       stage " << s.number << ": its header says Sector data num: " << s.sector_num
          << ", but it holds " << count_of(static_cast<std::int64_t>(s.words.size()), "word")
          << '\n';
    }
  }
  // A partial image skips the totals, which would count only the stages before the fault.
  if (!whole) return;
  out << count_of(static_cast<std::int64_t>(image.stages.size()), "stage") << ", "
      << count_of(static_cast<std::int64_t>(image.words), "word") << " in " << name << '\n';
}
