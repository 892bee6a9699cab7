#include "engine/Process.h"

#include "engine/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace engine {

void EndProgram()
{
    // A setting changed a moment ago is kept: the end waits for it, and only then.
    if (settingsWritesPending())
        finishSettingsWrites();
    std::fflush(nullptr);
    ::_exit(0);
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool IsBuildTree(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder + QStringLiteral("/CMakeCache.txt")).isFile();
}

} // namespace engine
