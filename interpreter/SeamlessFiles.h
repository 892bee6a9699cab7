#pragma once

#include "interpreter/EntryAudio.h"
#include "interpreter/StagedFile.h"
#include "interpreter/UniqueFd.h"
#include "mpeg/FrameHeader.h"
#include "mpeg/SeekPoints.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The files a seamless join reads and writes: the entries (opened, scanned with their first and
// last frames remembered), and unnamed scratch files for what it makes.
namespace trackfuse::cmd::seamless {

// Frames remembered from each file's start and end: enough for any junction.
constexpr std::size_t headFrames = 48;
constexpr std::size_t tailFrames = 40;

struct Place
{
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// One file during the first pass.
struct Scanned
{
    UniqueFd fd; // the file read: the entry itself or its conversion
    EntryAudio audio;
    std::vector<Place> head;
    std::vector<Place> tail; // the last frames, in order; tail.back() is the last frame
};

// Opens an entry that must be a regular file; its size goes to `size`. Throws RunError.
UniqueFd openRegular(const std::string& name, std::size_t index, std::uint64_t& size);
// An unnamed file for work in progress: beside the output where it can be, else in /tmp.
UniqueFd scratchFile(const StagedFile& target);
// Appends the first `size` bytes of `from` to `to`, which holds `at` bytes, and returns where
// they start. Throws RunError naming the output when there is no room.
std::uint64_t appendFile(int to, std::uint64_t& at, int from, std::uint64_t size,
                         const StagedFile& target);
std::uint64_t fileSize(int fd);
// The bytes at `place`; throws RunError naming the entry when they cannot be read.
std::vector<std::uint8_t> readBytes(int fd, const Place& place, const std::string& name,
                                    std::size_t index);
// Writes `bytes` at `at`; throws RunError naming the output when there is no room.
void writeAll(int fd, const std::vector<std::uint8_t>& bytes, std::uint64_t at,
              const StagedFile& target);
// scanEntryAudio, remembering the first and last frames.
Scanned scan(UniqueFd fd, std::uint64_t size, std::uint64_t outputBase, mpeg::SeekPoints& points,
             const std::string& name, std::size_t index,
             std::size_t mostRuns = EntryAudio::mostRuns);
// The quality a VBR file was made at, from its header frame; lame's -V 2 when it says none.
int vbrQuality(int fd, std::uint64_t size);
// The first frame's header, the header frame's if there is one; they agree.
std::optional<mpeg::FrameHeader> firstHeader(int fd, std::uint64_t size);

} // namespace trackfuse::cmd::seamless
