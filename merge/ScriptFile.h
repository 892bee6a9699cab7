#pragma once

#include <QByteArray>
#include <QString>

namespace merge {

// Writes the whole text to a temporary file beside the path and renames it over the path once
// it is complete and closed, so a reader sees the old file or the new one, never half of one.
// Returns an empty text on success, otherwise the reason.
QString writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace merge
