#include "interpreter/LineReader.h"
#include "interpreter/ProgressChannel.h"
#include "interpreter/RunError.h"
#include "interpreter/ScriptRunner.h"
#include "interpreter/ShownText.h"
#include "interpreter/StopSignals.h"
#include "interpreter/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace trackfuse::cmd;

namespace {

const char usage[] =
    "usage: trackfuse-cmd [--progress] [--mp3-header | --mp3-clean [--allow-mixed]]\n"
    "       SCRIPT\n"
    "       trackfuse-cmd --help | --version\n";

const char help[] =
    "Runs a Trackfuse merge script: its copy lines join files byte for byte, and every output\n"
    "replaces its file only when every line has succeeded.\n"
    "\n"
    "Accepted lines:\n"
    "  copy [/b] [/y | /-y] SRC[+SRC...] DEST   join the sources into DEST; DEST may be its\n"
    "                                           own first source (\"copy /b OUT+x OUT\")\n"
    "  echo TEXT | echo on | echo off | echo.   @ before a line hides it\n"
    "  rem ..., :: ..., :label, blank lines     do nothing\n"
    "  cls, exit [/b] [CODE]\n"
    "  %NAME% is the environment variable, %% a percent sign, %0 the script itself.\n"
    "Refused: other commands and switches (/a text mode first), a join without a destination,\n"
    "control bytes in names, redirection and chaining, lines longer than 65536 bytes, a CR\n"
    "that does not end a line, and devices as sources.\n"
    "\n"
    "Options:\n"
    "  --progress   standard output carries only machine lines (source, bytes, length, fail,\n"
    "               done, stopped) instead of the script's echo text\n"
    "  --mp3-header when an output's first source starts (after its ID3v2 tag) with a Xing,\n"
    "               Info or VBRI header frame, that frame is rewritten to describe the whole\n"
    "               output: frame and byte counts, seek table, and in a LAME tag the last\n"
    "               source's end padding, the music length and the tag's CRC. It keeps its\n"
    "               size and place. The first source's ID3v2 TLEN (length) is rewritten\n"
    "               within the tag, or taken out where it does not fit; every other byte is\n"
    "               the plain join. Outputs with a source that is not MPEG audio, or of\n"
    "               another stream, are joined unchanged\n"
    "  --mp3-clean  each output becomes a clean MP3 join of the files its lines name: one\n"
    "               ID3v2.4 tag (the first file's text and pictures, a chapter per file), one\n"
    "               new Xing/Info header with a LAME tag, then every file's audio frames\n"
    "               unchanged, in order; their tags, header frames and junk are left out.\n"
    "               A file without MPEG audio fails the run before any output is written,\n"
    "               as does a file of another MPEG stream than the first file's\n"
    "  --allow-mixed  with --mp3-clean: files of other streams are joined too\n"
    "  --mp3-seamless  the clean join, but each file's music follows the last without\n"
    "               the encoder's delay and padding: the frames at each junction are\n"
    "               encoded again, all others copied. A file of another rate, channel\n"
    "               count or MPEG version is converted into the first file's format\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "Exit status:\n"
    "  0  every line ran and every output is in place (or the code given to exit)\n"
    "  1  a line failed while running; nothing staged is left, outputs are unchanged\n"
    "  2  the script is wrong or cannot be read; outputs are unchanged\n"
    "  3  stopped by SIGTERM, SIGINT or SIGHUP; outputs are unchanged\n";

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
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    installStopHandlers();

    bool withProgress = false;
    RunOptions options;
    // Switches that turn something on; each may be given once, before the script.
    const std::pair<std::string_view, bool*> switches[] = {
        {"--progress", &withProgress},
        {"--mp3-header", &options.mendHeaders},
        {"--mp3-clean", &options.cleanJoin},
        {"--allow-mixed", &options.allowMixed},
        {"--mp3-seamless", &options.seamlessJoin},
    };
    const char* scriptArgument = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            std::cout << usage << '\n' << help;
            return std::cout.flush() ? ExitSuccess : ExitFailed;
        }
        if (argument == "--version") {
            std::cout << "trackfuse-cmd " TRACKFUSE_VERSION "\n";
            return std::cout.flush() ? ExitSuccess : ExitFailed;
        }
        bool* flag = nullptr;
        for (const auto& [name, value] : switches) {
            if (argument == name)
                flag = value;
        }
        if (flag && !*flag && !scriptArgument) {
            *flag = true;
        } else if (!flag && !scriptArgument &&
                   !(argument.size() > 1 && argument.starts_with('-'))) {
            scriptArgument = argv[i];
        } else {
            std::cerr << "trackfuse-cmd: unexpected argument: " << shownText(argument) << '\n'
                      << usage;
            return ExitScript;
        }
    }
    if (!scriptArgument) {
        std::cerr << usage;
        return ExitScript;
    }

    raiseDescriptorLimit();
    ProgressChannel progress(withProgress ? STDOUT_FILENO : -1);
    const std::string scriptPath = scriptArgument;
    // The script is held open and read as it runs; the window replaces it by renaming, so a
    // new script never mixes with the one being run. A FIFO without a writer blocks the open
    // until a stop signal interrupts it.
    UniqueFd script;
    for (;;) {
        script = UniqueFd(::open(scriptPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (script.valid() || errno != EINTR)
            break;
        if (stopRequested())
            return ScriptRunner::reportStopped(std::cerr, progress);
    }
    struct stat info
    {
    };
    if (!script.valid() || ::fstat(script.get(), &info) != 0)
        return scriptUnreadable(scriptPath, errno, std::strerror(errno), progress);
    if (S_ISDIR(info.st_mode))
        return scriptUnreadable(scriptPath, EISDIR, "is a folder, not a script", progress);

    LineReader lines = LineReader::fromDescriptor(script.get());
    ScriptRunner runner(scriptPath, std::cout, std::cerr, processEnvironment, progress, options);
    return runner.run(lines);
}
