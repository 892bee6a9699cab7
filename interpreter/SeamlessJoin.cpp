#include "interpreter/SeamlessJoin.h"

#include "codec/EntryConverter.h"
#include "codec/JunctionMaker.h"
#include "codec/JunctionPlanner.h"
#include "interpreter/EntryAudio.h"
#include "interpreter/EntryConversions.h"
#include "interpreter/MappedByteSource.h"
#include "interpreter/RunError.h"
#include "interpreter/SeamlessFiles.h"
#include "interpreter/StopSignals.h"
#include "interpreter/UniqueFd.h"
#include "mp3tag/JoinTag.h"
#include "mpeg/InfoHeader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace trackfuse::cmd {

namespace {

using namespace seamless;

// What the second pass needs of one file.
struct Source
{
    UniqueFd converted;   // the file made again in the output's format, when it was
    bool inStore = false; // made again and kept in the store, from convertedAt
    std::uint64_t convertedAt = 0;
    std::uint64_t size = 0;  // of the file as named
    std::uint64_t stamp = 0; // its identity, size and times when the first pass opened it
    std::vector<ByteRun> runs;
    bool fragmented = false;    // too many runs to keep: its frames are found again as copied
    std::uint64_t keepFrom = 0; // bytes of its frames kept, in the file read
    std::uint64_t keepTo = 0;
    std::uint64_t kept = 0;       // bytes of the frames kept
    std::uint64_t junctionAt = 0; // the new frames that follow it, in the spool
    std::uint64_t junctionBytes = 0;
};

bool encodable(const mpeg::FrameHeader& format)
{
    return format.layer == 3 && !format.freeFormat();
}

bool framesOfOneBitrate(const std::vector<std::uint8_t>& bytes, int kbps)
{
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        const auto header = mpeg::parseFrameHeader(std::span(bytes).subspan(at, 4));
        if (!header || header->length() == 0)
            return false;
        if (header->bitrateKbps != kbps)
            return false;
        at += header->length();
    }
    return true;
}

// lame's encoder delay, in samples.
constexpr std::int64_t lameEncoderDelay = 576;

std::uint32_t milliseconds(std::int64_t samples, int rate)
{
    return static_cast<std::uint32_t>(std::llround(samples * 1000.0 / rate));
}

} // namespace

void SeamlessJoin::build(StagedFile& target, const CleanJoin::Entries& entries,
                         const CleanJoin::Reporter& reporter)
{
    if (entries.empty())
        return;

    mpeg::SeekPoints points;
    std::vector<Source> sources(entries.size());
    std::vector<std::int64_t> starts(entries.size());
    UniqueFd spool;
    std::uint64_t spoolBytes = 0;
    // The files made again, one after the other: one descriptor for them all, whatever their
    // number, where one each would meet the open-file limit.
    UniqueFd store;
    std::uint64_t storeBytes = 0;
    std::uint64_t audioBytes = 0;
    mpeg::FrameHeader format;
    codec::EncoderSettings settings;
    std::optional<codec::JunctionPlanner> planner;
    bool constant = true;
    int firstDelay = 0;
    int lastPadding = 0;
    Scanned previous;
    // An entry too short to keep a frame clear of both its junctions, waiting for the next
    // one: the stretch made again between the entries around it then plays it whole.
    struct Waiting
    {
        std::size_t index = 0;
        Scanned scanned;
        codec::EntryTiming timing;
        codec::JunctionPlanner before; // as it was before it was taken in
    };
    std::optional<Waiting> waiting;
    // A junction keeps its gap because of entry `index`: said rather than left to be heard.
    const auto tellGap = [&](std::size_t index, std::string_view why) {
        if (reporter.gapKept)
            reporter.gapKept(entries[index].line, entries[index].index, why, entries[index].name);
    };
    // Joins the waiting entry as it stands: its junction before it keeps its gap.
    const auto settle = [&] {
        *planner = waiting->before;
        planner->place(waiting->timing, false);
        starts[waiting->index] = planner->last().musicStart;
        tellGap(waiting->index, "short");
        previous = std::move(waiting->scanned);
        waiting.reset();
    };
    EntryConversions conversions;
    std::size_t nextProbe = 1;
    // Runs kept for the second pass, up to a bound for the whole join; a file past it is
    // copied as one split into very many runs.
    std::size_t runsLeft = EntryAudio::mostJoinRuns;

    // First pass: every file's frames, and the junctions made again into the spool.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CleanJoin::Entry entry = entries[i];
        Source& source = sources[i];
        reporter.reading(entry.line);
        UniqueFd fd = openRegular(entry.name, entry.index, source.size);
        source.stamp = fileStamp(fd.get());
        const std::uint64_t size = source.size;
        // A file of another stream is converted into the first one's, perhaps already on a
        // thread of its own; its own frames are not the output's, so they are scanned aside.
        std::optional<EntryConversions::Result> early;
        if (conversions.started(i))
            early = conversions.take(i);
        Scanned current;
        if (!early) {
            const std::optional<mpeg::FrameHeader> header = firstHeader(fd.get(), size);
            if (i == 0 && header) {
                format = *header;
                settings.rate = format.sampleRate;
                settings.channels = format.channels();
                settings.kbps = format.bitrateKbps;
            }
            mpeg::SeekPoints aside(1);
            const bool other = header && !mpeg::sameStream(format, *header);
            current = scan(std::move(fd), size, audioBytes, other ? aside : points, entry.name,
                           entry.index, std::min(runsLeft, EntryAudio::mostRuns));
            if (i == 0) {
                format = *current.audio.first;
                settings.variable = !current.audio.constantBitrate;
                if (settings.variable)
                    settings.quality = vbrQuality(current.fd.get(), size);
            }
        }
        if (early || !mpeg::sameStream(format, *current.audio.first)) {
            UniqueFd converted;
            std::string error;
            int writeError = 0;
            if (early) {
                converted = std::move(early->file);
                error = early->error;
                writeError = early->writeError;
            } else {
                if (!encodable(format))
                    throw RunError(FailReason::NotAudio, 0, entry.index, entry.name,
                                   "is of another MPEG format than the first file, whose format "
                                   "cannot be encoded (Layer I or II, or free format), so it "
                                   "cannot be joined seamlessly");
                converted = scratchFile(target);
                if (!codec::EntryConverter::convert(
                        current.fd.get(), converted.get(), settings, error,
                        [] { throwIfStopped(); }, &writeError) &&
                    error.empty())
                    error = "it cannot be decoded";
            }
            // The disk full (or a size limit met) while writing the new stream is the output's
            // failure, as any other write of the join would be.
            if (writeError != 0)
                throw RunError(writeError, 0, target.shownName());
            if (!error.empty())
                throw RunError(FailReason::NotAudio, 0, entry.index, entry.name,
                               "cannot be converted to the first file's format: " + error);
            const std::uint64_t convertedSize = fileSize(converted.get());
            UniqueFd reading(::dup(converted.get()));
            current = scan(std::move(reading), convertedSize, audioBytes, points, entry.name,
                           entry.index, std::min(runsLeft, EntryAudio::mostRuns));
            if (!mpeg::sameStream(format, *current.audio.first))
                throw RunError(FailReason::NotAudio, 0, entry.index, entry.name,
                               "cannot be converted to the first file's format");
            if (current.audio.fragmented) {
                // Its frames are found again as they are copied, in a file of their own.
                source.converted = std::move(converted);
            } else {
                if (!store.valid())
                    store = scratchFile(target);
                source.convertedAt =
                    appendFile(store.get(), storeBytes, converted.get(), convertedSize, target);
                source.inStore = true;
            }
        }
        // The next files of another format start converting, one per core.
        for (std::size_t j = std::max(nextProbe, i + 1);
             encodable(format) && j < entries.size() && j <= i + 4 * EntryConversions::width() &&
             conversions.running() < EntryConversions::width();
             ++j) {
            nextProbe = j + 1;
            std::uint64_t aheadSize = 0;
            const CleanJoin::Entry next = entries[j];
            UniqueFd ahead = openRegular(next.name, next.index, aheadSize);
            const auto aheadHeader = firstHeader(ahead.get(), aheadSize);
            if (aheadHeader && !mpeg::sameStream(format, *aheadHeader))
                conversions.start(j, std::move(ahead), scratchFile(target), settings);
        }
        const EntryAudio& audio = current.audio;
        source.runs = audio.runs;
        runsLeft -= source.runs.size();
        source.fragmented = audio.fragmented;
        source.keepFrom = current.head.front().offset;
        source.keepTo = current.tail.back().offset + current.tail.back().length;
        source.kept = audio.bytes;
        if (i == 0) {
            planner.emplace(format.samplesPerFrame());
            firstDelay = audio.delay;
        }
        lastPadding = audio.padding;
        constant =
            constant && audio.constantBitrate && audio.first->bitrateKbps == format.bitrateKbps;

        const codec::EntryTiming timing{static_cast<std::int64_t>(audio.frames), audio.delay,
                                        audio.padding};
        // lame's files say their delay; one that says none, or more than it holds, is joined as
        // it stands.
        bool seamless = i > 0 && encodable(format) && audio.delay > 0 && previous.audio.delay > 0 &&
                        !audio.trimCut && !previous.audio.trimCut;
        // The entry before this one, whose frames are kept: the one before a waiting entry.
        const std::size_t earlierIndex = waiting ? waiting->index - 1 : i - 1;
        const codec::JunctionPlanner before = *planner;
        // Why a junction would keep its gap, and whose it is.
        std::string_view why = "failed";
        std::size_t blamed = i;
        if (i > 0 && !encodable(format)) {
            why = "format";
            blamed = 0;
        } else if (i > 0 && (audio.delay <= 0 || audio.trimCut)) {
            why = "nodelay";
        } else if (i > 0 && (previous.audio.delay <= 0 || previous.audio.trimCut)) {
            why = "nodelay";
            blamed = i - 1;
        }
        const bool placed = seamless && planner->place(timing, true);
        if (seamless && !placed)
            why = "short";
        if (placed) {
            throwIfStopped();
            codec::JunctionPlanner::Placement& earlier = planner->previous();
            codec::JunctionPlanner::Placement& later = planner->last();
            codec::JunctionRequest request;
            request.format = format;
            request.encoder = settings;
            request.encoder.reservoir = false;
            request.encoder.infoFrame = false;
            request.newFrom = earlier.offset + earlier.keepUntil;
            request.newFromAtLeast = earlier.offset + earlier.keepFrom + 1;
            request.keepFrom = later.keepFrom;
            request.earlierEnd = earlier.musicEnd;
            request.laterStart = later.musicStart;
            const auto earlierFrames = static_cast<std::int64_t>(previous.audio.frames);
            const std::int64_t tailFirst =
                earlierFrames - static_cast<std::int64_t>(previous.tail.size());
            const std::int64_t from =
                std::max(tailFirst, earlier.keepUntil - codec::JunctionMaker::earlierFrames);
            request.earlier.first = from;
            request.earlier.offset = earlier.offset;
            const CleanJoin::Entry earlierEntry = entries[earlierIndex];
            for (std::int64_t f = from; f < earlierFrames; ++f)
                request.earlier.frames.push_back(readBytes(
                    previous.fd.get(), previous.tail[static_cast<std::size_t>(f - tailFirst)],
                    earlierEntry.name, earlierEntry.index));
            request.later.first = 0;
            request.later.offset = later.offset;
            const std::size_t laterCount = std::min<std::size_t>(
                current.head.size(),
                static_cast<std::size_t>(later.keepFrom + codec::JunctionMaker::laterExtra));
            for (std::size_t f = 0; f < laterCount; ++f)
                request.later.frames.push_back(
                    readBytes(current.fd.get(), current.head[f], entry.name, entry.index));
            if (waiting) {
                const Scanned& middle = waiting->scanned;
                const CleanJoin::Entry middleEntry = entries[waiting->index];
                codec::MiddleEntry whole;
                for (const Place& place : middle.head)
                    whole.run.frames.push_back(
                        readBytes(middle.fd.get(), place, middleEntry.name, middleEntry.index));
                whole.musicFrom = middle.audio.delay + codec::JunctionPlanner::decoderDelay;
                whole.music = waiting->timing.music(static_cast<int>(format.samplesPerFrame()));
                request.middle.push_back(std::move(whole));
            }
            codec::Junction junction;
            seamless = earlier.keepUntil > earlier.keepFrom && earlier.keepUntil >= tailFirst &&
                       codec::JunctionMaker::make(request, junction) &&
                       static_cast<std::size_t>(junction.keepFrom) < current.head.size();
            if (seamless) {
                earlier.keepUntil = junction.newFrom - earlier.offset;
                later.keepFrom = junction.keepFrom;
                if (!spool.valid())
                    spool = scratchFile(target);
                writeAll(spool.get(), junction.bytes, spoolBytes, target);
                Source& earlierSource = sources[earlierIndex];
                if (waiting) {
                    // None of its frames are kept: the new ones play it.
                    Source& middle = sources[waiting->index];
                    middle.keepFrom = middle.keepTo = middle.kept = 0;
                    waiting.reset();
                }
                const Place& lastKept =
                    previous.tail[static_cast<std::size_t>(earlier.keepUntil - 1 - tailFirst)];
                earlierSource.keepTo = lastKept.offset + lastKept.length;
                for (std::size_t f = static_cast<std::size_t>(earlier.keepUntil - tailFirst);
                     f < previous.tail.size(); ++f)
                    earlierSource.kept -= previous.tail[f].length;
                earlierSource.junctionAt = spoolBytes;
                earlierSource.junctionBytes = junction.bytes.size();
                spoolBytes += junction.bytes.size();
                source.keepFrom = current.head[static_cast<std::size_t>(junction.keepFrom)].offset;
                for (std::int64_t f = 0; f < junction.keepFrom; ++f)
                    source.kept -= current.head[static_cast<std::size_t>(f)].length;
                constant = constant && framesOfOneBitrate(junction.bytes, format.bitrateKbps);
            }
        } else {
            seamless = false;
        }
        if (!seamless && i > 0 && (why == "short" || why == "failed") && !waiting &&
            i + 1 < entries.size() && audio.frames <= current.head.size()) {
            // Too short to keep a frame clear of both its junctions, or to make the one
            // before it: it waits to be played inside the next junction.
            *planner = before;
            starts[i] = planner->absorb(timing);
            audioBytes += audio.bytes;
            waiting = Waiting{i, std::move(current), timing, before};
            continue;
        }
        if (!seamless && waiting) {
            // Not joined across the waiting entry: it is joined as it stands, and so is this
            // one after it.
            settle();
            if (why != "nodelay" && why != "format") {
                why = "short";
                blamed = i - 1;
            }
            planner->place(timing, false);
            tellGap(blamed, why);
        } else if (!seamless) {
            *planner = before;
            planner->place(timing, false);
            if (i > 0)
                tellGap(blamed, why);
        }
        audioBytes += audio.bytes;
        starts[i] = planner->last().musicStart;
        // A Layer III file that does not tell its encoder's delay is nearly always lame's (sox
        // and most others use it): its music is heard that much after its first frame. Its
        // frames are all played, so only where its chapter starts changes.
        if (i > 0 && !seamless && audio.delay <= 0 && format.layer == 3)
            starts[i] += lameEncoderDelay;
        previous = std::move(current);
    }

    if (waiting)
        settle();

    std::uint64_t keptTotal = 0;
    for (const Source& source : sources)
        keptTotal += source.kept + source.junctionBytes;
    audioBytes = keptTotal;

    const int rate = format.sampleRate;
    const std::int64_t n = format.samplesPerFrame();
    const std::int64_t frames = planner->outputFrames();
    // Readers take a Xing or Info frame as a header only in Layer III; in Layers I and II they
    // would play it as a frame of silence, so those get none, and nothing is left out.
    const bool withHeader = format.layer == 3;
    // What gapless players play, counted as the clean join counts it: never less than nothing,
    // and a padding shorter than the decoder's own delay trims nothing at the end.
    const std::int64_t played =
        withHeader ? static_cast<std::int64_t>(mpeg::playedSamples(
                         static_cast<std::uint64_t>(frames * n), firstDelay, lastPadding))
                   : frames * n;
    const std::uint32_t totalMs = milliseconds(played, rate);

    mpeg::FreshHeader fresh;
    fresh.like = format;
    fresh.constant = constant;
    fresh.frames = static_cast<std::uint32_t>(std::min<std::int64_t>(frames, UINT32_MAX));
    fresh.audioBytes = audioBytes;
    fresh.points = &points;
    fresh.delay = firstDelay;
    fresh.padding = lastPadding;
    const double seconds = static_cast<double>(played) / rate;
    fresh.bitrateKbps = constant || seconds <= 0
                            ? format.bitrateKbps
                            : static_cast<int>(std::lround(audioBytes * 8 / seconds / 1000));
    std::vector<std::uint8_t> header;
    if (withHeader)
        header = mpeg::writeInfoFrame(fresh);
    if ((withHeader && header.empty()) || frames > UINT32_MAX)
        throw RunError(FailReason::Output, EFBIG, 0, target.shownName(),
                       "the joined audio is too long for one MP3 header");

    // Second pass: the tag, one chapter per file, each title read as its chapter is written;
    // the header; and each file's frames kept with the new ones after.
    const off_t tagAt = target.size();
    const std::string tagHeader = mp3tag::renderJoinTag(
        entries.front().name, entries.size(), totalMs,
        [&](std::size_t i) {
            throwIfStopped();
            const CleanJoin::Entry entry = entries[i];
            reporter.reading(entry.line);
            // Inside what plays, and never ending before they start.
            const std::int64_t begin = std::clamp<std::int64_t>(starts[i] - starts[0], 0, played);
            const std::int64_t end = std::clamp<std::int64_t>(
                i + 1 < entries.size() ? starts[i + 1] - starts[0] : played, begin, played);
            return mp3tag::Chapter{mp3tag::chapterTitle(entry.name), milliseconds(begin, rate),
                                   milliseconds(end, rate)};
        },
        [&](std::string_view bytes) { target.appendBytes(bytes.data(), bytes.size()); });
    if (tagHeader.empty())
        throw RunError(FailReason::Io, 0, 0, target.shownName(), "the tag could not be made");
    target.overwrite(tagAt, reinterpret_cast<const std::uint8_t*>(tagHeader.data()),
                     tagHeader.size());
    target.appendBytes(header.data(), header.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CleanJoin::Entry entry = entries[i];
        Source& source = sources[i];
        reporter.reading(entry.line);
        std::uint64_t size = 0;
        const UniqueFd opened = openRegular(entry.name, entry.index, size);
        reporter.source(entry.line, entry.index, static_cast<std::int64_t>(size), entry.name);
        if (size != source.size || fileStamp(opened.get()) != source.stamp)
            changedWhileJoined(entry.name, entry.index);
        const bool made = source.inStore || source.converted.valid();
        const int fd = source.inStore             ? store.get()
                       : source.converted.valid() ? source.converted.get()
                                                  : opened.get();
        const std::uint64_t base = source.inStore ? source.convertedAt : 0;
        std::uint64_t copied = 0;
        if (source.fragmented) {
            const GatheredFrames gathered = copyFramesGathered(
                target, fd, fileSize(fd), source.keepFrom, source.keepTo, entry.name, entry.index,
                made ? StagedFile::Observer([](std::uint64_t) {}) : reporter.counted);
            copied += made ? 0 : gathered.bytes;
        }
        for (const ByteRun& run : source.runs) {
            const std::uint64_t begin = std::max(run.offset, source.keepFrom);
            const std::uint64_t end = std::min(run.offset + run.length, source.keepTo);
            if (begin >= end)
                continue;
            target.appendRange(
                fd, static_cast<off_t>(base + begin), static_cast<off_t>(end - begin), entry.name,
                entry.index, made ? StagedFile::Observer([](std::uint64_t) {}) : reporter.counted);
            copied += made ? 0 : end - begin;
        }
        if (source.junctionBytes > 0)
            target.appendRange(spool.get(), static_cast<off_t>(source.junctionAt),
                               static_cast<off_t>(source.junctionBytes), target.shownName(), 0,
                               [](std::uint64_t) {});
        // Written to while it was copied: what was copied may be neither the old nor the new.
        if (fileStamp(opened.get()) != source.stamp)
            changedWhileJoined(entry.name, entry.index);
        // What was left out or made again counts as done too.
        reporter.counted(size - std::min(size, copied));
        reporter.sourceEnded();
        source.converted.reset();
    }
    reporter.built(totalMs);
}

} // namespace trackfuse::cmd
