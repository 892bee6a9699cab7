/*
 * Expands a line in one pass from left to right. Inserted values are not scanned again, so a
 * percent sign inside a variable's value stays as it is.
 */
#include "interpreter/PercentExpansion.h"

#include <cstdlib>

namespace trackfuse::cmd {

std::string expandPercents(std::string_view line, std::string_view scriptPath,
                           const EnvironmentLookup& lookup)
{
    std::string out;
    out.reserve(line.size());
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= line.size()) {
            ++i; // trailing lone %
            continue;
        }
        const char next = line[i + 1];
        if (next == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (next >= '0' && next <= '9') {
            if (next == '0')
                out += scriptPath;
            i += 2;
            continue;
        }
        if (next == '*') {
            i += 2; // the script never gets arguments
            continue;
        }
        // "%%" was handled above, so the name has at least one character. Without a partner just
        // the sign is dropped and the rest is kept: "50% off" gives "50 off".
        const std::size_t close = line.find('%', i + 1);
        if (close == std::string_view::npos) {
            ++i;
            continue;
        }
        const std::string name(line.substr(i + 1, close - i - 1));
        if (const auto value = lookup(name))
            out += *value;
        i = close + 1;
    }
    return out;
}

std::optional<std::string> processEnvironment(const std::string& name)
{
    // The value is copied because a later change to the environment may invalidate getenv's
    // pointer.
    if (const char* value = std::getenv(name.c_str()))
        return std::string(value);
    return std::nullopt;
}

} // namespace trackfuse::cmd
