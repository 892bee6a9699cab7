#include "engine/Process.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

namespace engine {

void EndProgram()
{
    std::fflush(nullptr);
    ::_exit(0);
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace engine
