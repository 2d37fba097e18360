// Reading text files line by line.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

// Reads the next line of `in` into `line`, without its line end. A carriage return directly
// before the line feed belongs to the line end. False when nothing could be read: the end of
// the file (in.eof()) or a read error (in.bad()).
bool read_line(std::istream& in, std::string& line);

// True when the last read_line stopped for a reason other than the end of the file.
bool read_failed(const std::istream& in);

// Cuts the next line off `rest` (a text held whole) and gives it without its line end: LF, or
// CR LF; a CR that ends the text goes too. `rest` is empty after the last line.
std::string_view cut_line(std::string_view& rest);

// How a text file begins, as its first bytes tell.
enum eTEXT_START : std::int32_t {
  TEXT_PLAIN = 0,     // ASCII, ANSI or UTF-8 without a byte order mark
  TEXT_UTF8_BOM = 1,  // a UTF-8 byte order mark (EF BB BF), which is no part of the first line
  TEXT_UTF16 = 2,     // a UTF-16 byte order mark (FF FE or FE FF): not text this tool reads
};

// Why a UTF-16 file is refused, for the error that names it.
inline constexpr const char* kUtf16Reason =
    "the file is UTF-16 text: save it as UTF-8 or ANSI text";

// How `text` begins, by its first bytes.
eTEXT_START text_start(std::string_view text);

// The size of the byte order mark that `start` gives: 3 for UTF-8, else 0.
std::size_t byte_order_mark_size(eTEXT_START start);

// Looks at the first bytes of `in`, which stands at its start: steps over a UTF-8 byte order
// mark, so that the first line starts behind it, and leaves any other start where it is. Byte
// positions still count from the first byte of the file.
eTEXT_START skip_byte_order_mark(std::istream& in);
