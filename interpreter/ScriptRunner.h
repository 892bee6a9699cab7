#pragma once

#include "interpreter/Command.h"
#include "interpreter/PercentExpansion.h"
#include "interpreter/StagingArea.h"

#include <ostream>
#include <string>
#include <vector>

namespace trackfuse::cmd {

// Runs the lines of one script as a single all-or-nothing unit: destinations change only when
// every line has succeeded, and the first failing line stops the run.
class ScriptRunner
{
public:
    explicit ScriptRunner(std::string scriptPath, std::ostream& out, std::ostream& err,
                          EnvironmentLookup lookup);

    // Returns the exit status: 0, the code given to "exit", or 1 after a failure.
    int run(const std::vector<std::string>& lines);

private:
    void runCopy(const Command& command);
    int fail(std::size_t lineNumber, const std::string& message);

    std::string m_scriptPath;
    std::ostream& m_out;
    std::ostream& m_err;
    EnvironmentLookup m_lookup;
    StagingArea m_staging;
    bool m_echoOn = true;
};

} // namespace trackfuse::cmd
