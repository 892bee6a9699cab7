#pragma once

#include <string>
#include <string_view>

namespace trackfuse::cmd {

// `text` made safe for a terminal and for the one-line records of the progress channel: valid
// UTF-8 stays as it is, while control bytes (C0, DEL and the C1 range), and bytes that are not
// valid UTF-8 are shown as \xNN. A script cannot then move the cursor, retitle the terminal
// or start a forged line.
std::string shownText(std::string_view text);

} // namespace trackfuse::cmd
