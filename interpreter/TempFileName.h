#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace trackfuse::cmd {

// Name of the file a destination is staged in, beside it: ".NAME.trackfuse-PID-SERIAL.tmp".
// The pid lets a later run tell a dead run's leftovers from a live run's work.
std::string tempNameFor(std::string_view destinationName, pid_t pid, unsigned serial);

// The pid inside a name made by tempNameFor, or nothing for any other name.
std::optional<pid_t> tempNameOwner(std::string_view name);

} // namespace trackfuse::cmd
