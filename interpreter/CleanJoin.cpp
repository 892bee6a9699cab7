#include "interpreter/CleanJoin.h"

#include "interpreter/EntryAudio.h"
#include "interpreter/MappedByteSource.h"
#include "interpreter/RunError.h"
#include "interpreter/StopSignals.h"
#include "interpreter/UniqueFd.h"
#include "mp3tag/JoinTag.h"
#include "mpeg/InfoHeader.h"
#include "mpeg/SeekPoints.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace trackfuse::cmd {

namespace {

struct OpenEntry
{
    UniqueFd fd;
    std::uint64_t size = 0;
    struct stat info
    {
    };
};

// What the copying pass needs of one file: a few numbers and, for most files, a few runs.
struct ScannedEntry
{
    std::vector<ByteRun> runs;
    std::uint64_t frames = 0;
    std::uint64_t bytes = 0;
    std::uint64_t samples = 0;
    std::uint64_t digest = 0;
    std::uint64_t stamp = 0;
    bool fragmented = false;
};

bool playsOn(const mpeg::FrameHeader& first, const mpeg::FrameHeader& next)
{
    return first.version == next.version && first.layer == next.layer &&
           first.sampleRate == next.sampleRate && first.channels() == next.channels();
}

// Copies the audio frames of a file split into very many runs, which must be the ones the first
// scan found.
void copyFragmented(StagedFile& target, const OpenEntry& file, const ScannedEntry& audio,
                    const std::string& name, std::size_t index,
                    const std::function<void(std::uint64_t)>& counted)
{
    const GatheredFrames copied =
        copyFramesGathered(target, file.fd.get(), file.size, 0, file.size, name, index, counted);
    if (copied.frames != audio.frames || copied.digest != audio.digest)
        changedWhileJoined(name, index);
}

OpenEntry openEntry(const std::string& name, std::size_t index)
{
    OpenEntry entry;
    for (;;) {
        entry.fd = UniqueFd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (entry.fd.valid() || errno != EINTR)
            break;
        throwIfStopped();
    }
    struct stat& info = entry.info;
    if (!entry.fd.valid() || ::fstat(entry.fd.get(), &info) != 0)
        throw RunError(errno, index, name);
    if (S_ISDIR(info.st_mode))
        throw RunError(FailReason::Folder, EISDIR, index, name, "is a folder, not a file");
    // Its frames are found before it is copied, so it must hold still and be read twice.
    if (!S_ISREG(info.st_mode))
        throw RunError(FailReason::NotAudio, 0, index, name,
                       "is not a regular file, so it cannot be joined cleanly");
    entry.size = static_cast<std::uint64_t>(info.st_size);
    return entry;
}

std::uint32_t milliseconds(double seconds)
{
    return static_cast<std::uint32_t>(std::llround(seconds * 1000.0));
}

} // namespace

GatheredFrames copyFramesGathered(StagedFile& target, int fd, std::uint64_t size,
                                  std::uint64_t from, std::uint64_t to, const std::string& name,
                                  std::size_t index,
                                  const std::function<void(std::uint64_t)>& counted)
{
    MappedByteSource source(fd, size);
    if (!source.valid())
        throw RunError(FailReason::Io, 0, index, name, "the file cannot be read in place");
    std::vector<std::uint8_t> gathered;
    gathered.reserve(gatherBytes);
    GatheredFrames copied;
    const auto flush = [&] {
        target.appendBytes(gathered.data(), gathered.size());
        counted(gathered.size());
        gathered.clear();
    };
    int delay = 0;
    int padding = 0;
    walkAudioFrames(source, size, delay, padding, [&](const mpeg::Frame& frame) {
        if (frame.offset < from || frame.offset + frame.length > to)
            return;
        const auto bytes = source.bytesAt(frame.offset, frame.length);
        if (gathered.size() + bytes.size() > gatherBytes)
            flush();
        gathered.insert(gathered.end(), bytes.begin(), bytes.end());
        ++copied.frames;
        copied.bytes += frame.length;
        copied.digest = addToDigest(copied.digest, frame.offset, frame.length);
    });
    flush();
    if (source.truncated())
        changedWhileJoined(name, index);
    return copied;
}

std::vector<std::uint64_t>& CleanJoin::planFor(StagedFile& target)
{
    const auto known = std::find_if(m_plans.begin(), m_plans.end(),
                                    [&](const Plan& plan) { return plan.first == &target; });
    if (known != m_plans.end())
        return known->second;
    return m_plans.emplace_back(&target, std::vector<std::uint64_t>{}).second;
}

void CleanJoin::add(StagedFile& target, const std::string& name, std::size_t line,
                    std::size_t index)
{
    planFor(target).push_back(m_spool.put({name, line, index}, target));
}

void CleanJoin::restart(StagedFile& target)
{
    planFor(target).clear();
}

void CleanJoin::buildAll(const Reporter& reporter)
{
    for (const Plan& plan : m_plans) {
        const Entries entries(m_spool, plan.second);
        m_builder ? m_builder(*plan.first, entries, reporter)
                  : build(*plan.first, entries, reporter);
    }
    m_plans.clear();
}

void CleanJoin::build(StagedFile& target, const Entries& entries, const Reporter& reporter) const
{
    if (entries.empty())
        return;

    // First every file's frames: the tag and the header come before the audio and describe
    // all of it. Only a few numbers are kept of each file, and its runs up to a bound for the
    // whole join; a file past it is copied as one split into very many runs.
    mpeg::SeekPoints points;
    std::vector<ScannedEntry> parts;
    parts.reserve(entries.size());
    std::optional<mpeg::FrameHeader> reference;
    int firstDelay = 0;
    int lastPadding = 0;
    bool constant = true;
    std::uint64_t frames = 0;
    std::uint64_t samples = 0;
    std::uint64_t audioBytes = 0;
    std::size_t runsLeft = EntryAudio::mostJoinRuns;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry entry = entries[i];
        reporter.reading(entry.line);
        const OpenEntry file = openEntry(entry.name, entry.index);
        const EntryAudio audio =
            scanEntryAudio(file.fd.get(), file.size, audioBytes, points, entry.name, entry.index,
                           {}, std::min(runsLeft, EntryAudio::mostRuns));
        const mpeg::FrameHeader& format = *audio.first;
        if (!reference) {
            reference = format;
            firstDelay = audio.delay;
        }
        if (!m_allowMixed && !playsOn(*reference, format))
            throw RunError(FailReason::Io, 0, entry.index, entry.name,
                           "is " + mpeg::formatText(format) + ", but the first file, " +
                               entries.front().name + ", is " + mpeg::formatText(*reference) +
                               "; players play such a join wrongly from there on "
                               "(--allow-mixed joins them anyway)");
        lastPadding = audio.padding;
        constant =
            constant && audio.constantBitrate && format.bitrateKbps == reference->bitrateKbps;
        frames += audio.frames;
        samples += audio.samples;
        audioBytes += audio.bytes;
        runsLeft -= audio.runs.size();
        parts.push_back({audio.runs, audio.frames, audio.bytes, audio.samples, audio.digest,
                         fileStamp(file.info), audio.fragmented});
    }

    // Times are what players play: gapless decoders leave out the first file's encoder delay
    // and the last file's padding, which the header frame tells them. Readers take a Xing or
    // Info frame as a header only in Layer III; in Layers I and II they would play it as a
    // frame of silence, so those get none, and nothing is left out.
    const bool withHeader = reference->layer == 3;
    const int rate = reference->sampleRate;
    const std::uint64_t played =
        withHeader ? mpeg::playedSamples(samples, firstDelay, lastPadding) : samples;
    const std::uint64_t skipped = withHeader ? mpeg::playedStart(firstDelay) : 0;
    const auto playedSeconds = [&](std::uint64_t at) {
        at = at > skipped ? at - skipped : 0;
        return static_cast<double>(std::min(at, played)) / rate;
    };
    const double seconds = static_cast<double>(played) / rate;
    const double allSeconds = static_cast<double>(samples) / rate;

    mpeg::FreshHeader fresh;
    fresh.like = *reference;
    fresh.constant = constant;
    fresh.frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, UINT32_MAX));
    fresh.audioBytes = audioBytes;
    fresh.points = &points;
    fresh.delay = firstDelay;
    fresh.padding = lastPadding;
    fresh.bitrateKbps = constant || allSeconds <= 0
                            ? fresh.like.bitrateKbps
                            : static_cast<int>(std::lround(audioBytes * 8 / allSeconds / 1000));
    std::vector<std::uint8_t> header;
    if (withHeader) {
        header = mpeg::writeInfoFrame(fresh);
        if (header.empty() || frames > UINT32_MAX)
            throw RunError(FailReason::Output, EFBIG, 0, target.shownName(),
                           "the joined audio is too long for one MP3 header");
    }

    // The tag, one chapter per file, each title read as its chapter is written.
    const off_t tagAt = target.size();
    std::uint64_t at = 0;
    const std::string tagHeader = mp3tag::renderJoinTag(
        entries.front().name, entries.size(), milliseconds(seconds),
        [&](std::size_t i) {
            throwIfStopped();
            const Entry entry = entries[i];
            reporter.reading(entry.line);
            const std::uint32_t start = milliseconds(playedSeconds(at));
            at += parts[i].samples;
            const std::uint32_t end =
                milliseconds(i + 1 == entries.size() ? seconds : playedSeconds(at));
            return mp3tag::Chapter{mp3tag::chapterTitle(entry.name), start, end};
        },
        [&](std::string_view bytes) { target.appendBytes(bytes.data(), bytes.size()); });
    if (tagHeader.empty())
        throw RunError(FailReason::Io, 0, 0, target.shownName(), "the tag could not be made");
    target.overwrite(tagAt, reinterpret_cast<const std::uint8_t*>(tagHeader.data()),
                     tagHeader.size());

    target.appendBytes(header.data(), header.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry entry = entries[i];
        const ScannedEntry& part = parts[i];
        reporter.reading(entry.line);
        const OpenEntry file = openEntry(entry.name, entry.index);
        reporter.source(entry.line, entry.index, static_cast<std::int64_t>(file.size), entry.name);
        if (fileStamp(file.info) != part.stamp)
            changedWhileJoined(entry.name, entry.index);
        if (part.fragmented)
            copyFragmented(target, file, part, entry.name, entry.index, reporter.counted);
        for (const ByteRun& run : part.runs) {
            target.appendRange(file.fd.get(), static_cast<off_t>(run.offset),
                               static_cast<off_t>(run.length), entry.name, entry.index,
                               reporter.counted);
        }
        // Written to while it was copied: what was copied may be neither the old nor the new.
        struct stat after
        {
        };
        if (::fstat(file.fd.get(), &after) != 0 || fileStamp(after) != part.stamp)
            changedWhileJoined(entry.name, entry.index);
        // The tags and header frames left out count as done too.
        reporter.counted(file.size - part.bytes);
        reporter.sourceEnded();
    }
    reporter.built(milliseconds(seconds));
}

} // namespace trackfuse::cmd
