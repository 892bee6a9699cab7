/*
 * Cuts the text of a list into names in one pass, appending each to the caller's vector, which is
 * not cleared first.
 */
#include "interpreter/FileList.h"

namespace trackfuse::cmd {

bool splitFileList(std::string_view text, bool nulSeparated, std::vector<std::string>& names,
                   std::string& error)
{
    const char end = nulSeparated ? '\0' : '\n';
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Empty lines count too, so the number in the error matches the list's real lines.
        ++lineNumber;
        const std::size_t found = text.find(end);
        const std::string_view name = text.substr(0, found);
        if (!nulSeparated && name.find('\0') != std::string_view::npos) {
            error = "line " + std::to_string(lineNumber) +
                    " holds a NUL byte; a list of NUL-separated names needs --null";
            return false;
        }
        if (!name.empty())
            names.emplace_back(name);
        // Without this stop, npos + 1 would wrap to 0 and the loop would never advance.
        if (found == std::string_view::npos)
            break;
        text.remove_prefix(found + 1);
    }
    return true;
}

} // namespace trackfuse::cmd
