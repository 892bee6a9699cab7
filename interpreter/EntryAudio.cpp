#include "interpreter/EntryAudio.h"

#include "interpreter/MappedByteSource.h"
#include "interpreter/RunError.h"
#include "interpreter/StopSignals.h"
#include "mpeg/InfoHeader.h"
#include "mpeg/Tags.h"

#include <algorithm>

namespace trackfuse::cmd {

namespace {

// How many frames pass between two looks at the stop flag.
constexpr std::uint64_t stopCheckFrames = 4096;

} // namespace

double EntryAudio::seconds() const
{
    return first && first->sampleRate > 0 ? static_cast<double>(samples) / first->sampleRate : 0.0;
}

std::uint64_t addToDigest(std::uint64_t digest, std::uint64_t offset, std::uint64_t length)
{
    // FNV-1a over the two numbers: cheap, and any frame moved or resized changes it.
    constexpr std::uint64_t prime = 0x100000001b3;
    for (const std::uint64_t value : {offset, length}) {
        for (int shift = 0; shift < 64; shift += 8)
            digest = (digest ^ ((value >> shift) & 0xFF)) * prime;
    }
    return digest;
}

std::uint64_t fileStamp(const struct stat& info)
{
    std::uint64_t stamp = 0;
    for (const auto value :
         {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::uint64_t(info.st_size),
          std::uint64_t(info.st_mtim.tv_sec), std::uint64_t(info.st_mtim.tv_nsec),
          std::uint64_t(info.st_ctim.tv_sec), std::uint64_t(info.st_ctim.tv_nsec)})
        stamp = addToDigest(stamp, value, 0);
    return stamp;
}

std::uint64_t fileStamp(int fd)
{
    struct stat info
    {
    };
    return ::fstat(fd, &info) == 0 ? fileStamp(info) : 0;
}

[[noreturn]] void changedWhileJoined(const std::string& name, std::size_t index)
{
    throw RunError(FailReason::Io, 0, index, name, "the file changed while it was being joined");
}

std::optional<mpeg::FrameHeader>
walkAudioFrames(mpeg::ByteSource& source, std::uint64_t size, int& delay, int& padding,
                const std::function<void(const mpeg::Frame&)>& take)
{
    mpeg::FrameScanner scanner(source, 0, size);
    bool atStart = true;
    std::uint64_t seen = 0;
    while (const std::optional<mpeg::Frame> frame = scanner.next()) {
        if (seen++ % stopCheckFrames == 0)
            throwIfStopped();
        // A header frame holds no audio; the first one gives the encoder's delay and padding.
        // One whose fields do not fit (a VBRI table longer than its frame) is junk.
        const auto bytes = source.bytesAt(frame->offset, frame->length);
        if (const auto info = mpeg::readInfoHeader(bytes, frame->header)) {
            if (atStart && info->lame) {
                delay = info->lame->delay;
                padding = info->lame->padding;
            }
            atStart = false;
            continue;
        }
        atStart = false;
        if (mpeg::hasInfoMark(bytes, frame->header))
            continue;
        take(*frame);
    }
    if (const auto& other = scanner.otherStream())
        return other->header;
    return std::nullopt;
}

EntryAudio scanEntryAudio(int fd, std::uint64_t size, std::uint64_t outputBase,
                          mpeg::SeekPoints& points, const std::string& name, std::size_t index,
                          const FrameObserver& seen, std::size_t mostRuns)
{
    EntryAudio audio;
    MappedByteSource source(fd, size);
    if (!source.valid())
        throw RunError(FailReason::Io, 0, index, name, "the file cannot be read in place");
    const auto other =
        walkAudioFrames(source, size, audio.delay, audio.padding, [&](const mpeg::Frame& frame) {
            if (!audio.first)
                audio.first = frame.header;
            else if (frame.header.bitrateKbps != audio.first->bitrateKbps)
                audio.constantBitrate = false;
            if (seen)
                seen(frame);
            points.add(outputBase + audio.bytes);
            if (!audio.runs.empty() &&
                audio.runs.back().offset + audio.runs.back().length == frame.offset) {
                audio.runs.back().length += frame.length;
            } else if (!audio.fragmented) {
                audio.runs.push_back({frame.offset, frame.length});
                // Memory must not grow with the number of runs: such a file is copied frame by
                // frame from a second scan instead.
                if (audio.runs.size() > mostRuns) {
                    audio.fragmented = true;
                    audio.runs = {};
                }
            }
            ++audio.frames;
            audio.bytes += frame.length;
            audio.digest = addToDigest(audio.digest, frame.offset, frame.length);
            audio.samples += static_cast<std::uint64_t>(frame.header.samplesPerFrame());
        });
    if (source.truncated())
        throw RunError(FailReason::Io, 0, index, name,
                       "the file changed while it was being joined");
    // Players follow the change; a join of one stream cannot.
    if (other && audio.first)
        throw RunError(FailReason::NotAudio, 0, index, name,
                       "changes its sample rate/format inside the file (" +
                           mpeg::formatText(*audio.first) + ", then " + mpeg::formatText(*other) +
                           "), so it cannot be joined");
    // Players cannot leave out more than the file holds: a tag that claims so would make every
    // length counted from it negative.
    if (static_cast<std::uint64_t>(audio.delay) + static_cast<std::uint64_t>(audio.padding) >
        audio.samples) {
        const auto delay =
            std::min<std::uint64_t>(static_cast<std::uint64_t>(audio.delay), audio.samples);
        audio.delay = static_cast<int>(delay);
        audio.padding = static_cast<int>(audio.samples - delay);
        audio.trimCut = true;
    }
    if (audio.frames == 0) {
        if (mpeg::id3v2Length(source.bytesAt(0, 10)) > size)
            throw RunError(FailReason::NotAudio, 0, index, name,
                           "its ID3v2 tag runs past the end of the file, and no audio frame was "
                           "found, so it cannot be joined cleanly");
        throw RunError(FailReason::NotAudio, 0, index, name,
                       "is not MPEG audio: no audio frame was found, so it cannot be joined "
                       "cleanly");
    }
    return audio;
}

} // namespace trackfuse::cmd
