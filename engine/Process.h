#pragma once

#include <QString>
#include <QStringList>

namespace engine {

// Ends the process at once: no questions, no closing notifications, nothing saved.
[[noreturn]] void EndProgram();

// The folder of the running program's executable.
QString ProgramFolder();

} // namespace engine
