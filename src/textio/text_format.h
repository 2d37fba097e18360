// Text forms shared by the console, the memory image and the error messages.
#pragma once

#include <string>
#include <string_view>

// A real in the default form of a text stream: six significant digits, trailing zeros
// dropped, exponent only below 1e-4 or from 1e6 on; inf, -inf, nan and -nan as such. The same
// text on every platform, whatever the locale of the process.
std::string format_real(double value);

// `text` in double quotes for an error message: bytes that are not printable ASCII as \xNN,
// and a long text cut behind its first 80 bytes with "...".
std::string quote_text(std::string_view text);
