#pragma once

#include <string>
#include <vector>

namespace trackfuse::cmd {

enum class CommandKind
{
    Nothing,    // blank line, comment or label
    EchoStatus, // bare "echo": reports whether echo is on
    EchoText,
    EchoMode,
    Cls,
    Exit,
    Copy
};

// One parsed script line. Only the fields that belong to `kind` are meaningful.
struct Command
{
    CommandKind kind = CommandKind::Nothing;
    // False when the line began with '@', which hides it even while echo is on.
    bool shownWhenEchoOn = true;
    std::string text;                  // EchoText
    bool echoOn = false;               // EchoMode
    int exitCode = 0;                  // Exit
    std::vector<std::string> sources;  // Copy, in joining order
    std::string destination;           // Copy
    std::vector<std::string> switches; // Copy, lower-case without the slash: "b", "-y"
};

struct ParseError
{
    std::string message;
};

} // namespace trackfuse::cmd
