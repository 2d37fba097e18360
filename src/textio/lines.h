// Reading text files line by line.
#pragma once

#include <istream>
#include <string>

// Reads the next line of `in` into `line`, without its line end. A carriage return directly
// before the line feed belongs to the line end. False when nothing could be read: the end of
// the file (in.eof()) or a read error (in.bad()).
bool read_line(std::istream& in, std::string& line);

// True when the last read_line stopped for a reason other than the end of the file.
bool read_failed(const std::istream& in);
