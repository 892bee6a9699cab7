#pragma once

#include <QString>

// The folder part of a name confirmed in the folder dialog: everything up to and including its
// last "/", so that an entry is this text followed directly by a file name. Empty for a name
// without a folder. Only the end is cut, so a file title that also occurs earlier in the path
// leaves the folder intact.
QString folderText(const QString& fullName);
