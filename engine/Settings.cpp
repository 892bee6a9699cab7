#include "engine/Settings.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QThreadPool>

namespace engine {

namespace {

struct Pending
{
    QMutex mutex;
    // The latest value of each key not yet in the file, with the number of its write.
    QHash<QString, std::pair<QVariant, quint64>> values;
    quint64 writes = 0;
};

Pending& pending()
{
    static Pending instance;
    return instance;
}

// One thread, so that writes reach the file in the order they were made. Never destroyed: a
// write may still be on its way while the program ends.
QThreadPool& writer()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

QSettings userSettings(const QString& organization, const QString& application)
{
    // Without an organisation Qt would file the settings under "Unknown Organization".
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope,
                     organization.isEmpty() ? application : organization, application);
}

} // namespace

QVariant readSetting(const QString& key, const QVariant& fallback)
{
    {
        QMutexLocker lock(&pending().mutex);
        const auto found = pending().values.constFind(key);
        if (found != pending().values.cend())
            return found->first;
    }
    return userSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .value(key, fallback);
}

void writeSetting(const QString& key, const QVariant& value)
{
    quint64 write = 0;
    {
        QMutexLocker lock(&pending().mutex);
        write = ++pending().writes;
        pending().values.insert(key, {value, write});
    }
    writer().start([key, value, write, organization = QCoreApplication::organizationName(),
                    application = QCoreApplication::applicationName()] {
        QSettings settings = userSettings(organization, application);
        settings.setValue(key, value);
        settings.sync();
        QMutexLocker lock(&pending().mutex);
        // A later write of the same key is still on its way; it stays the one read back.
        const auto found = pending().values.constFind(key);
        if (found != pending().values.cend() && found->second == write)
            pending().values.erase(found);
    });
}

bool settingsWritesPending()
{
    QMutexLocker lock(&pending().mutex);
    return !pending().values.isEmpty();
}

void finishSettingsWrites()
{
    writer().waitForDone();
}

} // namespace engine
