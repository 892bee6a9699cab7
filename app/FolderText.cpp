/*
 * Cuts after the last slash; without one, -1 + 1 keeps nothing.
 */
#include "app/FolderText.h"

QString folderText(const QString& fullName)
{
    return fullName.left(fullName.lastIndexOf(QLatin1Char('/')) + 1);
}
