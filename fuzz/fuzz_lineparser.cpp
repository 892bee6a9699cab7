// The interpreter's line handling on arbitrary bytes: percent expansion and parsing never crash,
// and what they return keeps the rules the merge script relies on.
#include "fuzz/FuzzCheck.h"
#include "interpreter/LineParser.h"
#include "interpreter/LineReader.h"
#include "interpreter/PercentExpansion.h"
#include "interpreter/ScriptText.h"
#include "interpreter/ShownText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

bool hasControlByte(const std::string& name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

// The streaming reader, fed in pieces of varying size and bounded to `maxLine`, returns the
// same lines as splitLines until the first line over the bound, and stops there.
void checkLineReader(std::string_view input, const std::vector<std::string>& expected)
{
    const std::size_t maxLine = input.empty() ? 1 : static_cast<unsigned char>(input[0]) % 64 + 1;
    std::size_t at = 0;
    std::size_t step = 0;
    LineReader reader(
        [&](char* buffer, std::size_t size) -> ssize_t {
            const std::size_t piece = std::min({size, input.size() - at, ++step % 7 + 1});
            std::memcpy(buffer, input.data() + at, piece);
            at += piece;
            return static_cast<ssize_t>(piece);
        },
        maxLine);
    std::string line;
    std::size_t index = 0;
    for (;;) {
        const LineReader::Status status = reader.next(line);
        if (status == LineReader::Status::End) {
            require(index == expected.size());
            return;
        }
        require(status != LineReader::Status::Failed);
        require(index < expected.size());
        if (status == LineReader::Status::TooLong) {
            require(expected[index].size() > maxLine);
            require(reader.lineNumber() == index + 1);
            return;
        }
        require(line == expected[index]);
        require(line.size() <= maxLine);
        ++index;
    }
}

// What reaches a terminal or the progress channel holds no control byte and, once shown, needs
// no more escaping: it is valid UTF-8 throughout.
void checkShown(const std::string& text)
{
    const std::string shown = shownText(text);
    require(!hasControlByte(shown));
    require(shownText(shown) == shown);
}

bool isKnownSwitch(const std::string& s)
{
    for (const char* known : {"b", "y", "-y"})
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

    const std::vector<std::string> lines = splitLines(input);
    checkLineReader(input, lines);
    for (const std::string& line : lines) {
        require(line.find('\n') == std::string::npos);
        for (const std::string& expanded : {expandPercents(line, "/s/Trackfuse.bat", everything),
                                            expandPercents(line, "", nothing)}) {
            const ParseResult result = parseLine(expanded);
            const Command* command = std::get_if<Command>(&result);
            if (!command) {
                require(!std::get<ParseError>(result).message.empty());
                checkShown(std::get<ParseError>(result).message);
                continue;
            }
            if (command->kind == CommandKind::EchoText)
                checkShown(command->text);
            if (command->kind == CommandKind::Copy || command->kind == CommandKind::EchoText)
                require(!hasLiveOperator(expanded));
            if (command->kind != CommandKind::Copy)
                continue;
            require(!command->sources.empty());
            require(!command->destination.empty());
            require(!hasControlByte(command->destination));
            for (const std::string& source : command->sources)
                require(!source.empty() && !hasControlByte(source));
            for (const std::string& s : command->switches)
                require(isKnownSwitch(s));
        }
    }
    return 0;
}
