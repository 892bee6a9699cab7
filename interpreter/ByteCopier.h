#pragma once

#include <sys/types.h>

namespace trackfuse::cmd {

// Copies everything from the current position of `source` to `destination` at `offset`,
// advancing `offset`. Uses copy_file_range and falls back to read/pwrite where the kernel
// cannot. Returns 0 or the errno of the failure.
int appendAll(int source, int destination, off_t& offset);

} // namespace trackfuse::cmd
