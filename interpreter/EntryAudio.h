#pragma once

#include "mpeg/FrameHeader.h"
#include "mpeg/FrameScanner.h"
#include "mpeg/SeekPoints.h"

#include <cstdint>
#include <functional>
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

// Told of each audio frame found, in order.
using FrameObserver = std::function<void(const mpeg::Frame& frame)>;

// Scans the file open on `fd` (`size` bytes). Each audio frame's offset, counted from
// `outputBase` (where the file's first frame will land in the joined audio), goes to `points`.
// Throws RunError naming `name` (source `index`) when the file cannot be read, and StopRequested
// when a stop signal comes. `seen`, when given, is told of each audio frame.
EntryAudio scanEntryAudio(int fd, std::uint64_t size, std::uint64_t outputBase,
                          mpeg::SeekPoints& points, const std::string& name, std::size_t index,
                          const FrameObserver& seen = {});

} // namespace trackfuse::cmd
