#pragma once

#include <sys/types.h>

namespace trackfuse::cmd {

// Copies everything from the current position of `source` to `destination` at `offset`,
// advancing `offset`. With `sourceSize` known (a regular file) copying stops there, saving the
// call that would only report end of file; pass -1 to copy until end of file. Uses
// copy_file_range and falls back to read/pwrite where the kernel cannot. Returns 0 or the
// errno of the failure.
int appendAll(int source, off_t sourceSize, int destination, off_t& offset);

} // namespace trackfuse::cmd
