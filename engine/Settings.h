#pragma once

#include <QString>
#include <QVariant>

namespace engine {

// The user's settings (QSettings in its default format, for the application's name), without
// the window's thread ever waiting on the disk: QSettings flushes its file to the disk each
// time it writes it, which on a busy disk takes seconds. A value written here is read back at
// once in this process and reaches the file on a thread of its own, in the order written.
QVariant readSetting(const QString& key, const QVariant& fallback = {});
void writeSetting(const QString& key, const QVariant& value);

// Whether a written value has still to reach the file.
bool settingsWritesPending();
// Waits until every written value is in the file: for the program's end and for tests.
void finishSettingsWrites();

} // namespace engine
