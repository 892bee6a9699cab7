#include "interpreter/StagedFile.h"

#include "interpreter/ByteCopier.h"
#include "interpreter/RunError.h"
#include "interpreter/TempFileName.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace trackfuse::cmd {

namespace {

unsigned nextSerial()
{
    static unsigned serial = 0;
    return serial++;
}

} // namespace

StagedFile::StagedFile(std::string destination)
    : m_destination(std::move(destination))
{
    const std::filesystem::path path(m_destination);
    const std::string name = path.filename().string();
    if (name.empty())
        throw RunError("The destination is not a file name: " + m_destination);
    for (;;) {
        m_tempPath = (path.parent_path() / tempNameFor(name, ::getpid(), nextSerial())).string();
        // No O_APPEND: copy_file_range refuses such descriptors, so writes go at m_size.
        const int fd =
            ::open(m_tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            m_fd = UniqueFd(fd);
            break;
        }
        if (errno != EEXIST)
            throw RunError("Cannot create a file beside the destination", m_destination, errno);
    }
    // A replaced destination keeps its permissions.
    struct stat existing
    {
    };
    if (::stat(m_destination.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(m_fd.get(), existing.st_mode & 07777);
}

StagedFile::~StagedFile()
{
    if (!m_committed)
        ::unlink(m_tempPath.c_str());
}

void StagedFile::clear()
{
    if (::ftruncate(m_fd.get(), 0) != 0)
        throw RunError("Cannot write the destination", m_destination, errno);
    m_size = 0;
}

void StagedFile::append(int source, off_t sourceSize, const std::string& sourceName)
{
    if (const int error = appendAll(source, sourceSize, m_fd.get(), m_size))
        throw RunError("Cannot copy " + sourceName + " to", m_destination, error);
}

void StagedFile::commit()
{
    if (::rename(m_tempPath.c_str(), m_destination.c_str()) != 0)
        throw RunError("Cannot replace the destination", m_destination, errno);
    m_committed = true;
}

} // namespace trackfuse::cmd
