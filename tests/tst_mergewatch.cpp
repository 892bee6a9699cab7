#include "merge/MergeFailure.h"
#include "merge/MergeRunner.h"
#include "merge/MergeWatcher.h"
#include "merge/ProgressLine.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using merge::MergeFailure;
using merge::ProgressLine;
using Kind = ProgressLine::Kind;
using Cause = MergeFailure::Cause;

Q_DECLARE_METATYPE(ProgressLine::Kind)
Q_DECLARE_METATYPE(MergeFailure::Cause)

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The window's side of a merge: reading the interpreter's progress channel, choosing the
// message for each way a merge can fail, and following a real process to its outcome.
class tst_MergeWatch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    QString path(const QString& name) const { return m_Dir.filePath(name); }

    // A stand-in interpreter: a shell script that writes the given channel lines and exits.
    QString fakeInterpreter(const QString& name, const QByteArray& body)
    {
        const QString program = path(name);
        writeFile(program, "#!/bin/sh\n" + body);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_Dir.isValid()); }

    void parsesChannelLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("source");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<QString>("path");
        QTest::newRow("source") << QByteArray("source 4 2 2097152 /m/a b.mp3") << Kind::Source << 4
                                << 2 << qint64(2097152) << QByteArray() << "/m/a b.mp3";
        QTest::newRow("source of unknown size")
            << QByteArray("source 3 1 -1 /proc/x") << Kind::Source << 3 << 1 << qint64(-1)
            << QByteArray() << "/proc/x";
        QTest::newRow("bytes beyond 4 GiB") << QByteArray("bytes 6442450944") << Kind::Bytes << 0
                                            << 0 << qint64(6442450944) << QByteArray() << "";
        QTest::newRow("fail with a path")
            << QByteArray("fail 5 2 missing 2 /m/gone.mp3") << Kind::Fail << 5 << 2 << qint64(0)
            << QByteArray("missing") << "/m/gone.mp3";
        QTest::newRow("fail of the line itself")
            << QByteArray("fail 7 0 script 0 ") << Kind::Fail << 7 << 0 << qint64(0)
            << QByteArray("script") << "";
        QTest::newRow("UTF-8 path")
            << QByteArray("source 3 1 5 /m/J\xc3\xb3ga.mp3") << Kind::Source << 3 << 1 << qint64(5)
            << QByteArray() << QString::fromUtf8("/m/J\xc3\xb3ga.mp3");
        QTest::newRow("length") << QByteArray("length 3733210") << Kind::Length << 0 << 0
                                << qint64(3733210) << QByteArray() << "";
        QTest::newRow("done") << QByteArray("done") << Kind::Done << 0 << 0 << qint64(0)
                              << QByteArray() << "";
        QTest::newRow("stopped") << QByteArray("stopped") << Kind::Stopped << 0 << 0 << qint64(0)
                                 << QByteArray() << "";
        // Anything else is not of the channel and is ignored rather than misread.
        const QList<QByteArray> malformed = {"",
                                             "Merged Successfully!",
                                             "bytes",
                                             "bytes -5",
                                             "bytes 12x",
                                             "bytes 1 2",
                                             "source 3",
                                             "source x 1 5 /a",
                                             "source 3 -1 5 /a",
                                             "fail 3 1",
                                             "fail 3 1 missing x /a",
                                             "done now",
                                             "length",
                                             "length -1",
                                             "length 5 s",
                                             "SOURCE 3 1 5 /a"};
        for (const QByteArray& text : malformed)
            QTest::newRow(("ignored: " + text).constData())
                << text << Kind::Unknown << 0 << 0 << qint64(0) << QByteArray() << "";
    }
    void parsesChannelLines()
    {
        QFETCH(QByteArray, text);
        const ProgressLine parsed = merge::parseProgressLine(text);
        QTEST(parsed.kind, "kind");
        QTEST(parsed.line, "line");
        QTEST(parsed.source, "source");
        QTEST(parsed.value, "value");
        QTEST(parsed.reason, "reason");
        QTEST(parsed.path, "path");
    }

    // Each way of failing gets its own plain words, the entry or file it concerns, and what
    // became of the output.
    void messageForEachFailure_data()
    {
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("outputExisted");
        QTest::addColumn<QStringList>("says");
        const QString out = "/o/mix.mp3";
        QTest::newRow("missing first entry")
            << QByteArray("missing") << 3 << 1 << "/m/a.mp3" << false
            << QStringList{"entry 1 of the list", "/m/a.mp3", "does not exist",
                           "No output file was made"};
        QTest::newRow("unreadable fifth entry")
            << QByteArray("unreadable") << 7 << 2 << "/m/e.mp3" << true
            << QStringList{"entry 5 of the list", "/m/e.mp3", "permission is denied",
                           "left as it was:\n" + out};
        QTest::newRow("a folder") << QByteArray("folder") << 4 << 2 << "/m/dir" << false
                                  << QStringList{"entry 2 of the list", "/m/dir", "a folder"};
        QTest::newRow("disk full")
            << QByteArray("nospace") << 9 << 0 << out << true
            << QStringList{"writing the output file", out, "disk is full", "left as it was"};
        QTest::newRow("name too long") << QByteArray("toolong") << 3 << 1 << "/m/x" << false
                                       << QStringList{"entry 1", "longer than the system allows"};
        QTest::newRow("output refused")
            << QByteArray("output") << 3 << 0 << out << false
            << QStringList{"writing the output file", "cannot be made or replaced",
                           "No output file was made"};
        QTest::newRow("not MPEG audio")
            << QByteArray("notaudio") << 5 << 2 << "/m/notes.txt" << false
            << QStringList{"entry 3 of the list", "/m/notes.txt", "not MPEG audio",
                           "clean MP3 join", "No output file was made"};
        QTest::newRow("unknown reason word") << QByteArray("weird") << 4 << 2 << "/m/b.mp3" << false
                                             << QStringList{"entry 2", "read or write error"};
    }
    void messageForEachFailure()
    {
        QFETCH(QByteArray, reason);
        QFETCH(int, line);
        QFETCH(int, source);
        QFETCH(QString, path);
        QFETCH(bool, outputExisted);
        QFETCH(QStringList, says);
        MergeFailure failure;
        failure.cause = merge::causeOfReason(reason);
        failure.entry = merge::entryOfSource(line, source);
        failure.path = path;
        const QString message = merge::failureMessage(failure, "/o/mix.mp3", outputExisted);
        for (const QString& words : says)
            QVERIFY2(message.contains(words), qPrintable(message + "\n-- lacks: " + words));
        QCOMPARE(message.contains("left as it was"), outputExisted);
    }

    // The watcher follows a process to its one outcome, whatever way it ends.
    void followsTheInterpreterToItsOutcome_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("says");
        QTest::newRow("success") << QByteArray("echo 'source 3 1 4 /m/a'\necho 'bytes 4'\n"
                                               "printf AAAA > \"$OUT\"\necho done\nexit 0\n")
                                 << "succeeded"
                                 << "";
        QTest::newRow("success claimed without an output")
            << QByteArray("echo done\nexit 0\n") << "failed"
            << "output file is not there";
        QTest::newRow("failed copy") << QByteArray("echo 'fail 4 2 missing 2 /m/gone.mp3'\n"
                                                   "echo 'trackfuse-cmd: line 4: gone' >&2\n"
                                                   "exit 1\n")
                                     << "failed"
                                     << "entry 2 of the list:\n/m/gone.mp3";
        QTest::newRow("script refused")
            << QByteArray("echo 'trackfuse-cmd: line 9: unknown switch /a' >&2\nexit 2\n")
            << "failed"
            << "unknown switch /a";
        QTest::newRow("stopped") << QByteArray("echo stopped\nexit 3\n") << "stopped"
                                 << "";
        QTest::newRow("crashed") << QByteArray("kill -SEGV $$\n") << "failed"
                                 << "stopped unexpectedly";
        QTest::newRow("unknown exit code") << QByteArray("exit 77\n") << "failed"
                                           << "exit code 77";
    }
    void followsTheInterpreterToItsOutcome()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(QString, says);
        const QString output = path("out.mp3");
        QFile::remove(output);
        qputenv("OUT", QFile::encodeName(output));
        QVERIFY(writeFile(path("a"), "AAAA"));

        merge::MergeWatcher watcher;
        QSignalSpy succeeded(&watcher, &merge::MergeWatcher::Succeeded);
        QSignalSpy failed(&watcher, &merge::MergeWatcher::Failed);
        QSignalSpy stopped(&watcher, &merge::MergeWatcher::Stopped);
        watcher.start(fakeInterpreter("fake", body), path("script.bat"), {path("a")}, output,
                      m_Dir.path());
        QVERIFY(watcher.isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size() + failed.size() + stopped.size(), 1, 20000);
        QVERIFY(!watcher.isRunning());
        QCOMPARE(succeeded.size(), outcome == "succeeded" ? 1 : 0);
        QCOMPARE(stopped.size(), outcome == "stopped" ? 1 : 0);
        QCOMPARE(failed.size(), outcome == "failed" ? 1 : 0);
        if (!failed.isEmpty()) {
            const QString message = failed.first().first().toString();
            QVERIFY2(message.contains(says), qPrintable(message));
        }
        if (!succeeded.isEmpty()) {
            QCOMPARE(succeeded.first().at(0).toInt(), 1);
            QCOMPARE(succeeded.first().at(2).toLongLong(), qint64(4));
        }
        // Nothing more arrives after the outcome.
        QTest::qWait(50);
        QCOMPARE(succeeded.size() + failed.size() + stopped.size(), 1);
    }

    // The merge runs the interpreter with the header mend, or with the clean join when the
    // user chose it.
    void startsTheInterpreterWithItsOptions_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::addColumn<QString>("option");
        QTest::newRow("header mend") << false << "--mp3-header";
        QTest::newRow("clean join") << true << "--mp3-clean";
    }
    void startsTheInterpreterWithItsOptions()
    {
        QFETCH(bool, clean);
        QFETCH(QString, option);
        const QString output = path("joined.mp3");
        const QString arguments = path("arguments");
        qputenv("OUT", QFile::encodeName(output));
        qputenv("ARGUMENTS", QFile::encodeName(arguments));
        // Three MPEG-1 Layer III frames of silence at 128 kbit/s: MPEG audio to the check
        // that runs before a clean join's script is written.
        const QByteArray frame = QByteArray("\xff\xfb\x90\x00", 4) + QByteArray(413, '\0');
        QVERIFY(writeFile(path("a"), frame.repeated(3)));
        merge::MergeRunner runner;
        runner.programFolder = m_Dir.path();
        runner.interpreterPath =
            fakeInterpreter("options", "printf '%s\\n' \"$@\" > \"$ARGUMENTS\"\n"
                                       "printf AAAA > \"$OUT\"\necho done\n");
        runner.cleanMp3Join = clean;
        QSignalSpy succeeded(&runner.Watcher, &merge::MergeWatcher::Succeeded);
        QVERIFY(runner.Merge({path("a")}, output).ok());
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, 20000);
        QFile file(arguments);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts),
                 QStringList({"--progress", option, path("Trackfuse.bat")}));
    }

    void reportsInterpreterThatCannotStart()
    {
        merge::MergeWatcher watcher;
        QSignalSpy failed(&watcher, &merge::MergeWatcher::Failed);
        watcher.start(path("no-such-program"), path("script.bat"), {}, path("out.mp3"), {});
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
        const QString message = failed.first().first().toString();
        QVERIFY(message.contains(path("no-such-program")));
        QVERIFY(message.contains("could not be started"));
    }

    // Progress is measured in the listed files' bytes and reported at most about 20 times a
    // second, however often the interpreter writes; the last report is never lost.
    void progressIsMeasuredAndThrottled()
    {
        QVERIFY(writeFile(path("a"), QByteArray(3000, 'a')));
        QVERIFY(writeFile(path("b"), QByteArray(1000, 'b')));
        QByteArray body = "echo 'source 3 1 3000 /a'\n";
        for (int i = 1; i <= 2000; ++i)
            body += "echo 'bytes " + QByteArray::number(i) + "'\n";
        body += "echo 'source 4 2 1000 /b'\necho 'bytes 3000'\nsleep 1\nexit 3\n";
        merge::MergeWatcher watcher;
        QList<merge::MergeProgress> reports;
        connect(&watcher, &merge::MergeWatcher::ProgressChanged,
                [&](const merge::MergeProgress& progress) { reports << progress; });
        QSignalSpy stopped(&watcher, &merge::MergeWatcher::Stopped);
        watcher.start(fakeInterpreter("chatty", body), path("s.bat"), {path("a"), path("b")},
                      path("out.mp3"), {});
        QCOMPARE(reports.first().total, qint64(4000));
        QCOMPARE(reports.first().count, 2);
        QTRY_COMPARE_WITH_TIMEOUT(reports.last().entry, 2, 20000);
        QCOMPARE(reports.last().done, qint64(3000));
        QCOMPARE(reports.last().percent(), 75);
        QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, 20000);
        // Far fewer reports than lines: the window is not repainted for every line.
        QVERIFY2(reports.size() < 1000, qPrintable(QString::number(reports.size())));
    }
};

QTEST_GUILESS_MAIN(tst_MergeWatch)
#include "tst_mergewatch.moc"
