#pragma once

#include "interpreter/CleanJoin.h"

namespace trackfuse::cmd {

// The seamless MP3 join: the clean join's output (one tag with chapters, one fresh header,
// the files' frames), in which the music of each file follows the last without the encoder's
// delay and padding between them. The frames around each junction are made again from the
// decoded music; every other frame is the files' own. A file of another format than the
// first is converted whole into the first's format. Junctions that cannot be made again (a
// file too short, no encoder delay known, a stream lame cannot write) stay as the clean join
// makes them.
class SeamlessJoin
{
public:
    // A CleanJoin::Builder.
    static void build(StagedFile& target, const CleanJoin::Entries& entries,
                      const CleanJoin::Reporter& reporter);
};

} // namespace trackfuse::cmd
