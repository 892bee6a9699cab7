// Preloaded into trackfuse-cmd by tests to stand for another program that changes files while
// a join runs. On the third opening of TRACKFUSE_SHIM_PATH (a clean join's line opens it, its
// frame scan reads it, its copy opens it last), the bytes of TRACKFUSE_SHIM_NEW take its place
// first, renamed over it ("replace") or written into it ("overwrite"). TRACKFUSE_SHIM_AT names
// another opening (a seamless join also opens the next file early to learn its format). Mode
// "folder" makes TRACKFUSE_SHIM_NEW a folder at the first opening instead.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);
using Open = int (*)(const char*, int, ...);

int openings = 0;

std::string readAll(const char* path)
{
    std::string bytes;
    const int fd = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"))(path, O_RDONLY);
    char buffer[65536];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, std::size_t(got));
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

void writeAll(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0)
            std::abort();
        done += std::size_t(put);
    }
}

void changeIfDue(const char* name)
{
    const char* path = std::getenv("TRACKFUSE_SHIM_PATH");
    const char* from = std::getenv("TRACKFUSE_SHIM_NEW");
    const char* mode = std::getenv("TRACKFUSE_SHIM_MODE");
    if (!path || !from || !mode || std::strcmp(name, path) != 0)
        return;
    ++openings;
    if (std::strcmp(mode, "folder") == 0) {
        if (openings == 1)
            ::mkdir(from, 0755);
        return;
    }
    const char* at = std::getenv("TRACKFUSE_SHIM_AT");
    if (openings != (at ? std::atoi(at) : 3))
        return;
    const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
    const std::string bytes = readAll(from);
    if (std::strcmp(mode, "replace") == 0) {
        const std::string temp = std::string(path) + ".new";
        const int fd = real(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        writeAll(fd, bytes);
        ::close(fd);
        ::rename(temp.c_str(), path);
        return;
    }
    // A writer that comes after the frames were read comes after the clock that stamped the
    // file has moved on: wait for that tick, as the file's times are taken from that clock.
    struct stat before
    {
    };
    ::stat(path, &before);
    for (timespec now{};;) {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > before.st_mtim.tv_sec ||
            (now.tv_sec == before.st_mtim.tv_sec && now.tv_nsec > before.st_mtim.tv_nsec))
            break;
    }
    const int fd = real(path, O_WRONLY);
    writeAll(fd, bytes);
    ::close(fd);
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

} // namespace

extern "C" {

int openat(int folder, const char* name, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    changeIfDue(name);
    return reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, "openat"))(folder, name, flags, mode);
}

int open(const char* name, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    changeIfDue(name);
    return reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"))(name, flags, mode);
}

// The same calls under their large-file names; on 64-bit systems they are the same functions.
int openat64(int folder, const char* name, int flags, ...) __attribute__((alias("openat")));
int open64(const char* name, int flags, ...) __attribute__((alias("open")));

} // extern "C"
