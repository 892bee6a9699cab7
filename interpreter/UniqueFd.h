/*
 * Passes a descriptor from holder to holder by move alone, with -1 marking an empty one that
 * closes nothing.
 */
#pragma once

#include <unistd.h>

namespace trackfuse::cmd {

// Owns one file descriptor and closes it when it goes out of scope.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd)
        : m_fd(fd)
    {
    }
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        // Without this check, moving onto itself would close the descriptor and leave -1.
        if (this != &other) {
            reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Keeps the destructor, or a second reset(), from closing a number the system may have
        // reused.
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

} // namespace trackfuse::cmd
