#include "engine/FolderListing.h"

#include "engine/NaturalOrder.h"
#include "engine/UnusableNames.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace engine {

namespace {

bool isRegularFile(int folderFd, const dirent& entry)
{
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    // Links are followed: a link to a file counts, a broken link does not. Some file systems
    // report no type at all, and need the same look.
    struct stat info
    {
    };
    return ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

// The names of a folder's ordinary files as the file system gives them, laid one after another
// in one buffer: one allocation for the lot rather than one a name.
struct RawNames
{
    std::string bytes;
    std::vector<size_t> ends;
    bool ascii = true;

    std::string_view at(size_t i) const
    {
        const size_t start = i == 0 ? 0 : ends[i - 1];
        return std::string_view(bytes).substr(start, ends[i] - start);
    }
};

bool readOrdinaryNames(const QString& folder, RawNames* names)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    const int folderFd = ::dirfd(dir);
    // A folder's size is about the room its names take on most file systems: growing the
    // buffer step by step would copy and fault in tens of thousands of names again.
    struct stat info
    {
    };
    if (::fstat(folderFd, &info) == 0 && info.st_size > 0)
        names->bytes.reserve(size_t(std::min<off_t>(info.st_size, off_t(1) << 24)));
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || !isRegularFile(folderFd, *entry))
            continue;
        const std::string_view name(entry->d_name);
        names->ascii = names->ascii && std::all_of(name.begin(), name.end(), [](char c) {
                           return static_cast<unsigned char>(c) < 0x80;
                       });
        names->bytes += name;
        names->ends.push_back(names->bytes.size());
    }
    ::closedir(dir);
    return true;
}

// prefix followed by an ASCII name, built in place.
QString joinedAscii(const QString& prefix, std::string_view name)
{
    QString path(prefix.size() + qsizetype(name.size()), Qt::Uninitialized);
    QChar* out = std::copy(prefix.cbegin(), prefix.cend(), path.data());
    for (const char c : name)
        *out++ = QLatin1Char(c);
    return path;
}

} // namespace

QStringList listOrdinaryFiles(const QString& folder)
{
    return listOrdinaryFiles(folder, QString(), std::numeric_limits<qsizetype>::max());
}

QStringList listOrdinaryFiles(const QString& folder, const QString& prefix, qsizetype limit,
                              QByteArrayList* unusable)
{
    QStringList paths;
    RawNames raw;
    if (limit <= 0 || !readOrdinaryNames(folder, &raw))
        return paths;
    const size_t count = raw.ends.size();
    const auto taken = static_cast<qsizetype>(std::min<size_t>(count, size_t(limit)));
    paths.resize(taken);
    // Names are nearly always ASCII: they sort as bytes, and only those that are kept become
    // text. Others are decoded first and sorted as text.
    if (raw.ascii) {
        std::vector<std::string_view> views(count);
        std::vector<qsizetype> order;
        for (size_t i = 0; i < count; ++i)
            views[i] = raw.at(i);
        if (naturalOrderOfAscii(views, &order)) {
            for (qsizetype i = 0; i < taken; ++i)
                paths[i] = joinedAscii(prefix, views[size_t(order[size_t(i)])]);
            return paths;
        }
    }
    QStringList names;
    names.reserve(qsizetype(count));
    QByteArrayList skipped;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view name = raw.at(i);
        const QByteArray bytes(name.data(), qsizetype(name.size()));
        if (UnusableNames::usable(bytes))
            names << QFile::decodeName(bytes);
        else
            skipped << QFile::encodeName(prefix) + bytes;
    }
    sortNaturally(names);
    paths.resize(std::min(names.size(), limit));
    for (qsizetype i = 0; i < paths.size(); ++i)
        paths[i] = prefix + names.at(i);
    if (unusable) {
        std::sort(skipped.begin(), skipped.end());
        *unusable << skipped;
    }
    return paths;
}

} // namespace engine
