/*
 * Splits an expanded script line into a command word and the raw text behind it, then passes that
 * text to the parser for the word. The character that ended the word stays at the front of the
 * text, because the echo and exit parsers look at it. Those two take the Command by value and
 * return it filled in, so the effect of a leading '@' survives. Words are compared in lower case,
 * while the text keeps its case.
 */
#include "interpreter/LineParser.h"

#include "interpreter/CopyArguments.h"

#include <cctype>
#include <charconv>
#include <string>

namespace trackfuse::cmd {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Characters that end a command word, so "echo." and "copy/b" work as they do in batch files.
bool endsWord(char c)
{
    return isBlank(c) || c == '.' || c == ':' || c == '/' || c == ';' || c == ',' || c == '=' ||
           c == '(' || c == '"' || c == '+';
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// `rest` is empty or begins with the separator that ended the word. Nothing but blanks asks for
// the status, while "echo." has a separator to drop and gives an empty text.
std::variant<Command, ParseError> parseEcho(std::string_view rest, Command command)
{
    if (trimmed(rest).empty()) {
        command.kind = CommandKind::EchoStatus;
        return command;
    }
    // A blank must follow the word for on and off to act as a switch: "echo off" sets the mode,
    // "echo.off" prints "off".
    const bool spaceSeparated = isBlank(rest.front());
    const std::string_view text = rest.substr(1);
    const std::string word = lowered(trimmed(text));
    if (spaceSeparated && (word == "on" || word == "off")) {
        command.kind = CommandKind::EchoMode;
        command.echoOn = word == "on";
        return command;
    }
    std::string out;
    // The separator is not printed, but a quotation mark there still opens a quoted stretch,
    // as it does when the interpreter looks for operators.
    bool inQuotes = rest.front() == '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            inQuotes = !inQuotes;
        if (!inQuotes && (c == '&' || c == '|' || c == '<' || c == '>'))
            return ParseError{std::string("redirection and command chaining are not supported: ") +
                              c};
        // The caret goes and the next character is taken as it stands, so a^&b gives a&b, and an
        // escaped quotation mark does not toggle inQuotes. A caret that ends the line is dropped.
        if (!inQuotes && c == '^') {
            if (i + 1 < text.size())
                out += text[++i];
            continue;
        }
        out += c;
    }
    command.kind = CommandKind::EchoText;
    command.text = std::move(out);
    return command;
}

Command parseExit(std::string_view rest, Command command)
{
    command.kind = CommandKind::Exit;
    std::string_view args = trimmed(rest);
    if (args.size() >= 2 && args[0] == '/' && (args[1] == 'b' || args[1] == 'B'))
        args = trimmed(args.substr(2));
    // from_chars leaves this 0 when it finds no number, so "exit" and "exit /b" give 0 and "exit
    // /b 3" gives 3.
    int code = 0;
    std::from_chars(args.data(), args.data() + args.size(), code);
    command.exitCode = code;
    return command;
}

} // namespace

ParseResult parseLine(std::string_view line)
{
    Command command;
    std::string_view rest = line;
    // Blanks may stand around each '@', so "@ @echo hi" parses like "@echo hi".
    for (;;) {
        rest = trimmed(rest);
        if (rest.empty() || rest.front() != '@')
            break;
        command.shownWhenEchoOn = false;
        rest.remove_prefix(1);
    }
    // Empty lines, "::" comments and ":labels" do nothing.
    if (rest.empty() || rest.front() == ':')
        return command;

    std::size_t wordEnd = 0;
    while (wordEnd < rest.size() && !endsWord(rest[wordEnd]))
        ++wordEnd;
    const std::string word = lowered(rest.substr(0, wordEnd));
    const std::string_view arguments = rest.substr(wordEnd);

    if (word == "rem")
        return command;
    if (word == "echo")
        return parseEcho(arguments, command);
    if (word == "cls") {
        command.kind = CommandKind::Cls;
        return command;
    }
    if (word == "exit")
        return parseExit(arguments, command);
    if (word == "copy") {
        auto parsed = parseCopyArguments(arguments);
        if (auto* copy = std::get_if<Command>(&parsed))
            copy->shownWhenEchoOn = command.shownWhenEchoOn;
        return parsed;
    }

    // The message names the text up to the first blank, not just the word: "foo.exe /x" is
    // reported as 'foo.exe', although the word ended at the dot.
    std::size_t tokenEnd = 0;
    while (tokenEnd < rest.size() && !isBlank(rest[tokenEnd]))
        ++tokenEnd;
    return ParseError{"'" + std::string(rest.substr(0, tokenEnd)) +
                      "' is not recognized as an internal or external command, operable program "
                      "or batch file."};
}

} // namespace trackfuse::cmd
