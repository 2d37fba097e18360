// tapmem --remove-last: the last stage of coef.mem taken off again.
#pragma once

// Removes the last stage of coef.mem of the working directory (from the empty line before its
// header to the end of the file) under the file's lock, and says on standard output which
// stage it was; no pause. An image without a stage, or one that does not read back, fails and
// stays as it was.
void image_remove_last();
