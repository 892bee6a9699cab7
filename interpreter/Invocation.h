#pragma once

#include "interpreter/ScriptRunner.h"

#include <string>
#include <string_view>
#include <vector>

namespace trackfuse::cmd {

// What trackfuse-cmd's arguments ask for: a script to run (a path, or "-" for standard input),
// or files to join into one output, with the options of either.
struct Invocation
{
    enum class Action
    {
        Help,
        Version,
        Script,
        Join,
        Wrong
    };

    Action action = Action::Wrong;
    std::string error; // Wrong: what is wrong, in one line naming the argument as typed
    bool progress = false;
    RunOptions options;
    std::string script;             // Script
    std::string output;             // Join
    std::vector<std::string> files; // Join, in joining order
    // Join: the FILEs are instead the names listed in this file ("-": standard input), one a
    // line or, with nulSeparated, each ended by a NUL.
    std::string filesFrom;
    bool nulSeparated = false;
};

// Reads the arguments after the program's name. Options may stand anywhere before "--", as in
// GNU tools; "--" ends them, so that a name that begins with "-" can be given.
Invocation readInvocation(const std::vector<std::string_view>& arguments);

} // namespace trackfuse::cmd
