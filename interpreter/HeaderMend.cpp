#include "interpreter/HeaderMend.h"

#include "interpreter/FileByteSource.h"
#include "interpreter/MappedByteSource.h"
#include "interpreter/StopSignals.h"
#include "interpreter/UniqueFd.h"
#include "mp3tag/TlenRewrite.h"
#include "mpeg/FrameScanner.h"
#include "mpeg/InfoHeader.h"
#include "mpeg/Tags.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <system_error>

namespace trackfuse::cmd {

namespace {

// Smaller sources are read before their copy: a thread would cost more than it saves.
constexpr std::uint64_t readBesideFrom = std::uint64_t{4} << 20;
constexpr std::uint64_t framesBetweenStopChecks = 1024;
// Enough for a source's tag and first frames; the rest of a large source is read beside the copy.
constexpr std::size_t startBytes = std::size_t{64} << 10;
// A first tag larger than this (pictures) keeps its TLEN; it is not held in memory.
constexpr std::uint64_t largestTagKept = std::uint64_t{16} << 20;

// Frame length without padding at bitrate index `index` of `like`'s stream; at `like`'s own
// bitrate for index 0.
std::uint32_t lengthAt(mpeg::FrameHeader like, int index)
{
    if (index != 0)
        like.bitrateKbps = mpeg::bitrateForIndex(like, index);
    like.padding = false;
    return like.length();
}

// Where audio frame `index` of `frames` starts, counted from the header frame's start, in a
// source of `bytes` (header frame included): read from the seek table when the bitrate varies,
// else spread evenly.
std::uint64_t framePosition(const mpeg::InfoHeader& info, std::uint32_t headerLength,
                            std::uint64_t index, std::uint64_t frames, std::uint64_t bytes)
{
    const std::uint64_t audio = bytes - headerLength;
    if (info.kind != mpeg::InfoKind::Xing || !info.seekTable)
        return headerLength + index * audio / frames;
    // Entry i is where i % of the duration starts, in 256ths of the bytes.
    const auto& table = *info.seekTable;
    const std::uint64_t scaled = index * 100 * 256 / frames; // percent, in 256ths
    const std::size_t entry = std::size_t(scaled / 256);
    const std::uint64_t low = table[entry];
    // A table that goes back is taken as flat there.
    const std::uint64_t high =
        std::max<std::uint64_t>(low, entry + 1 < table.size() ? table[entry + 1] : 256);
    const std::uint64_t at = (low * 256 + (high - low) * (scaled % 256)) * bytes / (256 * 256);
    return std::clamp<std::uint64_t>(at, headerLength, bytes - 1);
}

} // namespace

void HeaderMend::entryStarting(int fd, std::uint64_t size, std::uint64_t outputOffset)
{
    if (m_state == State::Off || size == 0)
        return;
    std::optional<std::uint64_t> from;
    try {
        // A small source is read whole, once; a large one only at its start and end here.
        FileByteSource source(fd, size, size < readBesideFrom ? size : startBytes);
        from = startEntry(source, size, outputOffset);
        if (from && size < readBesideFrom)
            scanFrames({}, source, *from, size, outputOffset);
        if (source.error() != 0)
            m_state = State::Off;
    } catch (...) {
        // Out of memory while reading: the output is then left as joined.
        m_state = State::Off;
    }
    if (!from || size < readBesideFrom || m_state == State::Off)
        return;
    // The reader gets a descriptor of its own: the copy's may be closed before it is joined
    // when the copy fails.
    UniqueFd own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!own.valid()) {
        m_state = State::Off;
        return;
    }
    try {
        m_reader = std::jthread(
            [this, fd = std::move(own), size, from = *from, outputOffset](std::stop_token stop) {
                // Stop signals go to the copying thread, whose waits they must cut short.
                const StopSignalsHeld held;
                scan(stop, fd.get(), size, from, outputOffset);
            });
    } catch (const std::system_error&) {
        // No thread to be had (the process limit reached): the frames are counted here, before
        // the copy, reading the source one more time.
        scan({}, fd, size, *from, outputOffset);
    }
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
    m_tag.clear();
    m_frames = 0;
    m_audioEnd = 0;
    m_frameBytes = 0;
    m_bitrate = -1;
    m_lastPadding = 0;
    m_entries = 0;
    m_points.clear();
}

std::optional<std::uint64_t> HeaderMend::startEntry(mpeg::ByteSource& source, std::uint64_t size,
                                                    std::uint64_t outputOffset)
{
    const std::uint64_t audioStart = mpeg::id3v2Length(source.bytesAt(0, 10));
    // A source that is not MPEG audio is not searched through for a frame.
    if (audioStart >= size || !mpeg::parseFrameHeader(source.bytesAt(audioStart, 4))) {
        m_state = State::Off;
        return std::nullopt;
    }
    mpeg::FrameScanner scanner(source, audioStart, size);
    const auto frame = scanner.next();
    // Audio has to start where the tag ends (further tags aside), or this is no MPEG audio.
    if (!frame || scanner.junkBytes() != 0) {
        m_state = State::Off;
        return std::nullopt;
    }
    const auto bytes = source.bytesAt(frame->offset, frame->length);
    const auto info = mpeg::readInfoHeader(bytes, frame->header);
    const bool first = m_state == State::Waiting;
    if (first) {
        if (!info) {
            m_state = State::Off;
            return std::nullopt;
        }
        m_state = State::Mending;
        m_header = frame->header;
        m_frame.assign(bytes.begin(), bytes.end());
        m_frameAt = outputOffset + frame->offset;
        if (audioStart > 0 && audioStart <= largestTagKept) {
            const auto tag = source.bytesAt(0, std::size_t(audioStart));
            m_tag.assign(tag.begin(), tag.end());
            m_tagAt = outputOffset;
        }
    } else if (!mpeg::sameStream(m_header, frame->header)) {
        // Another stream: no one header can describe both.
        m_state = State::Off;
        return std::nullopt;
    }
    m_lastPadding = info && info->lame ? info->lame->padding : 0;
    ++m_entries;
    if (info && countFromOwnHeader(source, *frame, *info, scanner.tagsFrom(), outputOffset, first))
        return std::nullopt;
    // The first source's header frame is the one rewritten; a later source's is played as a
    // frame of the join.
    return first ? frame->offset + frame->length : frame->offset;
}

bool HeaderMend::countFromOwnHeader(mpeg::ByteSource& source, const mpeg::Frame& frame,
                                    const mpeg::InfoHeader& info, std::uint64_t tagsFrom,
                                    std::uint64_t outputOffset, bool first)
{
    // Encoders write these headers when the whole file is known. One whose byte count ends the
    // audio exactly where the closing tags start, and whose frame count those bytes can hold,
    // has not been cut, padded or joined to since: its frames need not be read.
    if (info.kind == mpeg::InfoKind::Vbri || !info.frames || !info.bytes || *info.frames == 0)
        return false;
    const std::uint64_t frames = *info.frames;
    const std::uint64_t bytes = *info.bytes;
    const std::uint32_t headerLength = frame.length;
    if (bytes <= headerLength || frame.offset + bytes != tagsFrom)
        return false;
    const auto audio = mpeg::parseFrameHeader(source.bytesAt(frame.offset + headerLength, 4));
    if (!audio || audio->freeFormat() || !mpeg::sameStream(frame.header, *audio))
        return false;
    const bool constant = info.kind == mpeg::InfoKind::Info;
    const std::uint32_t shortest = lengthAt(*audio, constant ? 0 : 1);
    const std::uint32_t longest = (constant ? shortest : lengthAt(*audio, 14)) + audio->slotBytes();
    const std::uint64_t audioBytes = bytes - headerLength;
    if (audioBytes < frames * shortest || audioBytes > frames * longest)
        return false;

    // A later source's header frame stays in the join as a frame of its own.
    const std::uint64_t at = outputOffset + frame.offset - m_frameAt;
    if (!first) {
        m_points.add(at);
        ++m_frames;
        countBitrate(frame.header.bitrateKbps);
    }
    for (std::uint64_t index = 0; index < frames; ++index)
        m_points.add(at + framePosition(info, headerLength, index, frames, bytes));
    m_frames += frames;
    m_frameBytes += first ? audioBytes : bytes;
    m_audioEnd = outputOffset + frame.offset + bytes;
    // A variable stream's frames are taken to differ.
    countBitrate(constant ? audio->bitrateKbps : 0);
    return true;
}

void HeaderMend::countBitrate(int kbps)
{
    if (m_bitrate < 0)
        m_bitrate = kbps;
    else if (m_bitrate != kbps)
        m_bitrate = 0;
}

void HeaderMend::scan(std::stop_token stop, int fd, std::uint64_t size, std::uint64_t from,
                      std::uint64_t outputOffset)
{
    try {
        // Read in place from the page cache the copy fills.
        MappedByteSource mapped(fd, size);
        if (mapped.valid()) {
            scanFrames(stop, mapped, from, size, outputOffset);
            if (mapped.truncated())
                m_state = State::Off;
            return;
        }
        FileByteSource source(fd, size);
        scanFrames(stop, source, from, size, outputOffset);
        if (source.error() != 0)
            m_state = State::Off;
    } catch (...) {
        m_state = State::Off;
    }
}

void HeaderMend::scanFrames(std::stop_token stop, mpeg::ByteSource& source, std::uint64_t from,
                            std::uint64_t size, std::uint64_t outputOffset)
{
    mpeg::FrameScanner scanner(source, from, size);
    std::uint64_t sinceCheck = 0;
    for (auto frame = scanner.next(); frame; frame = scanner.next()) {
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
        countBitrate(frame->header.bitrateKbps);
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

std::optional<HeaderMend::Patch> HeaderMend::tagPatch() const
{
    if (m_tag.empty() || !patch())
        return std::nullopt;
    // Played length: gapless players follow a LAME tag's delay and the last padding.
    const auto info = mpeg::readInfoHeader(m_frame, m_header);
    const std::uint64_t samples = m_frames * std::uint64_t(m_header.samplesPerFrame());
    const std::uint64_t played =
        info && info->lame ? mpeg::playedSamples(samples, info->lame->delay, m_lastPadding)
                           : samples;
    const std::uint64_t rate = std::uint64_t(m_header.sampleRate);
    Patch patch{m_tagAt, m_tag};
    if (mp3tag::rewriteTlen(patch.bytes, (played * 1000 + rate / 2) / rate) ==
        mp3tag::TlenChange::None)
        return std::nullopt;
    return patch;
}

} // namespace trackfuse::cmd
