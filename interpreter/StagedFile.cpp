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
    m_name = path.filename().string();
    if (m_name.empty())
        throw RunError("The destination is not a file name: " + m_destination);
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    m_folder = UniqueFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!m_folder.valid())
        throw RunError("Cannot create a file beside the destination", m_destination, errno);
    for (;;) {
        m_tempName = tempNameFor(m_name, ::getpid(), nextSerial());
        // No O_APPEND: copy_file_range refuses such descriptors, so writes go at m_size.
        const int fd = ::openat(m_folder.get(), m_tempName.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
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
    if (::fstatat(m_folder.get(), m_name.c_str(), &existing, 0) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(m_fd.get(), existing.st_mode & 07777);
}

StagedFile::~StagedFile()
{
    if (!m_committed)
        ::unlinkat(m_folder.get(), m_tempName.c_str(), 0);
}

UniqueFd StagedFile::openForReading() const
{
    return UniqueFd(::openat(m_folder.get(), m_tempName.c_str(), O_RDONLY | O_CLOEXEC));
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
    if (::renameat(m_folder.get(), m_tempName.c_str(), m_folder.get(), m_name.c_str()) != 0)
        throw RunError("Cannot replace the destination", m_destination, errno);
    m_committed = true;
}

} // namespace trackfuse::cmd
