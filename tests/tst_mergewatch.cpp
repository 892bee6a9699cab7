/*
 * Checks the path from the interpreter's channel lines to what the user is told. The first tests
 * call the parser and the message functions directly; the later ones run shell scripts in place of
 * the interpreter and watch the signals of a MergeWatcher, alone or inside a MergeRunner. The
 * scripts learn where to write from environment variables, which must be set before the start.
 * Test rows share one temporary folder and its file names, so leftovers that could change a result
 * are removed first.
 */
#include "merge/MergeFailure.h"
#include "merge/MergeRunner.h"
#include "merge/MergeWatcher.h"
#include "merge/ProgressLine.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using merge::MergeFailure;
using merge::ProgressLine;
using Kind = ProgressLine::Kind;
using Cause = MergeFailure::Cause;

// Both enums are used as test columns, which store their values in a QVariant; the declarations
// must be at global scope and precede that use.
Q_DECLARE_METATYPE(ProgressLine::Kind)
Q_DECLARE_METATYPE(MergeFailure::Cause)

namespace {

// Replaces what the file held and returns true only if it could be opened and took every byte. The
// file is closed on return, so a process started afterwards finds the content in place.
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

    // The folder and all it holds go away with the test object.
    QString path(const QString& name) const { return m_Dir.filePath(name); }

    // A stand-in interpreter: a shell script that writes the given channel lines and exits.
    QString fakeInterpreter(const QString& name, const QByteArray& body)
    {
        // The script must be closed before it is run, as Linux refuses to execute a file that is
        // still open for writing; writeFile() sees to that. The execute permission is added
        // afterwards because a newly created file does not have it. A second call with the same
        // name replaces the earlier script.
        const QString program = path(name);
        writeFile(program, "#!/bin/sh\n" + body);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program;
    }

private Q_SLOTS:
    // When this check fails, Qt Test skips the remaining tests, which could not create their
    // files.
    void initTestCase() { QVERIFY(m_Dir.isValid()); }

    void parsesChannelLines_data()
    {
        // Fields that a kind of line does not carry are expected as 0 or empty.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("source");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<QString>("path");
        // The path is the rest of the line after the third number, so blanks inside it need no
        // quoting.
        QTest::newRow("source") << QByteArray("source 4 2 2097152 /m/a b.mp3") << Kind::Source << 4
                                << 2 << qint64(2097152) << QByteArray() << "/m/a b.mp3";
        // A size of -1 is accepted here, for a source whose size cannot be told, although a
        // negative count of bytes is rejected below.
        QTest::newRow("source of unknown size")
            << QByteArray("source 3 1 -1 /proc/x") << Kind::Source << 3 << 1 << qint64(-1)
            << QByteArray() << "/proc/x";
        // 6442450944 is 6 * 2^30, more than 32 bits hold, so the value has to be parsed as a
        // 64-bit number.
        QTest::newRow("bytes beyond 4 GiB") << QByteArray("bytes 6442450944") << Kind::Bytes << 0
                                            << 0 << qint64(6442450944) << QByteArray() << "";
        // The number between the reason and the path is the system's error number; this test does
        // not compare it.
        QTest::newRow("fail with a path")
            << QByteArray("fail 5 2 missing 2 /m/gone.mp3") << Kind::Fail << 5 << 2 << qint64(0)
            << QByteArray("missing") << "/m/gone.mp3";
        // Source 0 means that no source is concerned. The path is empty, yet the blank before it
        // is still sent.
        QTest::newRow("fail of the line itself")
            << QByteArray("fail 7 0 script 0 ") << Kind::Fail << 7 << 0 << qint64(0)
            << QByteArray("script") << "";
        // The channel carries raw bytes and the parsed path is a QString, so the bytes must be
        // decoded as UTF-8. In the literal, the g ends the escape before it; a letter from a to f
        // would be taken as part of it.
        QTest::newRow("UTF-8 path")
            << QByteArray("source 3 1 5 /m/J\xc3\xb3ga.mp3") << Kind::Source << 3 << 1 << qint64(5)
            << QByteArray() << QString::fromUtf8("/m/J\xc3\xb3ga.mp3");
        QTest::newRow("length") << QByteArray("length 3733210") << Kind::Length << 0 << 0
                                << qint64(3733210) << QByteArray() << "";
        // A gap line has the order of a fail line but no error number, so the path follows the
        // reason at once.
        QTest::newRow("gap") << QByteArray("gap 4 2 nodelay /m/a b.mp3") << Kind::Gap << 4 << 2
                             << qint64(0) << QByteArray("nodelay") << "/m/a b.mp3";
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
                                             "gap 4 2",
                                             "gap x 2 short /a",
                                             "SOURCE 3 1 5 /a"};
        // A rejected line must leave every field at its default: "source 3" may not hand on the 3
        // it did hold. The text is part of the row's name, so a failure shows which line was
        // misread.
        for (const QByteArray& text : malformed)
            QTest::newRow(("ignored: " + text).constData())
                << text << Kind::Unknown << 0 << 0 << qint64(0) << QByteArray() << "";
    }
    void parsesChannelLines()
    {
        QFETCH(QByteArray, text);
        // All six fields are compared for every row, so a value that strays into the wrong field
        // is found too.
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
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("says");
        const QString out = "/o/mix.mp3";
        QTest::newRow("missing first entry")
            << QByteArray("missing") << 3 << 1 << "/m/a.mp3" << false << 0
            << QStringList{"entry 1 of the list", "/m/a.mp3", "does not exist",
                           "No output file was made"};
        QTest::newRow("unreadable fifth entry")
            << QByteArray("unreadable") << 7 << 2 << "/m/e.mp3" << true << 0
            << QStringList{"entry 5 of the list", "/m/e.mp3", "permission is denied",
                           "left as it was:\n" + out};
        QTest::newRow("a folder") << QByteArray("folder") << 4 << 2 << "/m/dir" << false << 0
                                  << QStringList{"entry 2 of the list", "/m/dir", "a folder"};
        QTest::newRow("disk full")
            << QByteArray("nospace") << 9 << 0 << out << true << 0
            << QStringList{"writing the output file", out, "disk is full", "left as it was"};
        QTest::newRow("name too long") << QByteArray("toolong") << 3 << 1 << "/m/x" << false << 0
                                       << QStringList{"entry 1", "longer than the system allows"};
        QTest::newRow("output refused")
            << QByteArray("output") << 3 << 0 << out << false << 0
            << QStringList{"writing the output file", "cannot be made or replaced",
                           "No output file was made"};
        QTest::newRow("not MPEG audio")
            << QByteArray("notaudio") << 5 << 2 << "/m/notes.txt" << false << 0
            << QStringList{"entry 3 of the list", "/m/notes.txt", "not MPEG audio",
                           "clean MP3 join", "No output file was made"};
        // An unknown reason word falls back to the general read or write error and keeps the entry
        // and its path.
        QTest::newRow("unknown reason word") << QByteArray("weird") << 4 << 2 << "/m/b.mp3" << false
                                             << 0 << QStringList{"entry 2", "read or write error"};
        // The system's error number, as the channel gives it, adds its own plain words.
        QTest::newRow("output on a read-only disk")
            << QByteArray("output") << 3 << 0 << out << true << EROFS
            << QStringList{"writing the output file", "cannot be made or replaced", "read-only",
                           "left as it was"};
        // EMLINK is not named as such: the user reads that the file has more than one name and
        // what can be done about it.
        QTest::newRow("output with hard links")
            << QByteArray("output") << 3 << 0 << out << true << EMLINK
            << QStringList{"more than one name", "copy it to a name of its own"};
        QTest::newRow("output folder missing")
            << QByteArray("output") << 3 << 0 << out << false << ENOENT
            << QStringList{"folder does not exist", "No output file was made"};
        // An error number adds its sentence for an entry too, not only for the output.
        QTest::newRow("disk error reading an entry")
            << QByteArray("io") << 5 << 2 << "/m/c.mp3" << false << EIO
            << QStringList{"entry 3 of the list", "read or write error", "disk reported an error"};
        QTest::newRow("a reason word not known here")
            << QByteArray("changed") << 4 << 2 << "/m/b.mp3" << true << 0
            << QStringList{"entry 2 of the list", "read or write error", "left as it was"};
    }
    void messageForEachFailure()
    {
        QFETCH(QByteArray, reason);
        QFETCH(int, line);
        QFETCH(int, source);
        QFETCH(QString, path);
        QFETCH(bool, outputExisted);
        QFETCH(int, error);
        QFETCH(QStringList, says);
        // Filled by hand, with the cause and the entry taken from the functions under test, so
        // each row checks the reading of the reason, the numbering and the wording in one pass.
        MergeFailure failure;
        failure.cause = merge::causeOfReason(reason);
        failure.entry = merge::entryOfSource(line, source);
        failure.path = path;
        failure.error = error;
        const QString message = merge::failureMessage(failure, "/o/mix.mp3", outputExisted);
        // Only fragments are looked for, so the sentences around them may change. On a failure the
        // whole message is printed with the words it lacks.
        for (const QString& words : says)
            QVERIFY2(message.contains(words), qPrintable(message + "\n-- lacks: " + words));
        // Holds for every row, also for those that list nothing about the output: the reassurance
        // appears exactly when there was an output file before the merge.
        QCOMPARE(message.contains("left as it was"), outputExisted);
    }

    // The watcher follows a process to its one outcome, whatever way it ends.
    void followsTheInterpreterToItsOutcome_data()
    {
        // Each body ends in its own way, and the exit code takes part in the outcome: 0 succeeds
        // if the output exists, 2 is a refused script, 3 is a stop, and 77 counts as an unexpected
        // end.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("logged"); // the interpreter's own words, for the log only
        QTest::newRow("success") << QByteArray("echo 'source 3 1 4 /m/a'\necho 'bytes 4'\n"
                                               "printf AAAA > \"$OUT\"\necho done\nexit 0\n")
                                 << "succeeded"
                                 << ""
                                 << "";
        // Neither the done line nor exit code 0 is enough; the output file has to be there as
        // well.
        QTest::newRow("success claimed without an output")
            << QByteArray("echo done\nexit 0\n") << "failed"
            << "output file is not there"
            << "";
        QTest::newRow("failed copy") << QByteArray("echo 'fail 4 2 missing 2 /m/gone.mp3'\n"
                                                   "echo 'trackfuse-cmd: line 4: gone' >&2\n"
                                                   "exit 1\n")
                                     << "failed"
                                     << "entry 2 of the list:\n/m/gone.mp3"
                                     << "trackfuse-cmd: line 4: gone";
        // The 30 is EROFS on Linux. The user gets the plain sentence for it, and the system's own
        // phrase stays in the log.
        QTest::newRow("output on a read-only disk")
            << QByteArray("echo 'fail 3 0 output 30 /ro/out.mp3'\n"
                          "echo 'trackfuse-cmd: line 3: /ro/out.mp3: Read-only file system' >&2\n"
                          "exit 1\n")
            << "failed"
            << "The disk or folder is read-only."
            << "trackfuse-cmd: line 3: /ro/out.mp3: Read-only file system";
        QTest::newRow("script refused")
            << QByteArray("echo 'trackfuse-cmd: line 9: unknown switch /a' >&2\nexit 2\n")
            << "failed"
            << "refused the merge script"
            << "trackfuse-cmd: line 9: unknown switch /a";
        QTest::newRow("stopped") << QByteArray("echo stopped\nexit 3\n") << "stopped"
                                 << ""
                                 << "";
        // The shell kills itself, so the process ends by a signal and not with an exit code of its
        // own choosing.
        QTest::newRow("crashed") << QByteArray("kill -SEGV $$\n") << "failed"
                                 << "stopped unexpectedly"
                                 << "";
        QTest::newRow("unknown exit code")
            << QByteArray("echo 'something odd' >&2\nexit 77\n") << "failed"
            << "stopped unexpectedly"
            << "something odd";
    }
    void followsTheInterpreterToItsOutcome()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(QString, says);
        QFETCH(QString, logged);
        // Besides keeping the warning out of the test's output, this makes the test fail if the
        // warning never comes, so it also proves that the words were logged. It must be set before
        // the process starts.
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(logged));
        const QString output = path("out.mp3");
        // The rows share this file. One left by the success row would make the row without an
        // output look like a finished merge.
        QFile::remove(output);
        // The child process inherits the environment, and the script finds its output path there.
        qputenv("OUT", QFile::encodeName(output));
        QVERIFY(writeFile(path("a"), "AAAA"));

        merge::MergeWatcher watcher;
        // All three signals are recorded from before the start, so no outcome can slip by however
        // soon the script ends.
        QSignalSpy succeeded(&watcher, &merge::MergeWatcher::Succeeded);
        QSignalSpy failed(&watcher, &merge::MergeWatcher::Failed);
        QSignalSpy stopped(&watcher, &merge::MergeWatcher::Stopped);
        watcher.start(fakeInterpreter("fake", body), path("script.bat"), {path("a")}, output,
                      m_Dir.path());
        // The outcome arrives through the event loop, which has not run yet, so the watcher must
        // still count as running even for a script that ends at once.
        QVERIFY(watcher.isRunning());
        // The sum is compared, so an outcome of the wrong kind ends the wait too and is named by
        // the checks below. The 20 seconds are only a limit for slow machines.
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size() + failed.size() + stopped.size(), 1, 20000);
        QVERIFY(!watcher.isRunning());
        QCOMPARE(succeeded.size(), outcome == "succeeded" ? 1 : 0);
        QCOMPARE(stopped.size(), outcome == "stopped" ? 1 : 0);
        QCOMPARE(failed.size(), outcome == "failed" ? 1 : 0);
        if (!failed.isEmpty()) {
            const QString message = failed.first().first().toString();
            QVERIFY2(message.contains(says), qPrintable(message));
            // The interpreter's own words belong in the log. The second word looked for comes from
            // the row that prints "something odd".
            QVERIFY2(!message.contains("trackfuse-cmd:") && !message.contains("odd"),
                     qPrintable(message));
        }
        if (!succeeded.isEmpty()) {
            // The signal gives the number of files, 1 here, as its first argument. Its third is 4,
            // which is the length of both the entry and the written output.
            QCOMPARE(succeeded.first().at(0).toInt(), 1);
            QCOMPARE(succeeded.first().at(2).toLongLong(), qint64(4));
        }
        // Nothing more arrives after the outcome.
        QTest::qWait(50);
        QCOMPARE(succeeded.size() + failed.size() + stopped.size(), 1);
    }

    // The merge runs the interpreter with the header mend, or with the join the user chose;
    // an answer to the question about mixed streams makes its own options.
    void startsTheInterpreterWithItsOptions_data()
    {
        using Answer = merge::MergeRunner::StreamsAnswer;
        // The answer travels as an int and is cast back for the call, which spares a meta-type
        // declaration for its enum.
        QTest::addColumn<bool>("clean");
        QTest::addColumn<bool>("seamless");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("header mend")
            << false << false << int(Answer::NotAsked) << QStringList{"--mp3-header"};
        QTest::newRow("clean join")
            << true << false << int(Answer::NotAsked) << QStringList{"--mp3-clean"};
        QTest::newRow("seamless join")
            << false << true << int(Answer::NotAsked) << QStringList{"--mp3-seamless"};
        // Merging anyway keeps the option of the chosen join and adds a second one after it.
        QTest::newRow("merge anyway") << false << false << int(Answer::MergeAnyway)
                                      << QStringList{"--mp3-header", "--allow-mixed"};
        QTest::newRow("clean, merge anyway") << true << false << int(Answer::MergeAnyway)
                                             << QStringList{"--mp3-clean", "--allow-mixed"};
        // Converting replaces the clean join's option with the seamless one, and mixed streams are
        // not allowed separately.
        QTest::newRow("clean, convert")
            << true << false << int(Answer::Convert) << QStringList{"--mp3-seamless"};
    }
    void startsTheInterpreterWithItsOptions()
    {
        QFETCH(bool, clean);
        QFETCH(bool, seamless);
        QFETCH(int, answer);
        QFETCH(QStringList, options);
        const QString output = path("joined.mp3");
        const QString arguments = path("arguments");
        qputenv("OUT", QFile::encodeName(output));
        qputenv("ARGUMENTS", QFile::encodeName(arguments));
        // Three MPEG-1 Layer III frames of silence at 128 kbit/s: MPEG audio to the check
        // that runs before a clean join's script is written.
        const QByteArray frame = QByteArray("\xff\xfb\x90\x00", 4) + QByteArray(413, '\0');
        // At 44.1 kHz and 128 kbit/s an unpadded frame takes 144 * 128000 / 44100 = 417 bytes,
        // rounded down: 4 of header and 413 of zeros. With another length the next header would
        // not stand where the first one says. The header's length is given explicitly because its
        // last byte is zero and would end a C string early.
        QVERIFY(writeFile(path("a"), frame.repeated(3)));
        merge::MergeRunner runner;
        runner.programFolder = m_Dir.path();
        // Writes each argument on a line of its own; the quoted "$@" keeps an argument with blanks
        // whole. The script must also make the output, or the merge would not count as a success.
        // Its exit code is that of the last echo, 0.
        runner.interpreterPath =
            fakeInterpreter("options", "printf '%s\\n' \"$@\" > \"$ARGUMENTS\"\n"
                                       "printf AAAA > \"$OUT\"\necho done\n");
        runner.cleanMp3Join = clean;
        runner.seamlessMp3Join = seamless;
        QSignalSpy succeeded(&runner.Watcher, &merge::MergeWatcher::Succeeded);
        // An ok result only says that the merge was started; its end is told by the signal.
        QVERIFY(runner.Merge({path("a")}, output, merge::MergeRunner::StreamsAnswer(answer)).ok());
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, 20000);
        QFile file(arguments);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole list is compared, so an extra option or another order fails as well. The
        // script path comes last and lies in the program folder set above. Skipping empty parts
        // drops the one after the final line break.
        QCOMPARE(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts),
                 QStringList{"--progress"} << options << path("Trackfuse.bat"));
    }

    // A program that cannot be started has no exit code and no channel, yet it must end in the
    // same Failed signal, with a message that names the program.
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
        // The two sizes give the total of 4000 bytes that the reports are measured against.
        QVERIFY(writeFile(path("a"), QByteArray(3000, 'a')));
        QVERIFY(writeFile(path("b"), QByteArray(1000, 'b')));
        QByteArray body = "echo 'source 3 1 3000 /a'\n";
        // The numbers rise by one byte a line, far faster than reports are due, so most of these
        // lines must pass without one.
        for (int i = 1; i <= 2000; ++i)
            body += "echo 'bytes " + QByteArray::number(i) + "'\n";
        // The end of each source is reported before the next one begins.
        body += "echo 'bytes 3000'\necho 'source 4 2 1000 /b'\necho 'bytes 3000'\nsleep 1\n"
                "exit 3\n";
        merge::MergeWatcher watcher;
        QList<merge::MergeProgress> reports;
        connect(&watcher, &merge::MergeWatcher::ProgressChanged,
                [&](const merge::MergeProgress& progress) { reports << progress; });
        QSignalSpy stopped(&watcher, &merge::MergeWatcher::Stopped);
        watcher.start(fakeInterpreter("chatty", body), path("s.bat"), {path("a"), path("b")},
                      path("out.mp3"), {});
        // Nothing has been waited for yet, so start() itself has to send the first report, with
        // the sizes already added up; without it the list would be empty here.
        QCOMPARE(reports.first().total, qint64(4000));
        QCOMPARE(reports.first().count, 2);
        // The script sleeps for a second after its last line, so the held-back report has to come
        // while the process still runs.
        QTRY_COMPARE_WITH_TIMEOUT(reports.last().entry, 2, 20000);
        // The bytes lines count over all sources together: at the start of entry 2 the count
        // stands at 3000, not 0, and 3000 of 4000 is 75 %.
        QCOMPARE(reports.last().done, qint64(3000));
        QCOMPARE(reports.last().percent(), 75);
        // The script never wrote a stopped line; exit code 3 is enough for this outcome.
        QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, 20000);
        // Far fewer reports than lines: the window is not repainted for every line.
        QVERIFY2(reports.size() < 1000, qPrintable(QString::number(reports.size())));
    }

    // The share done is told only as far as it is known: a pipe still to be read or a file that
    // changed size since the start never reads as 100 %; 100 % is the finished merge alone.
    void progressStaysTruthful_data()
    {
        QTest::addColumn<QStringList>("entries"); // "name=size", or "name=pipe"
        QTest::addColumn<QByteArray>("channel");
        QTest::addColumn<int>("percent");
        // 1000 of 1000 would be 100 %, but the merge has not succeeded, so 99 is the ceiling.
        QTest::newRow("every byte read, output not yet in place")
            << QStringList{"a=1000"} << QByteArray("source 3 1 1000 A\nbytes 1000\n") << 99;
        // A percentage of -1 means that the share is unknown. The pipe's length cannot be told
        // before its end, even with all files read.
        QTest::newRow("waiting on a pipe after the files")
            << QStringList{"a=3000", "live=pipe"}
            << QByteArray("source 3 1 3000 A\nbytes 3000\nsource 4 2 -1 L\n") << -1;
        QTest::newRow("a pipe still to come")
            << QStringList{"a=3000", "live=pipe"} << QByteArray("source 3 1 3000 A\nbytes 1500\n")
            << -1;
        // Once the next source begins, the pipe's length is known to be 500. The total is then 500
        // + 1000, and 1000 of 1500 gives 66, rounded down.
        QTest::newRow("a pipe read to its end, then a file")
            << QStringList{"live=pipe", "b=1000"}
            << QByteArray("source 3 1 -1 L\nbytes 500\nsource 4 2 1000 B\nbytes 1000\n") << 66;
        // The size told when the file is opened replaces the one seen at the start: 1000 of 2000
        // is 50 %.
        QTest::newRow("a file that grew before it was opened")
            << QStringList{"a=1000"} << QByteArray("source 3 1 2000 A\nbytes 1000\n") << 50;
        // Reading 1500 bytes from a file of 1000 raises its share of the total to 1500. With the
        // second file that makes 2500, and 1500 of 2500 is 60 %.
        QTest::newRow("a file that grew while it was read")
            << QStringList{"a=1000", "b=1000"} << QByteArray("source 3 1 1000 A\nbytes 1500\n")
            << 60;
        // The total falls from 4000 to 1000 + 2000, so 1000 bytes read are 33 %.
        QTest::newRow("a file that shrank")
            << QStringList{"a=2000", "b=2000"}
            << QByteArray("source 3 1 1000 A\nbytes 1000\nsource 4 2 2000 B\nbytes 1000\n") << 33;
    }
    void progressStaysTruthful()
    {
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, channel);
        QStringList paths;
        for (const QString& entry : entries) {
            const QString name = entry.section('=', 0, 0);
            const QString size = entry.section('=', 1);
            const QString file = path("truth-" + name);
            // Rows reuse the names, and mkfifo() fails if something by that name exists, even a
            // pipe.
            QFile::remove(file);
            // The pipe only has to exist, so that the watcher finds an entry without a size. The
            // script merely echoes lines and never opens it, so nothing blocks.
            if (size == "pipe")
                QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            else
                QVERIFY(writeFile(file, QByteArray(size.toInt(), 'x')));
            paths << file;
        }
        merge::MergeWatcher watcher;
        QSignalSpy stopped(&watcher, &merge::MergeWatcher::Stopped);
        QByteArray body;
        for (const QByteArray& line : channel.split('\n'))
            if (!line.isEmpty())
                body += "echo '" + line + "'\n";
        // Exit code 3 ends the run as stopped; a success would turn every percentage into 100.
        watcher.start(fakeInterpreter("truth", body + "exit 3\n"), path("s.bat"), paths,
                      path("out.mp3"), {});
        QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, 20000);
        // Read after the end and straight from the watcher, so the limit on how often reports are
        // sent plays no part.
        QTEST(watcher.progress().percent(), "percent");
    }

    void finishedMergeReadsFull()
    {
        // The entry has 4 bytes at the start, while the script below reports 6 as read.
        QVERIFY(writeFile(path("a"), "AAAA"));
        const QString output = path("full.mp3");
        QFile::remove(output);
        qputenv("OUT", QFile::encodeName(output));
        merge::MergeWatcher watcher;
        QSignalSpy succeeded(&watcher, &merge::MergeWatcher::Succeeded);
        // The file grew to 6 bytes after the start: the merge read more than it was told.
        watcher.start(fakeInterpreter("grown", "echo 'source 3 1 6 A'\necho 'bytes 6'\n"
                                               "printf AAAAAA > \"$OUT\"\nexit 0\n"),
                      path("s.bat"), {path("a")}, output, {});
        // The script sends no done line here: exit code 0 with the output in place is a success.
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, 20000);
        QCOMPARE(watcher.progress().percent(), 100);
    }
};

QTEST_GUILESS_MAIN(tst_MergeWatch)
#include "tst_mergewatch.moc"
