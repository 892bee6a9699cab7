#include "engine/Process.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <unistd.h>

namespace engine {

void EndProgram()
{
    std::fflush(nullptr);
    ::_exit(0);
}

bool StartDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    return process.startDetached();
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace engine
