#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trackfuse::cmd {

// Splits a whole script text into lines, accepting CR LF and LF endings. The program itself
// reads scripts line by line with LineReader, which splits the same way.
std::vector<std::string> splitLines(std::string_view text);

// True when a script's first line is UTF-16 text: it opens with a UTF-16 byte order mark, or
// every other byte is NUL, as in plain ASCII saved as UTF-16 without one. Such a script reads as
// lines of NULs and stray CRs, so it is refused with that reason instead.
bool isUtf16(std::string_view firstLine);
// How many bytes of a UTF-8 byte order mark open a script's first line (0 or 3): editors that
// save "UTF-8 with BOM" put one there, and it is not part of the first command.
std::size_t utf8MarkLength(std::string_view firstLine);

} // namespace trackfuse::cmd
