#pragma once

#include <QString>
#include <QStringList>

namespace engine {

// Ends the process at once: no questions, no closing notifications, nothing saved.
[[noreturn]] void EndProgram();

// The folder of the running program's executable.
QString ProgramFolder();

// Whether folder is a build tree, recognised by CMake's cache in it. A program run from its
// build tree may keep its files beside itself; an installed one never writes its own folder.
bool IsBuildTree(const QString& folder);

} // namespace engine
