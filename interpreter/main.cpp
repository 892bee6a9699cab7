#include "interpreter/RunError.h"
#include "interpreter/ScriptRunner.h"
#include "interpreter/ScriptText.h"

#include <csignal>
#include <iostream>

using namespace trackfuse::cmd;

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: trackfuse-cmd SCRIPT\n";
        return 2;
    }
    // Without this a file-size limit kills the process instead of failing the write.
    std::signal(SIGXFSZ, SIG_IGN);

    const std::string scriptPath = argv[1];
    std::string text;
    try {
        text = readScript(scriptPath);
    } catch (const RunError& error) {
        std::cerr << "trackfuse-cmd: " << error.what() << '\n';
        return 2;
    }
    try {
        ScriptRunner runner(scriptPath, std::cout, std::cerr, processEnvironment);
        return runner.run(splitLines(text));
    } catch (const std::exception& error) {
        // Reached after the runner's staged files have been removed by unwinding.
        std::cerr << "trackfuse-cmd: " << error.what() << '\n';
        return 1;
    }
}
