#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trackfuse::cmd {

// Splits a script into lines, accepting CR LF and LF endings.
std::vector<std::string> splitLines(std::string_view text);

// Reads the whole script up front, so the file may be rewritten while it runs.
// Throws RunError when the file cannot be read.
std::string readScript(const std::string& path);

} // namespace trackfuse::cmd
