#include "interpreter/ScriptText.h"

#include "interpreter/RunError.h"
#include "interpreter/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string readScript(const std::string& path)
{
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        throw RunError("Cannot open the script", path, errno);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            return text;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw RunError("Cannot read the script", path, errno);
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace trackfuse::cmd
