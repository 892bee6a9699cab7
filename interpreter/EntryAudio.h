#pragma once

#include "mpeg/FrameHeader.h"
#include "mpeg/SeekPoints.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trackfuse::cmd {

// A stretch of a file that holds only audio frames, one after another.
struct ByteRun
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// What a clean join needs of one file: where its audio frames are (tags, header frames and
// junk left out), how long they play, and the encoder's delay and padding when its header
// frame tells them.
struct EntryAudio
{
    std::vector<ByteRun> runs; // adjoining frames share one run
    std::uint64_t frames = 0;
    std::uint64_t bytes = 0;   // of the audio frames
    std::uint64_t samples = 0; // per channel
    std::optional<mpeg::FrameHeader> first;
    bool constantBitrate = true;
    int delay = 0;
    int padding = 0;

    double seconds() const;
};

// Scans the file open on `fd` (`size` bytes). Each audio frame's offset, counted from
// `outputBase` (where the file's first frame will land in the joined audio), goes to `points`.
// Throws RunError naming `name` (source `index`) when the file cannot be read, and StopRequested
// when a stop signal comes.
EntryAudio scanEntryAudio(int fd, std::uint64_t size, std::uint64_t outputBase,
                          mpeg::SeekPoints& points, const std::string& name, std::size_t index);

} // namespace trackfuse::cmd
