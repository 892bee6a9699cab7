#pragma once

#include "mpeg/ByteSource.h"
#include "mpeg/FrameHeader.h"
#include "mpeg/FrameScanner.h"
#include "mpeg/SeekPoints.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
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
    // Adjoining frames share one run. A file split into more runs than `mostRuns` keeps none:
    // its frames are found again as they are copied (`fragmented`).
    static constexpr std::size_t mostRuns = 4096;
    // Runs kept for all the files of one join together (1 MiB), however many files it has.
    static constexpr std::size_t mostJoinRuns = 65536;
    std::vector<ByteRun> runs;
    bool fragmented = false;
    std::uint64_t frames = 0;
    std::uint64_t bytes = 0;   // of the audio frames
    std::uint64_t samples = 0; // per channel
    std::uint64_t digest = 0;  // of every frame's place and length, to see the file is unchanged
    std::optional<mpeg::FrameHeader> first;
    bool constantBitrate = true;
    int delay = 0;
    int padding = 0;
    // The header frame claimed more delay and padding than the file holds; both were cut to it.
    bool trimCut = false;

    double seconds() const;
};

// Calls `frame` for each audio frame of `source` (`size` bytes) in order: what a clean join
// keeps. Header frames (a damaged one included) are left out; the first one's LAME tag gives
// `delay` and `padding`. Checks for a stop signal as it goes. Returns the header of another
// stream found after the first (the file changes its format inside it), if any.
std::optional<mpeg::FrameHeader>
walkAudioFrames(mpeg::ByteSource& source, std::uint64_t size, int& delay, int& padding,
                const std::function<void(const mpeg::Frame&)>& frame);

// The file's place, size and times, folded into one number: a file replaced by another, or
// written to, gives another. Kept for every file between a join's two passes, so it is small.
std::uint64_t fileStamp(const struct stat& info);
// The stamp of the file open on `fd`; 0 when it cannot be read.
std::uint64_t fileStamp(int fd);
// Throws the RunError for a file that is not the one the first pass read.
[[noreturn]] void changedWhileJoined(const std::string& name, std::size_t index);

// The digest of one more frame at `offset`, `length` bytes long.
std::uint64_t addToDigest(std::uint64_t digest, std::uint64_t offset, std::uint64_t length);
// Told of each audio frame found, in order.
using FrameObserver = std::function<void(const mpeg::Frame& frame)>;

// Scans the file open on `fd` (`size` bytes). Each audio frame's offset, counted from
// `outputBase` (where the file's first frame will land in the joined audio), goes to `points`.
// Throws RunError naming `name` (source `index`) when the file cannot be read, and StopRequested
// when a stop signal comes. `seen`, when given, is told of each audio frame. A file of more
// than `mostRuns` runs keeps none (`fragmented`).
EntryAudio scanEntryAudio(int fd, std::uint64_t size, std::uint64_t outputBase,
                          mpeg::SeekPoints& points, const std::string& name, std::size_t index,
                          const FrameObserver& seen = {},
                          std::size_t mostRuns = EntryAudio::mostRuns);

} // namespace trackfuse::cmd
