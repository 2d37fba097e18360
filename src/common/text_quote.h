// Offending text as a message shows it.
#pragma once

#include <string>
#include <string_view>

// `text` in double quotes for an error message: bytes that are not printable ASCII as \xNN,
// and a long text cut behind its first 80 bytes with "...".
std::string quote_text(std::string_view text);
