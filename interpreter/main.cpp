/*
 * Turns the command line into one run and its exit status. Help, version and a wrong call are
 * answered at once; otherwise the names of a --files-from list are read first, then the progress
 * channel is chosen, and a ScriptRunner either joins the FILEs or runs the script line by line.
 * Opens and reads that may block are retried after an interruption until the stop flag is set.
 * Problems met before the runner starts are told on standard error, and those with the list or
 * script also go to the progress channel.
 */
#include "interpreter/FileList.h"
#include "interpreter/Invocation.h"
#include "interpreter/LineReader.h"
#include "interpreter/ProgressChannel.h"
#include "interpreter/RunError.h"
#include "interpreter/ScriptRunner.h"
#include "interpreter/ShownText.h"
#include "interpreter/StandardDescriptors.h"
#include "interpreter/StopSignals.h"
#include "interpreter/TerminalProgress.h"
#include "interpreter/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace trackfuse::cmd;

namespace {

const char usage[] = "Usage: trackfuse-cmd [options] SCRIPT\n"
                     "  or:  trackfuse-cmd [options] -o OUTPUT FILE...\n"
                     "  or:  trackfuse-cmd [options] -o OUTPUT --files-from LIST\n"
                     "  or:  trackfuse-cmd --help | --version\n";

const char help[] =
    "Runs a Trackfuse merge script (SCRIPT, or - for standard input), or joins the\n"
    "FILEs into OUTPUT in the order given. Every output replaces its file only when\n"
    "all has succeeded; a failure or a stop leaves every output as it was.\n"
    "\n"
    "Accepted script lines:\n"
    "  copy [/b] [/y | /-y] SRC[+SRC...] DEST\n"
    "        join the sources into DEST; DEST may be its own first source\n"
    "        (\"copy /b OUT+x OUT\")\n"
    "  echo TEXT | echo on | echo off | echo.  @ before a line hides it\n"
    "  rem ..., :: ..., :label, blank lines    do nothing\n"
    "  cls, exit [/b] [CODE]\n"
    "  %NAME% is the environment variable, %% a percent sign, %0 the script.\n"
    "Refused: other commands and switches (/a text mode first), a join without a\n"
    "destination, control bytes in names, redirection and chaining, lines longer\n"
    "than 65536 bytes, a CR that does not end a line, and devices as sources.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUTPUT\n"
    "                  join the FILEs into OUTPUT, as one copy line would; a FILE\n"
    "                  that fails is named in the message\n"
    "  --files-from LIST\n"
    "                  join the names that LIST holds (- for standard input), one\n"
    "                  a line, as the FILEs: a list of any length is one join,\n"
    "                  where xargs would make several that each replace OUTPUT\n"
    "  --null          with --files-from: each name ends in a NUL, as find -print0\n"
    "                  writes them, so a name may hold a line break\n"
    "  --progress      standard output carries only machine lines (source, bytes,\n"
    "                  length, fail, done, stopped) instead of the echo text.\n"
    "                  Without it, a join that lasts shows one progress line on\n"
    "                  standard error when that is a terminal\n"
    "  --mp3-header    when an output's first source starts (after its ID3v2 tag)\n"
    "                  with a Xing, Info or VBRI header frame, that frame is\n"
    "                  rewritten to describe the whole output: frame and byte\n"
    "                  counts, seek table, and in a LAME tag the last source's end\n"
    "                  padding, the music length and the tag's CRC. It keeps its\n"
    "                  size and place. The first source's ID3v2 TLEN (length) is\n"
    "                  rewritten within the tag, or taken out where it does not\n"
    "                  fit; every other byte is the plain join. Outputs\n"
    "                  with a source that is not MPEG audio, or of another stream,\n"
    "                  are joined unchanged\n"
    "  --mp3-clean     each output becomes a clean MP3 join of its files: one\n"
    "                  ID3v2.4 tag (the first file's text and pictures, a chapter\n"
    "                  per file), one new Xing/Info header with a LAME tag, then\n"
    "                  every file's audio frames unchanged, in order; their tags,\n"
    "                  header frames and junk are left out. A file without MPEG\n"
    "                  audio fails the run before any output is written, as does a\n"
    "                  file of another MPEG stream than the first file's\n"
    "  --allow-mixed   with --mp3-clean: files of other streams are joined too\n"
    "  --mp3-seamless  the clean join, but each file's music follows the last\n"
    "                  without the encoder's delay and padding: the frames at each\n"
    "                  junction are encoded again, all others copied. A file of\n"
    "                  another rate, channel count or MPEG version is converted\n"
    "                  into the first file's format\n"
    "  --              ends the options: a SCRIPT or FILE may then begin with -\n"
    "  -h, --help      this text\n"
    "  --version       the version\n"
    "At most one of --mp3-header, --mp3-clean and --mp3-seamless is given.\n"
    "\n"
    "Example:\n"
    "  trackfuse-cmd --mp3-clean -o album.mp3 01.mp3 02.mp3 03.mp3\n"
    "  find discs -name '*.mp3' -print0 | sort -z |\n"
    "      trackfuse-cmd --mp3-clean -o album.mp3 --null --files-from -\n"
    "\n"
    "Exit status:\n"
    "  0  every line ran and every output is in place (or the code given to exit)\n"
    "  1  a line or a FILE failed while running; nothing staged is left, outputs are\n"
    "     unchanged\n"
    "  2  the script or the command line is wrong, or the script cannot be read;\n"
    "     outputs are unchanged\n"
    "  3  stopped by SIGTERM, SIGINT or SIGHUP; outputs are unchanged\n";

// Used before a progress channel exists, so the message goes to standard error only.
int wrongCall(const std::string& error)
{
    std::cerr << "trackfuse-cmd: " << error << "\n"
              << "Try 'trackfuse-cmd --help' for more information.\n";
    return ExitScript;
}

// Tells a person on standard error and a program through `progress`, which gets the path as it is
// while the person sees it through shownText. Line and index are 0, as no script line has run yet.
// It also serves an unusable --files-from list, whose path then stands where the script's would.
int scriptUnreadable(const std::string& path, int error, const std::string& words,
                     ProgressChannel& progress)
{
    std::cerr << "trackfuse-cmd: " << shownText(path) << ": " << shownText(words) << std::endl;
    progress.fail(0, 0, reasonWord(FailReason::Script), error, path);
    return ExitScript;
}

// Every output holds two descriptors until the end; a script with many outputs gets all the
// descriptors the system lets this process have.
void raiseDescriptorLimit()
{
    rlimit limit{};
    // A process may raise its soft limit up to the hard one without privileges. If either call
    // fails, the run simply goes on with the limit it has.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The bytes the FILEs of a join hold, when every one is a regular file.
std::optional<std::uint64_t> totalSize(const std::vector<std::string>& files)
{
    // One FIFO, device or missing file makes the whole total unknown, since a sum without it would
    // let the percentage reach 100 too early. A name given twice counts twice.
    std::uint64_t total = 0;
    for (const std::string& file : files) {
        struct stat info
        {
        };
        if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        total += std::uint64_t(info.st_size);
    }
    return total;
}

// Why the list of a join's FILEs could not be had.
struct ListProblem
{
    // Set when a stop signal ended the wait for the list; main then reports a stop instead of an
    // unreadable list.
    bool stopped = false;
    // The errno value, or 0 when the list could be read but its content was refused.
    int error = 0;
    std::string words;
};

// Reads the names that --files-from lists into the invocation's FILEs. Standard input or a FIFO
// may wait for its writer until a stop signal.
std::optional<ListProblem> readFileList(Invocation& invocation)
{
    // Stays empty for standard input, so it holds only a descriptor opened here, and keeps that
    // one until the list has been read.
    UniqueFd opened;
    int fd = STDIN_FILENO;
    if (invocation.filesFrom != "-") {
        for (;;) {
            opened = UniqueFd(::open(invocation.filesFrom.c_str(), O_RDONLY | O_CLOEXEC));
            if (opened.valid() || errno != EINTR)
                break;
            // The stop handlers are installed without SA_RESTART, so a stop signal shows up as
            // EINTR. The flag tells it from any other interruption, after which the open is tried
            // again.
            if (stopRequested())
                return ListProblem{true, EINTR, {}};
        }
        if (!opened.valid())
            return ListProblem{false, errno, std::strerror(errno)};
        fd = opened.get();
    }
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        // A pipe may hand over less than was asked for, so a short read does not mean the end;
        // only a result of 0 does.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0)
            break;
        if (errno == EINTR && !stopRequested())
            continue;
        if (errno == EINTR)
            return ListProblem{true, EINTR, {}};
        // Opening a folder read-only succeeds, and it is this first read that fails, so the case
        // gets its clearer words here and not after the open.
        if (errno == EISDIR)
            return ListProblem{false, EISDIR, "is a folder, not a list of files"};
        return ListProblem{false, errno, std::strerror(errno)};
    }
    std::string error;
    // The text is split only once it is complete, because a name may lie across two reads of the
    // buffer.
    if (!splitFileList(text, invocation.nulSeparated, invocation.files, error))
        return ListProblem{false, 0, error};
    // A list can be well formed and still hold no names; it is refused here, before any join
    // starts.
    if (invocation.files.empty())
        return ListProblem{false, 0,
                           "names no FILE to join into '" + shownText(invocation.output) + "'"};
    return std::nullopt;
}

// An explicit --progress wins even at a terminal. The terminal line is for joins only, because its
// total comes from the FILEs, so a --files-from list has to be read before this is called. In the
// remaining cases the channel gets no descriptor.
std::unique_ptr<ProgressChannel> progressFor(const Invocation& invocation)
{
    if (invocation.progress)
        return std::make_unique<ProgressChannel>(STDOUT_FILENO);
    if (invocation.action == Invocation::Action::Join && ::isatty(STDERR_FILENO))
        return std::make_unique<TerminalProgress>(STDERR_FILENO, totalSize(invocation.files));
    return std::make_unique<ProgressChannel>();
}

} // namespace

namespace {

// Whether what went to standard output got there; a full disk or a closed pipe is told, as
// GNU programs tell it, rather than lost with a bare status.
int writtenOut()
{
    // errno as the failed write left it: it may have failed while the text was put out.
    if (std::cout.flush() && std::fflush(stdout) == 0)
        return ExitSuccess;
    // Saved at once, as writing to std::cerr may change errno. A closed pipe arrives here as EPIPE
    // because SIGPIPE is ignored; it gets no message, but the status is still ExitFailed.
    const int error = errno;
    // A reader that has gone (a pager quit early) is no failure to tell of.
    if (error != EPIPE) {
        std::cerr << "trackfuse-cmd: write error";
        // With errno at 0 there is no system reason to give, and strerror would add a misleading
        // "Success".
        if (error != 0)
            std::cerr << ": " << std::strerror(error);
        std::cerr << std::endl;
    }
    return ExitFailed;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything is opened: no output may be given descriptor 0, 1 or 2.
    if (!openStandardDescriptors())
        return ExitFailed;
    // Has to come before the list or the script is opened: either may block, and only these
    // handlers turn a stop signal into an EINTR that the loops can notice.
    installStopHandlers();

    // Skips the program's name. The min covers an empty argv: with argc 0 the range is empty
    // instead of ending before it begins, and with argc 3 it holds argv[1] and argv[2].
    Invocation invocation =
        readInvocation(std::vector<std::string_view>(argv + std::min(argc, 1), argv + argc));
    switch (invocation.action) {
    case Invocation::Action::Help:
        std::cout << usage << '\n' << help;
        return writtenOut();
    case Invocation::Action::Version:
        // TRACKFUSE_VERSION has to be a string literal, as it is joined to its neighbours at
        // compile time.
        std::cout << "trackfuse-cmd " TRACKFUSE_VERSION "\n";
        return writtenOut();
    case Invocation::Action::Wrong:
        return wrongCall(invocation.error);
    case Invocation::Action::Script:
    case Invocation::Action::Join:
        break;
    }

    raiseDescriptorLimit();
    // A problem with the list is kept and not reported yet: the report needs the progress channel,
    // and choosing that channel needs the FILEs read here.
    const std::optional<ListProblem> listProblem =
        invocation.filesFrom.empty() ? std::nullopt : readFileList(invocation);
    const std::unique_ptr<ProgressChannel> progress = progressFor(invocation);
    if (listProblem && listProblem->stopped)
        return ScriptRunner::reportStopped(std::cerr, *progress);
    if (listProblem)
        return scriptUnreadable(invocation.filesFrom, listProblem->error, listProblem->words,
                                *progress);
    // A join has no script, so the runner gets an empty script path and is handed the FILEs
    // directly instead of a LineReader.
    if (invocation.action == Invocation::Action::Join) {
        ScriptRunner runner("", std::cout, std::cerr, processEnvironment, *progress,
                            invocation.options);
        return runner.join(invocation.files, invocation.output);
    }

    const std::string& scriptPath = invocation.script;
    // Standard input is already open, so the open loop and the folder check below are passed over.
    if (scriptPath == "-") {
        LineReader lines = LineReader::fromDescriptor(STDIN_FILENO);
        ScriptRunner runner(scriptPath, std::cout, std::cerr, processEnvironment, *progress,
                            invocation.options);
        return runner.run(lines);
    }
    // The script is held open and read as it runs; the window replaces it by renaming, so a
    // new script never mixes with the one being run. A FIFO without a writer blocks the open
    // until a stop signal interrupts it.
    UniqueFd script;
    for (;;) {
        script = UniqueFd(::open(scriptPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (script.valid() || errno != EINTR)
            break;
        // Nothing has been staged at this point, so a stop only has to be reported.
        if (stopRequested())
            return ScriptRunner::reportStopped(std::cerr, *progress);
    }
    struct stat info
    {
    };
    // A failed open skips the fstat, which would otherwise replace the errno of the open with its
    // own.
    if (!script.valid() || ::fstat(script.get(), &info) != 0)
        return scriptUnreadable(scriptPath, errno, std::strerror(errno), *progress);
    // A folder opens read-only without an error, so it has to be recognised by its type before the
    // reader gets it.
    if (S_ISDIR(info.st_mode))
        return scriptUnreadable(scriptPath, EISDIR, "is a folder, not a script", *progress);

    // The reader is given only the number of the descriptor, and `script` goes on owning it. Being
    // declared earlier, `script` is destroyed after both the reader and the runner, so the
    // descriptor stays valid for the whole run.
    LineReader lines = LineReader::fromDescriptor(script.get());
    ScriptRunner runner(scriptPath, std::cout, std::cerr, processEnvironment, *progress,
                        invocation.options);
    return runner.run(lines);
}
