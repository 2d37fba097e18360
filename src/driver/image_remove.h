// tapmem --remove-last: the last stage of coef.mem taken off again.
#pragma once

#include <cstdint>

// Removes the last `count` stages of coef.mem of the working directory (from the empty line
// before the first one's header to the end of the file) in one step under the file's lock,
// and says on standard output which stages they were, a line each; no pause. An image without
// a stage, with fewer than `count`, or one that does not read back, fails and stays as it was.
void image_remove_last(std::int32_t count);
