#pragma once

#include "interpreter/Command.h"

#include <string_view>
#include <variant>

namespace trackfuse::cmd {

using ParseResult = std::variant<Command, ParseError>;

// Turns one already percent-expanded line into a command. Pure, so it can be fuzzed.
ParseResult parseLine(std::string_view line);

} // namespace trackfuse::cmd
