#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace trackfuse::cmd {

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Applies the batch-file percent rules to one line: %% -> %, %NAME% -> its value or nothing,
// %0 -> scriptPath, %1..%9 -> nothing, and a % without a closing partner is dropped.
// Pure: the environment comes in through `lookup`, so tests and fuzzers control it.
std::string expandPercents(std::string_view line, std::string_view scriptPath,
                           const EnvironmentLookup& lookup);

// The lookup used by the real program.
std::optional<std::string> processEnvironment(const std::string& name);

} // namespace trackfuse::cmd
