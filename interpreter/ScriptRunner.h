#pragma once

#include "interpreter/CleanJoin.h"
#include "interpreter/Command.h"
#include "interpreter/HeaderMend.h"
#include "interpreter/LineReader.h"
#include "interpreter/PercentExpansion.h"
#include "interpreter/ProgressChannel.h"
#include "interpreter/RunError.h"
#include "interpreter/StagingArea.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace trackfuse::cmd {

// Exit statuses of trackfuse-cmd.
enum ExitStatus : int
{
    ExitSuccess = 0, // every line ran and every output is in place
    ExitFailed = 1,  // a line failed while running; no output changed
    ExitScript = 2,  // the script is wrong or cannot be read; no output changed
    ExitStopped = 3  // stopped by a signal; no output changed
};

// What a run does beyond joining byte for byte.
struct RunOptions
{
    // Rewrite the header frame an MPEG output starts with to describe the whole output.
    bool mendHeaders = false;
    // Make every output a clean MP3 join of the files its lines name (CleanJoin); no header
    // is mended then, since every header is new.
    bool cleanJoin = false;
    // The clean join with seamless junctions and one format (SeamlessJoin); implies cleanJoin.
    bool seamlessJoin = false;
    // In a clean join, files of different MPEG streams are joined rather than refused.
    bool allowMixed = false;
};

// Runs the lines of one script as a single all-or-nothing unit: destinations change only when
// every line has succeeded, and the first failing line stops the run.
class ScriptRunner
{
public:
    // `out` gets the script's echo text (nothing is written there while `progress` is active);
    // `err` gets one line per failure.
    ScriptRunner(std::string scriptPath, std::ostream& out, std::ostream& err,
                 EnvironmentLookup lookup, ProgressChannel& progress, RunOptions options = {});

    // Returns the exit status: an ExitStatus, or the code given to "exit".
    int run(LineReader& lines);
    // Joins `files` into `output` as one copy line naming them would, with the same checks,
    // staging and exit statuses; a failure names the file, with no line number.
    int join(const std::vector<std::string>& files, const std::string& output);
    // Says on `err` and `progress` that a stop signal ended the run; returns ExitStopped.
    static int reportStopped(std::ostream& err, ProgressChannel& progress);

private:
    int guarded(const std::function<int()>& body);
    int runLines(LineReader& lines);
    void runCopy(const Command& command);
    StagedFile& targetFor(const std::string& destination, bool& fresh);
    void copySource(StagedFile& target, const std::string& name, std::size_t index,
                    const StagedFile* staged);
    void counted(std::uint64_t bytes);
    void sourceEnded(std::uint64_t before);
    HeaderMend* mendFor(StagedFile& target, bool fresh);
    void commitAll();
    void discardAll();
    int fail(const RunError& error);

    std::string m_scriptPath;
    std::ostream& m_out;
    std::ostream& m_err;
    EnvironmentLookup m_lookup;
    ProgressChannel& m_progress;
    RunOptions m_options;
    StagingArea m_staging;
    std::unique_ptr<CleanJoin> m_clean; // null unless RunOptions::cleanJoin
    std::unordered_map<StagedFile*, std::unique_ptr<HeaderMend>> m_mends;
    bool m_echoOn = true;
    bool m_commandLineJoin = false;
    std::size_t m_lineNumber = 0;
    std::uint64_t m_bytesRead = 0;
    std::uint64_t m_bytesReported = 0;
};

} // namespace trackfuse::cmd
