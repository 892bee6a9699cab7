#pragma once

#include <cstdint>
#include <functional>
#include <sys/types.h>

namespace trackfuse::cmd {

struct CopyFailure
{
    int error = 0;
    bool writing = false; // known to have failed on the destination's side
    bool shrank = false;  // the source ended before its size at open
};

// Copies everything from `source` to `destination` at `offset`, advancing `offset`. The source
// is read from `*sourceOffset` (advanced) or, when null, from its current position. With
// `sourceSize` known (a regular file) copying stops there, saving the call that would only
// report end of file; pass -1 to copy until end of file. Uses copy_file_range and falls back
// to read/write where the kernel cannot. `observer` gets each piece's size (at most 8 MiB) and
// may throw; a stop signal ends the copy with StopRequested before the next piece. A source
// that ends before `sourceSize` fails the copy (`shrank`); one that grows is copied up to
// `sourceSize`. Returns false with `failure` set.
bool appendAll(int source, off_t* sourceOffset, off_t sourceSize, int destination, off_t& offset,
               const std::function<void(std::uint64_t)>& observer, CopyFailure& failure);

} // namespace trackfuse::cmd
