// The interpreter's line handling on arbitrary bytes: percent expansion and parsing never crash,
// and what they return keeps the rules the merge script relies on.
#include "fuzz/FuzzCheck.h"
#include "interpreter/LineParser.h"
#include "interpreter/PercentExpansion.h"
#include "interpreter/ScriptText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace trackfuse::cmd;

namespace {

std::string doubledPercents(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

// An unquoted, unescaped &, |, < or > would chain or redirect in a real command interpreter.
bool hasLiveOperator(std::string_view line)
{
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && c == '^')
            ++i;
        else if (!inQuotes && (c == '&' || c == '|' || c == '<' || c == '>'))
            return true;
    }
    return false;
}

bool isKnownSwitch(const std::string& s)
{
    for (const char* known : {"a", "b", "d", "l", "n", "v", "y", "z", "-y"})
        if (s == known)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Doubling every percent sign is how the builder protects names; expansion must undo it
    // exactly, whatever the environment holds.
    const EnvironmentLookup everything = [](const std::string& name) {
        return std::optional<std::string>("<" + name + "%>");
    };
    require(expandPercents(doubledPercents(input), "/s/Trackfuse.bat", everything) == input);
    const EnvironmentLookup nothing = [](const std::string&) {
        return std::optional<std::string>();
    };
    const std::string shrunk = expandPercents(input, "", nothing);
    require(shrunk.size() <= input.size());
    if (input.find('%') == std::string_view::npos)
        require(shrunk == input);

    for (const std::string& line : splitLines(input)) {
        require(line.find('\n') == std::string::npos);
        for (const std::string& expanded : {expandPercents(line, "/s/Trackfuse.bat", everything),
                                            expandPercents(line, "", nothing)}) {
            const ParseResult result = parseLine(expanded);
            const Command* command = std::get_if<Command>(&result);
            if (!command) {
                require(!std::get<ParseError>(result).message.empty());
                continue;
            }
            if (command->kind == CommandKind::Copy || command->kind == CommandKind::EchoText)
                require(!hasLiveOperator(expanded));
            if (command->kind != CommandKind::Copy)
                continue;
            require(!command->sources.empty());
            require(!command->destination.empty());
            for (const std::string& source : command->sources)
                require(!source.empty());
            for (const std::string& s : command->switches)
                require(isKnownSwitch(s));
        }
    }
    return 0;
}
