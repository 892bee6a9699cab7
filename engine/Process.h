#pragma once

#include <QString>
#include <QStringList>

namespace engine {

// Ends the process at once: no questions, no closing notifications, nothing saved.
[[noreturn]] void EndProgram();

// Starts a program detached, without a shell, and does not wait for it.
// Returns false when it could not be started.
bool StartDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDirectory = {});

// The folder of the running program's executable.
QString ProgramFolder();

} // namespace engine
