#include "interpreter/EntryAudio.h"

#include "interpreter/MappedByteSource.h"
#include "interpreter/RunError.h"
#include "interpreter/StopSignals.h"
#include "mpeg/FrameScanner.h"
#include "mpeg/InfoHeader.h"

namespace trackfuse::cmd {

namespace {

// How many frames pass between two looks at the stop flag.
constexpr std::uint64_t stopCheckFrames = 4096;

} // namespace

double EntryAudio::seconds() const
{
    return first && first->sampleRate > 0 ? static_cast<double>(samples) / first->sampleRate : 0.0;
}

EntryAudio scanEntryAudio(int fd, std::uint64_t size, std::uint64_t outputBase,
                          mpeg::SeekPoints& points, const std::string& name, std::size_t index,
                          const FrameObserver& seen)
{
    EntryAudio audio;
    MappedByteSource source(fd, size);
    if (!source.valid())
        throw RunError(FailReason::Io, 0, index, name, "the file cannot be read in place");
    mpeg::FrameScanner scanner(source, 0, size);
    bool atStart = true;
    while (const std::optional<mpeg::Frame> frame = scanner.next()) {
        if (audio.frames % stopCheckFrames == 0)
            throwIfStopped();
        // A header frame holds no audio; the first one gives the encoder's delay and padding.
        const auto bytes = source.bytesAt(frame->offset, frame->length);
        if (const auto info = mpeg::readInfoHeader(bytes, frame->header)) {
            if (atStart && info->lame) {
                audio.delay = info->lame->delay;
                audio.padding = info->lame->padding;
            }
            atStart = false;
            continue;
        }
        atStart = false;
        if (!audio.first)
            audio.first = frame->header;
        else if (frame->header.bitrateKbps != audio.first->bitrateKbps)
            audio.constantBitrate = false;
        if (seen)
            seen(*frame);
        points.add(outputBase + audio.bytes);
        if (!audio.runs.empty() &&
            audio.runs.back().offset + audio.runs.back().length == frame->offset)
            audio.runs.back().length += frame->length;
        else
            audio.runs.push_back({frame->offset, frame->length});
        ++audio.frames;
        audio.bytes += frame->length;
        audio.samples += static_cast<std::uint64_t>(frame->header.samplesPerFrame());
    }
    if (source.truncated())
        throw RunError(FailReason::Io, 0, index, name,
                       "the file changed while it was being joined");
    if (audio.frames == 0)
        throw RunError(FailReason::NotAudio, 0, index, name,
                       "is not MPEG audio: no audio frame was found, so it cannot be joined "
                       "cleanly");
    return audio;
}

} // namespace trackfuse::cmd
