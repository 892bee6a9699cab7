#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trackfuse::cmd {

// Splits a whole script text into lines, accepting CR LF and LF endings. The program itself
// reads scripts line by line with LineReader, which splits the same way.
std::vector<std::string> splitLines(std::string_view text);

} // namespace trackfuse::cmd
