#pragma once

#include "interpreter/Command.h"

#include <string_view>
#include <variant>

namespace trackfuse::cmd {

// Parses what follows the word "copy": switches, '+'-joined sources and the destination.
// Fills sources, destination and switches of a Copy command.
std::variant<Command, ParseError> parseCopyArguments(std::string_view arguments);

} // namespace trackfuse::cmd
