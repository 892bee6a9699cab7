#pragma once

#include <QString>
#include <QThreadPool>
#include <QVariant>

namespace engine {

// The user's few choices kept between runs, in Trackfuse's settings file. Reads happen where
// they are asked for; writes go to a thread of their own, one after another in the order they
// were made, so a slow disk never stalls the window's thread with its flush.
class SettingsStore
{
public:
    SettingsStore();
    // Waits for the writes still under way.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QVariant value(const QString& key, const QVariant& fallback) const;
    void setValue(const QString& key, const QVariant& value);
    // Blocks until every write made so far is on disk; for tests and an orderly end.
    void waitForWrites();

private:
    QThreadPool m_writer;
};

} // namespace engine
