#include "interpreter/CleanJoin.h"

#include "interpreter/EntryAudio.h"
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
#include <sys/stat.h>

namespace trackfuse::cmd {

namespace {

struct OpenEntry
{
    UniqueFd fd;
    std::uint64_t size = 0;
};

OpenEntry openEntry(const std::string& name, std::size_t index)
{
    OpenEntry entry;
    for (;;) {
        entry.fd = UniqueFd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (entry.fd.valid() || errno != EINTR)
            break;
        throwIfStopped();
    }
    struct stat info
    {
    };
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

std::vector<CleanJoin::Entry>& CleanJoin::planFor(StagedFile& target)
{
    const auto known = std::find_if(m_plans.begin(), m_plans.end(),
                                    [&](const Plan& plan) { return plan.first == &target; });
    if (known != m_plans.end())
        return known->second;
    return m_plans.emplace_back(&target, std::vector<Entry>{}).second;
}

void CleanJoin::add(StagedFile& target, const std::string& name, std::size_t line,
                    std::size_t index)
{
    planFor(target).push_back({name, line, index});
}

void CleanJoin::restart(StagedFile& target)
{
    planFor(target).clear();
}

void CleanJoin::buildAll(const Reporter& reporter)
{
    for (const Plan& plan : m_plans)
        m_builder(*plan.first, plan.second, reporter);
    m_plans.clear();
}

void CleanJoin::build(StagedFile& target, const std::vector<Entry>& entries,
                      const Reporter& reporter)
{
    if (entries.empty())
        return;

    // First every file's frames: the tag and the header come before the audio and describe
    // all of it.
    mpeg::SeekPoints points;
    std::vector<EntryAudio> audio;
    std::vector<std::uint64_t> sizes;
    audio.reserve(entries.size());
    sizes.reserve(entries.size());
    std::uint64_t audioBytes = 0;
    for (const Entry& entry : entries) {
        reporter.reading(entry.line);
        const OpenEntry file = openEntry(entry.name, entry.index);
        audio.push_back(
            scanEntryAudio(file.fd.get(), file.size, audioBytes, points, entry.name, entry.index));
        audioBytes += audio.back().bytes;
        sizes.push_back(file.size);
    }

    std::vector<mp3tag::Chapter> chapters;
    chapters.reserve(entries.size());
    double seconds = 0;
    std::uint64_t frames = 0;
    bool constant = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        throwIfStopped();
        reporter.reading(entries[i].line);
        const EntryAudio& part = audio[i];
        const std::uint32_t start = milliseconds(seconds);
        seconds += part.seconds();
        chapters.push_back({mp3tag::chapterTitle(entries[i].name), start, milliseconds(seconds)});
        frames += part.frames;
        constant = constant && part.constantBitrate &&
                   part.first->bitrateKbps == audio.front().first->bitrateKbps;
    }

    const Entry& first = entries.front();
    const std::string tag = mp3tag::renderJoinTag(first.name, chapters, milliseconds(seconds));
    if (tag.empty())
        throw RunError(FailReason::Io, 0, 0, target.shownName(), "the tag could not be made");

    mpeg::FreshHeader fresh;
    fresh.like = *audio.front().first;
    fresh.constant = constant;
    fresh.frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, UINT32_MAX));
    fresh.audioBytes = audioBytes;
    fresh.points = &points;
    fresh.delay = audio.front().delay;
    fresh.padding = audio.back().padding;
    fresh.bitrateKbps = constant || seconds <= 0
                            ? fresh.like.bitrateKbps
                            : static_cast<int>(std::lround(audioBytes * 8 / seconds / 1000));
    const std::vector<std::uint8_t> header = mpeg::writeInfoFrame(fresh);
    if (header.empty() || frames > UINT32_MAX)
        throw RunError(FailReason::Output, EFBIG, 0, target.shownName(),
                       "the joined audio is too long for one MP3 header");

    target.appendBytes(tag.data(), tag.size());
    target.appendBytes(header.data(), header.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        reporter.reading(entry.line);
        const OpenEntry file = openEntry(entry.name, entry.index);
        reporter.source(entry.line, entry.index, static_cast<std::int64_t>(file.size), entry.name);
        if (file.size != sizes[i])
            throw RunError(FailReason::Io, 0, entry.index, entry.name,
                           "the file changed while it was being joined");
        for (const ByteRun& run : audio[i].runs) {
            target.appendRange(file.fd.get(), static_cast<off_t>(run.offset),
                               static_cast<off_t>(run.length), entry.name, entry.index,
                               reporter.counted);
        }
        // The tags and header frames left out count as done too.
        reporter.counted(file.size - audio[i].bytes);
        reporter.sourceEnded();
    }
    reporter.built(milliseconds(seconds));
}

} // namespace trackfuse::cmd
