// tapmem --list: what coef.mem holds and where each stage starts.
#pragma once

#include <ostream>
#include <string>

#include "image/image_read.h"

// Writes the table of `image`, read from `name`, to `out`: a line per stage (its number, the
// line of its header, its first address, words, digits, structure and header fields), a note
// where the header's Sector data num is not the stage's word count, then the totals; the totals
// only when the image is `whole` (not the stages before a fault).
void image_list(const tIMAGE& image, const std::string& name, std::ostream& out, bool whole);
