/*
 * Works on a script's raw bytes: it cuts a text into lines and looks at how the first line opens
 * for signs of UTF-16 or a UTF-8 mark. The functions share no state and decode nothing.
 */
#include "interpreter/ScriptText.h"

namespace trackfuse::cmd {

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        // Text that ends in LF leaves nothing after its last line, so no empty line is added.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool isUtf16(std::string_view firstLine)
{
    if (firstLine.starts_with("\xFF\xFE") || firstLine.starts_with("\xFE\xFF"))
        return true;
    if (firstLine.size() < 2)
        return false;
    bool oddNul = true;  // little-endian: the high byte of each unit is second
    bool evenNul = true; // big-endian: it is first
    // For the bytes 'c' NUL 'd' NUL, the letters at 0 and 2 clear evenNul, while oddNul stays
    // true.
    for (std::size_t i = 0; i < firstLine.size(); ++i)
        (i % 2 ? oddNul : evenNul) &= firstLine[i] == '\0';
    return oddNul || evenNul;
}

std::size_t utf8MarkLength(std::string_view firstLine)
{
    return firstLine.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

} // namespace trackfuse::cmd
