#include "engine/SettingsStore.h"

#include <QSettings>

namespace engine {

namespace {

QSettings openSettings()
{
    // Named in full: the program sets no organisation, and without one QSettings reports an
    // error. On Linux: ~/.config/Trackfuse/Trackfuse.conf.
    return QSettings(QStringLiteral("Trackfuse"), QStringLiteral("Trackfuse"));
}

} // namespace

SettingsStore::SettingsStore()
{
    // One thread keeps the writes in order.
    m_writer.setMaxThreadCount(1);
}

SettingsStore::~SettingsStore()
{
    waitForWrites();
}

QVariant SettingsStore::value(const QString& key, const QVariant& fallback) const
{
    return openSettings().value(key, fallback);
}

void SettingsStore::setValue(const QString& key, const QVariant& value)
{
    m_writer.start([key, value] {
        QSettings settings = openSettings();
        settings.setValue(key, value);
        settings.sync();
    });
}

void SettingsStore::waitForWrites()
{
    m_writer.waitForDone();
}

} // namespace engine
