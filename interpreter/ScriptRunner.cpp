#include "interpreter/ScriptRunner.h"

#include "interpreter/LineParser.h"
#include "interpreter/RunError.h"
#include "interpreter/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace trackfuse::cmd {

namespace {

std::string normalised(const std::string& path)
{
    return std::filesystem::path(path).lexically_normal().string();
}

bool sameFileOnDisk(const std::string& a, const std::string& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

struct OpenedSource
{
    UniqueFd fd;
    off_t size = -1; // unknown unless a regular file
};

OpenedSource openedSource(UniqueFd opened, const std::string& shownName)
{
    OpenedSource source{std::move(opened)};
    const UniqueFd& fd = source.fd;
    if (!fd.valid())
        throw RunError("Cannot open the source", shownName, errno);
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        throw RunError("Cannot read the source", shownName, errno);
    if (S_ISDIR(info.st_mode))
        throw RunError("Cannot read the source", shownName, EISDIR);
    // Some kernel files report size 0 yet have content; those are read to the end.
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        source.size = info.st_size;
    return source;
}

OpenedSource openSource(const std::string& path, const std::string& shownName)
{
    return openedSource(UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), shownName);
}

std::string currentDirectory()
{
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

} // namespace

ScriptRunner::ScriptRunner(std::string scriptPath, std::ostream& out, std::ostream& err,
                           EnvironmentLookup lookup)
    : m_scriptPath(std::move(scriptPath))
    , m_out(out)
    , m_err(err)
    , m_lookup(std::move(lookup))
{
}

int ScriptRunner::run(const std::vector<std::string>& lines)
{
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string line = expandPercents(lines[index], m_scriptPath, m_lookup);
        auto parsed = parseLine(line);
        if (auto* error = std::get_if<ParseError>(&parsed))
            return fail(index + 1, error->message);
        const Command& command = std::get<Command>(parsed);
        if (m_echoOn && command.shownWhenEchoOn && command.kind != CommandKind::Nothing)
            m_out << currentDirectory() << '>' << line << '\n';

        try {
            switch (command.kind) {
            case CommandKind::Nothing:
                break;
            case CommandKind::EchoStatus:
                m_out << (m_echoOn ? "ECHO is on." : "ECHO is off.") << '\n';
                break;
            case CommandKind::EchoMode:
                m_echoOn = command.echoOn;
                break;
            case CommandKind::EchoText:
                m_out << command.text << '\n';
                break;
            case CommandKind::Cls:
                if (::isatty(STDOUT_FILENO))
                    m_out << "\033[H\033[2J" << std::flush;
                break;
            case CommandKind::Exit:
                m_staging.commitAll();
                m_out.flush();
                return command.exitCode;
            case CommandKind::Copy:
                runCopy(command);
                break;
            }
        } catch (const RunError& error) {
            return fail(index + 1, error.what());
        }
    }
    try {
        m_staging.commitAll();
    } catch (const RunError& error) {
        return fail(lines.size(), error.what());
    }
    m_out.flush();
    return 0;
}

void ScriptRunner::runCopy(const Command& command)
{
    const std::string destination = normalised(command.destination);
    StagedFile* target = m_staging.find(destination);

    auto isDestination = [&](const std::string& source) {
        const std::string key = normalised(source);
        if (key == destination)
            return true;
        return !target && !m_staging.find(key) && sameFileOnDisk(key, destination);
    };

    // "copy B+C B" appends to B; any other mention of the destination as a source would read
    // what is being overwritten.
    const bool appending = command.sources.size() > 1 && isDestination(command.sources.front());
    for (std::size_t i = appending ? 1 : 0; i < command.sources.size(); ++i) {
        if (isDestination(command.sources[i]))
            throw RunError("The file cannot be copied onto itself: " + command.sources[i]);
    }

    std::size_t first = 0;
    if (appending) {
        first = 1;
        if (!target) {
            // Before the first append the destination's current bytes become the staged start.
            const OpenedSource existing = openSource(destination, command.sources.front());
            target = &m_staging.stage(destination);
            target->append(existing.fd.get(), existing.size, command.sources.front());
        }
    } else if (target) {
        target->clear();
    } else {
        target = &m_staging.stage(destination);
    }

    for (std::size_t i = first; i < command.sources.size(); ++i) {
        const std::string& source = command.sources[i];
        const StagedFile* staged = m_staging.find(normalised(source));
        const OpenedSource opened =
            staged ? openedSource(staged->openForReading(), source) : openSource(source, source);
        target->append(opened.fd.get(), opened.size, source);
    }
}

int ScriptRunner::fail(std::size_t lineNumber, const std::string& message)
{
    m_staging.discardAll();
    m_out.flush();
    m_err << "trackfuse-cmd: line " << lineNumber << ": " << message << std::endl;
    return 1;
}

} // namespace trackfuse::cmd
