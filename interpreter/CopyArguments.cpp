#include "interpreter/CopyArguments.h"

#include <cctype>
#include <optional>
#include <string>

namespace trackfuse::cmd {

namespace {

enum class TokenKind
{
    Name,
    Plus,
    Switch
};

struct Token
{
    TokenKind kind;
    std::string text;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isOperator(char c)
{
    return c == '&' || c == '|' || c == '<' || c == '>';
}

// Only an unquoted "/x" or "/-x" is a switch; every name is absolute, so anything longer or
// quoted that starts with '/' is a path.
bool looksLikeSwitch(const std::string& text)
{
    if (text.size() == 2)
        return text[0] == '/' && std::isalpha(static_cast<unsigned char>(text[1]));
    if (text.size() == 3)
        return text[0] == '/' && text[1] == '-' &&
               std::isalpha(static_cast<unsigned char>(text[2]));
    return false;
}

// Binary copy is the only mode, so /b changes nothing; /y and /-y only concern prompting,
// which never happens because staged outputs replace their files silently.
bool isAcceptedSwitch(const std::string& lowered)
{
    return lowered == "b" || lowered == "y" || lowered == "-y";
}

// A byte below 32 or DEL in a name is refused: a NUL would cut the name short and the others
// cannot be told apart from the line's own layout when shown.
std::optional<unsigned char> controlByteIn(const std::string& name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return byte;
    }
    return std::nullopt;
}

std::string hexByte(unsigned char byte)
{
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
}

std::variant<std::vector<Token>, ParseError> tokenize(std::string_view args)
{
    std::vector<Token> tokens;
    std::string current;
    bool started = false;
    bool quoted = false;
    bool inQuotes = false;

    auto finish = [&]() {
        if (!started)
            return;
        if (!quoted && looksLikeSwitch(current))
            tokens.push_back({TokenKind::Switch, current.substr(1)});
        else
            tokens.push_back({TokenKind::Name, current});
        current.clear();
        started = false;
        quoted = false;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const char c = args[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            started = true;
            quoted = true;
            continue;
        }
        if (inQuotes) {
            current += c;
            continue;
        }
        if (isBlank(c)) {
            finish();
        } else if (c == '+') {
            finish();
            tokens.push_back({TokenKind::Plus, {}});
        } else if (isOperator(c)) {
            return ParseError{std::string("redirection and command chaining are not supported: ") +
                              c};
        } else if (c == '^') {
            if (i + 1 < args.size())
                current += args[++i];
            started = true;
        } else {
            current += c;
            started = true;
        }
    }
    finish();
    return tokens;
}

} // namespace

std::variant<Command, ParseError> parseCopyArguments(std::string_view arguments)
{
    auto tokenized = tokenize(arguments);
    if (auto* error = std::get_if<ParseError>(&tokenized))
        return *error;
    const auto& tokens = std::get<std::vector<Token>>(tokenized);

    Command command;
    command.kind = CommandKind::Copy;
    const ParseError syntax{"The syntax of the command is incorrect."};

    // Names joined by '+' form one group; the first group is the sources, the second the
    // destination.
    std::vector<std::vector<std::string>> groups;
    bool joinNext = false;
    for (const Token& token : tokens) {
        switch (token.kind) {
        case TokenKind::Switch: {
            std::string lowered;
            for (char c : token.text)
                lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lowered == "a")
                return ParseError{"Text mode (/a) is not supported: copies are always binary"};
            if (!isAcceptedSwitch(lowered))
                return ParseError{"Invalid switch - /" + token.text +
                                  " (only /b, /y and /-y are accepted)"};
            command.switches.push_back(lowered);
            break;
        }
        case TokenKind::Plus:
            if (groups.empty() || joinNext)
                return syntax;
            joinNext = true;
            break;
        case TokenKind::Name:
            if (token.text.empty())
                return ParseError{"An empty file name is not allowed."};
            if (const auto byte = controlByteIn(token.text))
                return ParseError{"A file name holds the control byte " + hexByte(*byte) +
                                  ", which is not allowed."};
            if (joinNext)
                groups.back().push_back(token.text);
            else
                groups.push_back({token.text});
            joinNext = false;
            break;
        }
    }
    if (joinNext || groups.empty() || groups.size() > 2)
        return syntax;

    command.sources = groups[0];
    if (groups.size() == 2) {
        if (groups[1].size() != 1)
            return syntax;
        command.destination = groups[1][0];
    } else if (command.sources.size() > 1) {
        // "copy a+b" would rewrite its first source in place; a merge always names its output.
        return ParseError{"A join needs a destination: " + command.sources.front()};
    } else {
        return ParseError{"A destination is required: " + command.sources.front()};
    }
    return command;
}

} // namespace trackfuse::cmd
