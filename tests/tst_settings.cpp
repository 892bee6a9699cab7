#include "engine/Settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

// The settings file's writes are watched through a format of our own: it records the thread
// that writes and can hold the write back, as a busy disk would.
std::atomic<QThread*> writingThread{nullptr};
std::atomic<bool> holdWrites{false};

bool readPlain(QIODevice& device, QSettings::SettingsMap& map)
{
    while (!device.atEnd()) {
        const QByteArray line = device.readLine().trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            map.insert(QString::fromUtf8(line.left(equals)),
                       QString::fromUtf8(line.mid(equals + 1)));
    }
    return true;
}

bool writePlain(QIODevice& device, const QSettings::SettingsMap& map)
{
    writingThread = QThread::currentThread();
    // Held back only away from the test's own thread, so that a write made there fails the
    // test instead of hanging it.
    while (holdWrites && QThread::currentThread() != QCoreApplication::instance()->thread())
        QThread::msleep(1);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        device.write(it.key().toUtf8() + '=' + it.value().toString().toUtf8() + '\n');
    return true;
}

} // namespace

class tst_Settings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_Home.isValid());
        const QSettings::Format format = QSettings::registerFormat("plain", readPlain, writePlain);
        QSettings::setPath(format, QSettings::UserScope, m_Home.path());
        QSettings::setDefaultFormat(format);
        QCoreApplication::setOrganizationName("TrackfuseTest");
        QCoreApplication::setApplicationName("Settings");
    }

    // The window's thread hands the write over and goes on at once, even while the disk holds
    // the write back; the value reads back at once, and is in the file afterwards.
    void writesLeaveTheCallingThread()
    {
        holdWrites = true;
        writingThread = nullptr;
        engine::writeSetting("menu/sorted", "yes");
        QCOMPARE(engine::readSetting("menu/sorted").toString(), QString("yes"));
        QVERIFY(engine::settingsWritesPending());
        holdWrites = false;
        engine::finishSettingsWrites();
        QVERIFY(!engine::settingsWritesPending());
        QVERIFY(writingThread.load());
        QVERIFY(writingThread.load() != QThread::currentThread());
        QSettings fresh;
        QCOMPARE(fresh.value("menu/sorted").toString(), QString("yes"));
    }

    // Writes reach the file in the order made: the last value written is the one kept, and it
    // is the one read back while the earlier ones are still on their way.
    void lastWriteWins()
    {
        holdWrites = true;
        for (int i = 1; i <= 5; ++i)
            engine::writeSetting("count", QString::number(i));
        QCOMPARE(engine::readSetting("count").toString(), QString("5"));
        holdWrites = false;
        engine::finishSettingsWrites();
        QCOMPARE(engine::readSetting("count").toString(), QString("5"));
        QCOMPARE(QSettings().value("count").toString(), QString("5"));
    }

    void fallbackForMissingKey() { QCOMPARE(engine::readSetting("never/written", 7).toInt(), 7); }

private:
    QTemporaryDir m_Home;
};

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
