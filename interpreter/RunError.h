#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

namespace trackfuse::cmd {

// A line that could not be carried out; the message names the file involved.
class RunError : public std::runtime_error
{
public:
    explicit RunError(const std::string& message)
        : std::runtime_error(message)
    {
    }
    explicit RunError(const std::string& what, const std::string& path, int error)
        : std::runtime_error(what + ": " + path + ": " + std::strerror(error))
    {
    }
};

} // namespace trackfuse::cmd
