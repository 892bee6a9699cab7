#include "interpreter/ScriptRunner.h"

#include "interpreter/LineParser.h"
#include "interpreter/ScriptText.h"
#include "interpreter/SeamlessJoin.h"
#include "interpreter/ShownText.h"
#include "interpreter/StopSignals.h"
#include "interpreter/UniqueFd.h"
#include "mpeg/InfoHeader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace trackfuse::cmd {

namespace {

// With pieces of at most 8 MiB, reporting once 8 MiB have gathered keeps "bytes" lines during
// one large source at most 16 MiB apart.
constexpr std::uint64_t bytesReportStep = std::uint64_t{8} << 20;

// Why a file's junctions keep their gap, in words.
std::string gapText(std::string_view why)
{
    if (why == "nodelay")
        return "its header gives no encoder delay, so its junctions keep their gap";
    if (why == "short")
        return "it is too short for its junctions to be made again, so they keep their gap";
    if (why == "format")
        return "its format (Layer I or II, or free format) cannot be encoded, so its junctions "
               "keep their gap";
    return "its junction could not be made again, so it keeps its gap";
}

std::string currentDirectory()
{
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

UniqueFd openInterruptible(int folder, const char* name, int flags = 0)
{
    for (;;) {
        const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | flags);
        if (fd >= 0 || errno != EINTR)
            return UniqueFd(fd);
        throwIfStopped();
    }
}

// How long the audio that a header frame describes plays, from its frame count, without the
// encoder's delay and padding that gapless players leave out.
std::optional<std::uint64_t> playingTime(std::span<const std::uint8_t> frame)
{
    const auto header = mpeg::parseFrameHeader(frame);
    if (!header || header->sampleRate <= 0)
        return std::nullopt;
    const auto info = mpeg::readInfoHeader(frame, *header);
    if (!info || !info->frames)
        return std::nullopt;
    const std::uint64_t samples = *info->frames * std::uint64_t(header->samplesPerFrame());
    const std::uint64_t played =
        info->lame ? mpeg::playedSamples(samples, info->lame->delay, info->lame->padding) : samples;
    return (played * 1000 + std::uint64_t(header->sampleRate) / 2) /
           std::uint64_t(header->sampleRate);
}

} // namespace

ScriptRunner::ScriptRunner(std::string scriptPath, std::ostream& out, std::ostream& err,
                           EnvironmentLookup lookup, ProgressChannel& progress, RunOptions options)
    : m_scriptPath(std::move(scriptPath))
    , m_out(out)
    , m_err(err)
    , m_lookup(std::move(lookup))
    , m_progress(progress)
    , m_options(options)
{
    if (m_options.seamlessJoin)
        m_clean = std::make_unique<CleanJoin>(true, &SeamlessJoin::build);
    else if (m_options.cleanJoin)
        m_clean = std::make_unique<CleanJoin>(m_options.allowMixed);
}

int ScriptRunner::run(LineReader& lines)
{
    return guarded([&] { return runLines(lines); });
}

int ScriptRunner::join(const std::vector<std::string>& files, const std::string& output)
{
    m_commandLineJoin = true;
    return guarded([&] {
        Command copy;
        copy.kind = CommandKind::Copy;
        copy.sources = files;
        copy.destination = output;
        copy.switches = {"b"};
        m_lineNumber = 1;
        runCopy(copy);
        commitAll();
        return int(ExitSuccess);
    });
}

int ScriptRunner::guarded(const std::function<int()>& body)
{
    try {
        const int status = body();
        m_progress.done();
        return status;
    } catch (const RunError& error) {
        return fail(error);
    } catch (const StopRequested&) {
        discardAll();
        m_out.flush();
        return reportStopped(m_err, m_progress);
    } catch (const std::bad_alloc&) {
        return fail(RunError(ENOMEM, 0, ""));
    } catch (const std::system_error& error) {
        // Something the system would not give, such as a thread: a failure like the others.
        return fail(RunError(FailReason::Io, error.code().value(), 0, "",
                             "the system refused what the join needs: " + error.code().message()));
    }
}

int ScriptRunner::reportStopped(std::ostream& err, ProgressChannel& progress)
{
    // The progress goes first: a terminal's progress line is wiped before the message.
    progress.stopped();
    err << "trackfuse-cmd: stopped by a signal; no output was changed" << std::endl;
    return ExitStopped;
}

int ScriptRunner::runLines(LineReader& lines)
{
    std::string raw;
    for (;;) {
        throwIfStopped();
        const LineReader::Status status = lines.next(raw);
        m_lineNumber = lines.lineNumber();
        if (status == LineReader::Status::End)
            break;
        if (status == LineReader::Status::TooLong)
            throw RunError(FailReason::Script, 0, 0, "",
                           "the line is longer than " + std::to_string(LineReader::defaultMaxLine) +
                               " bytes");
        if (status == LineReader::Status::Failed)
            throw RunError(FailReason::Script, lines.error(), 0, m_scriptPath,
                           std::string("the script cannot be read: ") +
                               std::strerror(lines.error()));
        if (m_lineNumber == 1) {
            if (isUtf16(raw))
                throw RunError(FailReason::Script, 0, 0, "",
                               "the script is UTF-16; save it as UTF-8");
            raw.erase(0, utf8MarkLength(raw));
        }
        // A CR is part of a line end only before LF. A script whose lines end in a bare CR
        // would otherwise read as one line whose copies never run, and pass for done.
        if (raw.find('\r') != std::string::npos)
            throw RunError(FailReason::Script, 0, 0, "",
                           "the line holds a carriage return (CR) that is not followed by a line "
                           "feed (LF); script lines end in CR LF or LF");

        const std::string line = expandPercents(raw, m_scriptPath, m_lookup);
        auto parsed = parseLine(line);
        if (auto* error = std::get_if<ParseError>(&parsed))
            throw RunError(FailReason::Script, 0, 0, "", error->message);
        const Command& command = std::get<Command>(parsed);
        const bool echoing = !m_progress.active();
        if (echoing && m_echoOn && command.shownWhenEchoOn && command.kind != CommandKind::Nothing)
            m_out << shownText(currentDirectory() + '>' + line) << '\n';

        switch (command.kind) {
        case CommandKind::Nothing:
            break;
        case CommandKind::EchoStatus:
            if (echoing)
                m_out << (m_echoOn ? "ECHO is on." : "ECHO is off.") << '\n';
            break;
        case CommandKind::EchoMode:
            m_echoOn = command.echoOn;
            break;
        case CommandKind::EchoText:
            if (echoing)
                m_out << shownText(command.text) << '\n';
            break;
        case CommandKind::Cls:
            if (echoing && ::isatty(STDOUT_FILENO))
                m_out << "\033[H\033[2J" << std::flush;
            break;
        case CommandKind::Exit:
            commitAll();
            m_out.flush();
            return command.exitCode;
        case CommandKind::Copy:
            runCopy(command);
            break;
        }
    }
    commitAll();
    m_out.flush();
    return ExitSuccess;
}

StagedFile& ScriptRunner::targetFor(const std::string& destination, bool& fresh)
{
    fresh = false;
    if (StagedFile* known = m_staging.findSpelling(destination))
        return *known;
    FileLocation location = locateDestination(destination);
    if (StagedFile* known = m_staging.find(location)) {
        m_staging.addSpelling(destination, *known);
        return *known;
    }
    fresh = true;
    return m_staging.stage(std::move(location), destination);
}

void ScriptRunner::runCopy(const Command& command)
{
    bool fresh = false;
    StagedFile& target = targetFor(command.destination, fresh);
    const bool joining = command.sources.size() > 1;
    HeaderMend* mend = mendFor(target, fresh);

    for (std::size_t i = 0; i < command.sources.size(); ++i) {
        const std::string& name = command.sources[i];
        const std::size_t index = i + 1;
        // Which staged file, if any, the source names: by spelling, by the file it opens, or,
        // for a name with nothing on disk, by where it would be.
        const StagedFile* staged = m_staging.findSpelling(name);
        UniqueFd fd;
        struct stat info
        {
        };
        if (!staged && m_clean) {
            // A clean join reads each file twice, so a pipe cannot be one; it is refused before
            // it is opened, which would wait for its writer.
            struct stat early
            {
            };
            if (::stat(name.c_str(), &early) == 0 && !S_ISREG(early.st_mode) &&
                !S_ISDIR(early.st_mode))
                throw RunError(FailReason::NotAudio, 0, index, name,
                               "is not a regular file, so it cannot be joined cleanly");
        }
        if (!staged) {
            // Opened without blocking first: a FIFO would otherwise wait for a writer before the
            // window has seen the progress so far.
            fd = openInterruptible(AT_FDCWD, name.c_str(), O_NONBLOCK);
            if (fd.valid()) {
                if (::fstat(fd.get(), &info) != 0)
                    throw RunError(errno, index, name);
                // /dev/zero and its kind never end; only a FIFO's writer ends what it sends.
                if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
                    throw RunError(FailReason::Io, 0, index, name,
                                   "is a device, not a file; devices are not read as sources");
                if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
                    m_progress.source(m_lineNumber, index, -1, name);
                    m_progress.flush();
                    fd = openInterruptible(AT_FDCWD, name.c_str());
                    if (!fd.valid() || ::fstat(fd.get(), &info) != 0)
                        throw RunError(errno, index, name);
                }
                staged = m_staging.findFile(info.st_dev, info.st_ino);
            } else {
                const int error = errno;
                FileLocation location;
                if (error == ENOENT && locateName(name, location))
                    staged = m_staging.find(location);
                if (!staged)
                    throw RunError(error, index, name);
            }
        }

        if (staged == &target) {
            // "copy /b OUT+b OUT" appends to OUT; any other mention of the destination as a
            // source would read what is being overwritten.
            if (index != 1 || !joining)
                throw RunError(FailReason::Output, 0, index, name,
                               "the file cannot be copied onto itself");
            if (!fresh)
                continue;
            // Before the first append the destination's current bytes become the staged start.
            const FileLocation& at = target.location();
            if (!at.exists)
                throw RunError(ENOENT, index, name);
            fd = openInterruptible(at.folder.get(), at.name.c_str());
            if (!fd.valid() || ::fstat(fd.get(), &info) != 0)
                throw RunError(errno, index, name);
            staged = nullptr;
        } else if (i == 0 && !fresh) {
            // A later line that overwrites a destination starts it again.
            target.clear();
            if (m_clean)
                m_clean->restart(target);
            if (mend)
                mend->restart();
        }

        if (staged && m_clean)
            throw RunError(FailReason::Script, 0, index, name,
                           "a clean MP3 join reads files on disk, not an output of the same "
                           "script");
        if (staged) {
            if (mend)
                mend->giveUp();
            target.appendStaged(*staged, name, index, [](std::uint64_t) {});
            continue;
        }
        if (S_ISDIR(info.st_mode))
            throw RunError(FailReason::Folder, EISDIR, index, name, "is a folder, not a file");
        if (m_clean) {
            // Read when every line has run: the tag and header that open the output describe
            // all of its files.
            m_clean->add(target, name, m_lineNumber, index);
            continue;
        }
        // Some kernel files report size 0 yet have content; those are read to the end.
        const off_t size = S_ISREG(info.st_mode) && info.st_size > 0 ? info.st_size : -1;
        if (S_ISREG(info.st_mode))
            m_progress.source(m_lineNumber, index, info.st_size, name);
        const std::uint64_t before = m_bytesRead;
        if (mend) {
            if (size >= 0)
                mend->entryStarting(fd.get(), std::uint64_t(size), std::uint64_t(target.size()));
            else
                mend->giveUp();
        }
        target.append(fd.get(), size, name, index, [this](std::uint64_t bytes) { counted(bytes); });
        if (mend)
            mend->entryDone();
        sourceEnded(before);
    }
}

void ScriptRunner::sourceEnded(std::uint64_t before)
{
    // The end of each source is reported, unless its last piece just was.
    if (m_bytesReported != m_bytesRead || m_bytesRead == before) {
        m_progress.bytes(m_bytesRead);
        m_bytesReported = m_bytesRead;
    }
}

void ScriptRunner::counted(std::uint64_t bytes)
{
    m_bytesRead += bytes;
    if (m_bytesRead - m_bytesReported >= bytesReportStep) {
        m_progress.bytes(m_bytesRead);
        m_bytesReported = m_bytesRead;
    }
}

HeaderMend* ScriptRunner::mendFor(StagedFile& target, bool fresh)
{
    if (!m_options.mendHeaders || m_clean)
        return nullptr;
    auto& mend = m_mends[&target];
    if (fresh || !mend)
        mend = std::make_unique<HeaderMend>();
    return mend.get();
}

void ScriptRunner::commitAll()
{
    if (m_clean) {
        std::uint64_t sourceStart = 0;
        CleanJoin::Reporter reporter;
        reporter.reading = [this](std::size_t line) { m_lineNumber = line; };
        reporter.source = [this, &sourceStart](std::size_t line, std::size_t index,
                                               std::int64_t size, const std::string& name) {
            m_progress.source(line, index, size, name);
            sourceStart = m_bytesRead;
        };
        reporter.counted = [this](std::uint64_t bytes) { counted(bytes); };
        reporter.sourceEnded = [&] { sourceEnded(sourceStart); };
        reporter.built = [this](std::uint64_t milliseconds) { m_progress.length(milliseconds); };
        // One line on standard error for each file that keeps a gap, whatever the number of
        // its junctions; the progress channel counts the junctions.
        std::set<std::pair<std::size_t, std::size_t>> told;
        reporter.gapKept = [this, &told](std::size_t line, std::size_t index, std::string_view why,
                                         const std::string& name) {
            m_progress.gap(line, index, why, name);
            if (!told.emplace(line, index).second)
                return;
            m_err << "trackfuse-cmd: " << shownText(name) << ": " << gapText(why) << std::endl;
        };
        m_clean->buildAll(reporter);
    }
    for (const auto& [file, mend] : m_mends) {
        if (const auto patch = mend->patch()) {
            file->overwrite(off_t(patch->offset), patch->bytes.data(), patch->bytes.size());
            if (const auto milliseconds = playingTime(patch->bytes))
                m_progress.length(*milliseconds);
        }
        if (const auto tag = mend->tagPatch())
            file->overwrite(off_t(tag->offset), tag->bytes.data(), tag->bytes.size());
    }
    m_mends.clear();
    m_staging.commitAll();
}

void ScriptRunner::discardAll()
{
    // Readers still running are stopped before the files they follow go.
    m_mends.clear();
    m_staging.discardAll();
}

int ScriptRunner::fail(const RunError& error)
{
    discardAll();
    m_out.flush();
    m_progress.fail(m_lineNumber, error.index(), reasonWord(error.reason()), error.error(),
                    error.path());
    m_err << "trackfuse-cmd: ";
    if (!m_commandLineJoin)
        m_err << "line " << m_lineNumber << ": ";
    m_err << error.what() << std::endl;
    return error.exitCode();
}

} // namespace trackfuse::cmd
