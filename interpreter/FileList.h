#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trackfuse::cmd {

// The names in a list of files as `--files-from` reads it: one a line, or, with `nulSeparated`,
// each ended by a NUL as `find -print0` writes them. Empty names are skipped, and the last
// name needs no ending. False, with `error` saying why, for a NUL inside a line, which no
// name can hold.
bool splitFileList(std::string_view text, bool nulSeparated, std::vector<std::string>& names,
                   std::string& error);

} // namespace trackfuse::cmd
