#include "interpreter/HeaderMend.h"

#include "interpreter/FileByteSource.h"
#include "interpreter/MappedByteSource.h"
#include "interpreter/StopSignals.h"
#include "interpreter/UniqueFd.h"
#include "mpeg/FrameScanner.h"
#include "mpeg/InfoHeader.h"
#include "mpeg/Tags.h"

#include <fcntl.h>
#include <limits>

namespace trackfuse::cmd {

namespace {

// Smaller sources are read before their copy: a thread would cost more than it saves.
constexpr std::uint64_t readBesideFrom = std::uint64_t{4} << 20;
constexpr std::uint64_t framesBetweenStopChecks = 1024;

} // namespace

void HeaderMend::entryStarting(int fd, std::uint64_t size, std::uint64_t outputOffset)
{
    if (m_state == State::Off || size == 0)
        return;
    if (size < readBesideFrom) {
        scan({}, fd, size, outputOffset);
        return;
    }
    // The reader gets a descriptor of its own: the copy's may be closed before it is joined
    // when the copy fails.
    UniqueFd own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!own.valid()) {
        m_state = State::Off;
        return;
    }
    m_reader = std::jthread([this, fd = std::move(own), size, outputOffset](std::stop_token stop) {
        // Stop signals go to the copying thread, whose waits they must cut short.
        const StopSignalsHeld held;
        scan(stop, fd.get(), size, outputOffset);
    });
}

void HeaderMend::entryDone()
{
    if (m_reader.joinable())
        m_reader.join();
}

void HeaderMend::giveUp()
{
    entryDone();
    m_state = State::Off;
}

void HeaderMend::restart()
{
    m_reader = {};
    m_state = State::Waiting;
    m_frame.clear();
    m_frames = 0;
    m_audioEnd = 0;
    m_frameBytes = 0;
    m_bitrate = -1;
    m_lastPadding = 0;
    m_entries = 0;
    m_points.clear();
}

void HeaderMend::scan(std::stop_token stop, int fd, std::uint64_t size, std::uint64_t outputOffset)
{
    try {
        // Large sources are read in place from the page cache the copy fills; small ones,
        // most of a long list, with one read each.
        if (size >= readBesideFrom) {
            MappedByteSource mapped(fd, size);
            if (mapped.valid()) {
                scanEntry(stop, mapped, size, outputOffset);
                if (mapped.truncated())
                    m_state = State::Off;
                return;
            }
        }
        FileByteSource source(fd, size);
        scanEntry(stop, source, size, outputOffset);
        if (source.error() != 0)
            m_state = State::Off;
    } catch (...) {
        // Out of memory while reading: the output is then left as joined.
        m_state = State::Off;
    }
}

void HeaderMend::scanEntry(std::stop_token stop, mpeg::ByteSource& source, std::uint64_t size,
                           std::uint64_t outputOffset)
{
    const std::uint64_t audioStart = mpeg::id3v2Length(source.bytesAt(0, 10));
    // A source that is not MPEG audio is not searched through for a frame.
    if (audioStart >= size || !mpeg::parseFrameHeader(source.bytesAt(audioStart, 4))) {
        m_state = State::Off;
        return;
    }
    mpeg::FrameScanner scanner(source, audioStart, size);
    auto frame = scanner.next();
    // Audio has to start where the tag ends (further tags aside), or this is no MPEG audio.
    if (!frame || scanner.junkBytes() != 0) {
        m_state = State::Off;
        return;
    }
    const auto bytes = source.bytesAt(frame->offset, frame->length);
    const auto info = mpeg::readInfoHeader(bytes, frame->header);
    if (m_state == State::Waiting) {
        if (!info) {
            m_state = State::Off;
            return;
        }
        m_state = State::Mending;
        m_header = frame->header;
        m_frame.assign(bytes.begin(), bytes.end());
        m_frameAt = outputOffset + frame->offset;
        frame = scanner.next();
    } else if (!mpeg::sameStream(m_header, frame->header)) {
        // Another stream: no one header can describe both.
        m_state = State::Off;
        return;
    }
    m_lastPadding = info && info->lame ? info->lame->padding : 0;
    ++m_entries;

    std::uint64_t sinceCheck = 0;
    for (; frame; frame = scanner.next()) {
        if (++sinceCheck == framesBetweenStopChecks) {
            sinceCheck = 0;
            if (stop.stop_requested()) {
                m_state = State::Off;
                return;
            }
        }
        const std::uint64_t at = outputOffset + frame->offset;
        m_points.add(at - m_frameAt);
        ++m_frames;
        m_audioEnd = at + frame->length;
        m_frameBytes += frame->length;
        if (m_bitrate < 0)
            m_bitrate = frame->header.bitrateKbps;
        else if (m_bitrate != frame->header.bitrateKbps)
            m_bitrate = 0;
    }
}

std::optional<HeaderMend::Patch> HeaderMend::patch() const
{
    // One source is already described truly by its own header.
    if (m_state != State::Mending || m_entries < 2)
        return std::nullopt;
    // Decoders check the byte count against the file's size, tags between the sources
    // included. With such tags, junk or another bitrate between the frames, bytes over
    // duration is no longer the bitrate, and the header must not say the stream is constant.
    const std::uint64_t bytes = m_audioEnd - m_frameAt;
    const bool onlyFrames = bytes == m_frame.size() + m_frameBytes;
    constexpr std::uint64_t largest = std::numeric_limits<std::uint32_t>::max();
    if (m_frames > largest || bytes > largest)
        return std::nullopt;
    mpeg::StreamFacts facts;
    facts.frames = std::uint32_t(m_frames);
    facts.bytes = std::uint32_t(bytes);
    facts.points = &m_points;
    facts.padding = m_lastPadding;
    facts.constant = m_bitrate > 0 && onlyFrames;
    Patch patch{m_frameAt, m_frame};
    if (!mpeg::rewriteInfoHeader(patch.bytes, m_header, facts))
        return std::nullopt;
    return patch;
}

} // namespace trackfuse::cmd
