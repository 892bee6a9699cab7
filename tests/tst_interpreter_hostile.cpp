// trackfuse-cmd where its surroundings work against it: links planted by another user, sources
// that never end or shrink while read, stop signals in the middle of a copy, descriptor limits,
// bytes meant to fool a terminal or the window, and the leftovers of killed runs on file systems
// without unnamed files.
#include "InterpreterRun.h"

#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QString cmdPath = QStringLiteral(TRACKFUSE_CMD_PATH);

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Starts trackfuse-cmd --progress on `script` in `dir`; `prelude` is shell lines run first in
// the same process (limits, a preloaded library), which then becomes trackfuse-cmd.
void startCmd(QProcess& process, const QString& dir, const QString& script,
              const QString& prelude = {})
{
    process.setWorkingDirectory(dir);
    if (prelude.isEmpty())
        process.start(cmdPath, {"--progress", script});
    else
        process.start("bash",
                      {"-c", prelude + " && exec \"$@\"", "bash", cmdPath, "--progress", script});
}

// Writes `script` as dir/NAME, with @D@ standing for the folder.
QString writeScript(const QString& dir, const QByteArray& script,
                    const QString& name = "Trackfuse.bat")
{
    const QString path = dir + '/' + name;
    writeFile(path, QByteArray(script).replace("@D@", native(dir)));
    return path;
}

Run runScript(const QString& dir, const QByteArray& script, const QString& prelude = {})
{
    QProcess process;
    startCmd(process, dir, writeScript(dir, script), prelude);
    return finishedRun(process);
}

QStringList leftovers(const QString& dir)
{
    return QDir(dir).entryList({"*.trackfuse-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// Each line is valid UTF-8 without control characters (C0, DEL or C1).
bool printableLines(const QByteArray& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError())
        return false;
    for (const QChar c : decoded)
        if (c != '\n' && (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0)))
            return false;
    return true;
}

// Waits until the progress read so far holds `line` and, after it, a "bytes" line: the copy
// of that source is under way.
bool copying(QProcess& process, QByteArray& progress, const QByteArray& line)
{
    progress += process.readAllStandardOutput();
    const qsizetype at = progress.indexOf(line);
    return at >= 0 && progress.indexOf("\nbytes ", at + line.size() - 1) >= 0;
}

bool sameFileSystem(const QString& a, const QString& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return ::stat(native(a).constData(), &first) == 0 &&
           ::stat(native(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
}

// A file of `size` bytes that takes no room: reading it gives zeros for as long as needed.
void makeSparse(const QString& path, qint64 size)
{
    writeFile(path, {});
    QVERIFY(::truncate(native(path).constData(), size) == 0);
}

// True once `pid` is blocked in openat(), as in opening a FIFO that has no writer.
bool blockedInOpen(qint64 pid)
{
    QFile syscallFile(QString("/proc/%1/syscall").arg(pid));
    if (!syscallFile.open(QIODevice::ReadOnly))
        return false;
    return syscallFile.readAll().startsWith(QByteArray::number(SYS_openat) + ' ');
}

void asNobody(const QStringList& command)
{
    QProcess process;
    process.start("setpriv",
                  QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + command);
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
}

enum class Stall
{
    EndlessFifo, // a FIFO source whose writer never stops
    OtherDevice, // a huge source on another file system, copied by reading and writing
    ScriptFifo   // the script itself is a FIFO that no one writes
};

} // namespace

Q_DECLARE_METATYPE(Stall)

class TestInterpreterHostile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refused_data();
    void refused();
    void forgedProgressLine();
    void plantedLinks_data();
    void plantedLinks();
    void stopsPromptly_data();
    void stopsPromptly();
    void shrinkingSource();
    void descriptorLimits_data();
    void descriptorLimits();
    void killedWithoutUnnamedFiles();
};

void TestInterpreterHostile::refused_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");  // on stderr
    QTest::addColumn<QByteArray>("failLine"); // on the progress channel

    QTest::newRow("device as a source")
        << QByteArray("@echo off\r\ncopy /b @D@/a.mp3+/dev/zero @D@/out.mp3\r\n") << 1
        << QByteArray("line 2: /dev/zero: is a device, not a file")
        << QByteArray("fail 2 2 io 0 /dev/zero\n");
    QTest::newRow("lines ending in a bare CR")
        << QByteArray("@echo off\recho Generated by: Trackfuse\r"
                      "Copy /b \"@D@/a.mp3\" \"@D@/out.mp3\"\r"
                      "Copy /b \"@D@/out.mp3\"+\"@D@/b.mp3\" \"@D@/out.mp3\"\r"
                      "echo Merged Successfully!\rCls\rExit\r")
        << 2 << QByteArray("line 1: the line holds a carriage return (CR)")
        << QByteArray("fail 1 0 script 0 \n");
    // Saved as UTF-16 by an editor: a NUL after every ASCII byte, and CRs not before an LF.
    const QString plain = "@echo off\r\ncopy /b a.mp3 out.mp3\r\n";
    const QByteArray utf16Message("line 1: the script is UTF-16; save it as UTF-8");
    QTest::newRow("UTF-16 LE with a byte order mark")
        << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
                          .encode(plain))
        << 2 << utf16Message << QByteArray("fail 1 0 script 0 \n");
    QTest::newRow("UTF-16 BE with a byte order mark")
        << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)
                          .encode(plain))
        << 2 << utf16Message << QByteArray("fail 1 0 script 0 \n");
    QTest::newRow("UTF-16 LE without one")
        << QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(plain)) << 2 << utf16Message
        << QByteArray("fail 1 0 script 0 \n");
    QTest::newRow("UTF-16 BE without one")
        << QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(plain)) << 2 << utf16Message
        << QByteArray("fail 1 0 script 0 \n");
    QTest::newRow("terminal escape in an unknown command")
        << QByteArray("@echo off\r\n\x1b]0;owned\x07 x\r\n") << 2
        << QByteArray("line 2: '\\x1b]0;owned\\x07' is not recognized")
        << QByteArray("fail 2 0 script 0 \n");
    QTest::newRow("name that is not UTF-8")
        << QByteArray("@echo off\r\ncopy /b @D@/a.mp3+\"@D@/\xff\xfe.mp3\" @D@/out.mp3\r\n") << 1
        << QByteArray("@D@/\\xff\\xfe.mp3: No such file or directory")
        << QByteArray("fail 2 2 missing 2 @D@/\\xff\\xfe.mp3\n");
    QTest::newRow("C1 control in a name")
        << QByteArray("@echo off\r\ncopy /b @D@/a.mp3+\"@D@/\xc2\x9b"
                      "2J.mp3\" @D@/out.mp3\r\n")
        << 1 << QByteArray("@D@/\\xc2\\x9b2J.mp3: No such file or directory")
        << QByteArray("fail 2 2 missing 2 @D@/\\xc2\\x9b2J.mp3\n");
}

void TestInterpreterHostile::refused()
{
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, failLine);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString dir = temp.path();
    writeFile(dir + "/a.mp3", "A");
    writeFile(dir + "/b.mp3", "B");
    writeFile(dir + "/out.mp3", "OLD");

    const Run run = runScript(dir, script);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message.replace("@D@", native(dir))), run.err.constData());
    QVERIFY2(run.out.endsWith(failLine.replace("@D@", native(dir))), run.out.constData());
    QVERIFY2(!run.out.contains("done"), run.out.constData());
    QVERIFY(printableLines(run.err));
    QVERIFY(printableLines(run.out));
    QCOMPARE(readFile(dir + "/out.mp3"), QByteArray("OLD"));
    QCOMPARE(leftovers(dir), QStringList());
}

void TestInterpreterHostile::forgedProgressLine()
{
    // A script path with a line break must not add a line of its own to the channel.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString script = temp.path() + "/x\ndone";
    QVERIFY(QDir().mkdir(script));
    QProcess process;
    startCmd(process, temp.path(), script);
    const Run run = finishedRun(process);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, "fail 0 0 script 21 " + native(temp.path()) + "/x\\x0adone\n");
    QVERIFY(printableLines(run.err));
}

void TestInterpreterHostile::plantedLinks_data()
{
    QTest::addColumn<bool>("sticky");         // the shared folder pub/ has mode 1777, else 0777
    QTest::addColumn<bool>("byNobody");       // the link is made by another user, else by root
    QTest::addColumn<QString>("link");        // made in pub/
    QTest::addColumn<QString>("linkTarget");  // in the scratch folder
    QTest::addColumn<QString>("destination"); // in pub/
    QTest::addColumn<QString>("victim");      // what the link leads to, in the scratch folder
    QTest::addColumn<bool>("refused");

    QTest::newRow("another user's link to root's file") << true << true << "out.mp3"
                                                        << "secret"
                                                        << "out.mp3"
                                                        << "secret" << true;
    QTest::newRow("another user's link to a folder on the way") << true << true << "dir"
                                                                << "private"
                                                                << "dir/secret.mp3"
                                                                << "private/secret.mp3" << true;
    QTest::newRow("the folder owner's link is followed") << true << false << "out.mp3"
                                                         << "secret"
                                                         << "out.mp3"
                                                         << "secret" << false;
    QTest::newRow("links in a folder without the sticky bit are followed")
        << false << true << "out.mp3"
        << "secret"
        << "out.mp3"
        << "secret" << false;
}

void TestInterpreterHostile::plantedLinks()
{
    QFETCH(bool, sticky);
    QFETCH(bool, byNobody);
    QFETCH(QString, link);
    QFETCH(QString, linkTarget);
    QFETCH(QString, destination);
    QFETCH(QString, victim);
    QFETCH(bool, refused);
    if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("planting a link as another user needs root and setpriv");

    // Under /tmp: home folders are 0700, and the other user has to reach pub/.
    QTemporaryDir temp("/tmp/trackfuse-links-XXXXXX");
    QVERIFY(temp.isValid());
    const QString base = temp.path();
    QVERIFY(::chmod(native(base).constData(), 0755) == 0);
    QVERIFY(QDir(base).mkpath("pub") && QDir(base).mkpath("private"));
    QVERIFY(::chmod(native(base + "/pub").constData(), sticky ? 01777 : 0777) == 0);
    QVERIFY(::chmod(native(base + "/private").constData(), 0700) == 0);
    for (const QString& secret : {base + "/secret", base + "/private/secret.mp3"}) {
        writeFile(secret, "SECRET");
        QVERIFY(::chmod(native(secret).constData(), 0600) == 0);
    }
    writeFile(base + "/a.mp3", "A");
    const QStringList plant{"ln", "-s", base + '/' + linkTarget, base + "/pub/" + link};
    if (byNobody)
        asNobody(plant);
    else
        QVERIFY(QFile::link(base + '/' + linkTarget, base + "/pub/" + link));

    const Run run =
        runScript(base, "@echo off\r\ncopy /b @D@/a.mp3 @D@/pub/" + destination.toUtf8() + "\r\n");
    if (refused) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(native(base + "/pub/" + destination) +
                                  ": goes through the symbolic link \"" + link.toUtf8() + '"'),
                 run.err.constData());
        QCOMPARE(readFile(base + '/' + victim), QByteArray("SECRET"));
    } else {
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(base + '/' + victim), QByteArray("A"));
    }
    QVERIFY(QFileInfo(base + "/pub/" + link).isSymLink());
    QCOMPARE(leftovers(base + "/pub"), QStringList());
}

void TestInterpreterHostile::stopsPromptly_data()
{
    QTest::addColumn<Stall>("stall");
    QTest::addColumn<int>("signal");
    QTest::newRow("FIFO fed without end, SIGTERM") << Stall::EndlessFifo << int(SIGTERM);
    QTest::newRow("copy across file systems, SIGINT") << Stall::OtherDevice << int(SIGINT);
    QTest::newRow("FIFO script with no writer, SIGHUP") << Stall::ScriptFifo << int(SIGHUP);
}

void TestInterpreterHostile::stopsPromptly()
{
    QFETCH(Stall, stall);
    QFETCH(int, signal);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString dir = temp.path();
    writeFile(dir + "/a.mp3", "A");
    writeFile(dir + "/out.mp3", "OLD");
    // Should the stop be missed, the run ends at this file-size limit instead of filling the disk.
    const QString limit = "ulimit -f 4194304";

    QTemporaryDir elsewhere("/dev/shm/trackfuse-test-XXXXXX");
    QProcess writer;
    QProcess run;
    QByteArray progress;
    if (stall == Stall::EndlessFifo) {
        const QString fifo = dir + "/endless.mp3";
        QVERIFY(::mkfifo(native(fifo).constData(), 0600) == 0);
        writer.start("bash", {"-c", "exec yes > \"$0\"", fifo});
        startCmd(run, dir,
                 writeScript(dir, "@echo off\r\ncopy /b @D@/a.mp3+@D@/endless.mp3 @D@/out.mp3\r\n"),
                 limit);
        QTRY_VERIFY_WITH_TIMEOUT(copying(run, progress, "source 2 2 -1 " + native(fifo) + '\n'),
                                 60000);
    } else if (stall == Stall::OtherDevice) {
        if (!elsewhere.isValid() || sameFileSystem(dir, elsewhere.path()))
            QSKIP("no /dev/shm on a file system of its own");
        const QString far = elsewhere.path() + "/far.mp3";
        const qint64 size = qint64{64} << 30;
        makeSparse(far, size);
        startCmd(
            run, dir,
            writeScript(dir, "@echo off\r\ncopy /b @D@/a.mp3+" + native(far) + " @D@/out.mp3\r\n"),
            limit);
        QTRY_VERIFY_WITH_TIMEOUT(
            copying(run, progress,
                    "source 2 2 " + QByteArray::number(size) + ' ' + native(far) + '\n'),
            60000);
    } else {
        const QString fifo = dir + "/Trackfuse.bat";
        QVERIFY(::mkfifo(native(fifo).constData(), 0600) == 0);
        startCmd(run, dir, fifo);
        QVERIFY(run.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(blockedInOpen(run.processId()), 60000);
    }

    ::kill(run.processId(), signal);
    QVERIFY2(run.waitForFinished(60000), "the run went on after the stop signal");
    progress += run.readAllStandardOutput();
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 3);
    QVERIFY2(progress.endsWith("stopped\n"), progress.right(200).constData());
    QVERIFY(run.readAllStandardError().contains("stopped by a signal; no output was changed"));
    QCOMPARE(readFile(dir + "/out.mp3"), QByteArray("OLD"));
    QCOMPARE(leftovers(dir), QStringList());
    if (writer.state() != QProcess::NotRunning) {
        // With its reader gone the writer ends on a broken pipe.
        QVERIFY(writer.waitForFinished(60000));
    }
}

void TestInterpreterHostile::shrinkingSource()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString dir = temp.path();
    writeFile(dir + "/a.mp3", "A");
    writeFile(dir + "/out.mp3", "OLD");
    const QString shrinking = dir + "/shrinking.mp3";
    const qint64 size = qint64{8} << 30;
    makeSparse(shrinking, size);

    QProcess run;
    startCmd(run, dir,
             writeScript(dir, "@echo off\r\ncopy /b @D@/a.mp3 @D@/out.mp3\r\n"
                              "copy /b @D@/out.mp3+@D@/shrinking.mp3 @D@/out.mp3\r\n"),
             "ulimit -f 2097152");
    QByteArray progress;
    QTRY_VERIFY_WITH_TIMEOUT(
        (progress += run.readAllStandardOutput())
            .contains("source 3 2 " + QByteArray::number(size) + ' ' + native(shrinking) + '\n'),
        60000);
    QVERIFY(::truncate(native(shrinking).constData(), 1 << 20) == 0);
    const Run ended = finishedRun(run);
    QCOMPARE(ended.exitCode, 1);
    QVERIFY2(
        ended.err.contains("line 3: " + native(shrinking) + ": changed while it was being read"),
        ended.err.constData());
    QVERIFY((progress + ended.out).endsWith("fail 3 2 io 0 " + native(shrinking) + '\n'));
    QCOMPARE(readFile(dir + "/out.mp3"), QByteArray("OLD"));
    QCOMPARE(leftovers(dir), QStringList());
}

void TestInterpreterHostile::descriptorLimits_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    // A hundred outputs need two descriptors each until the end.
    QTest::newRow("soft limit raised to the hard one") << "ulimit -Sn 64" << 0 << QByteArray();
    QTest::newRow("hard limit too low")
        << "ulimit -n 64" << 1
        << QByteArray("the script has too many outputs for the open-file limit (64 open files)");
}

void TestInterpreterHostile::descriptorLimits()
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' runtime needs descriptors of its own; the normal build runs this test.
    QSKIP("a descriptor limit this low starves the sanitizers' runtime");
#endif
    QFETCH(QString, limit);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString dir = temp.path();
    writeFile(dir + "/a.mp3", "A");
    QByteArray script = "@echo off\r\n";
    for (int i = 0; i < 100; ++i)
        script += "copy /b @D@/a.mp3 @D@/o" + QByteArray::number(i) + ".mp3\r\n";

    const Run run = runScript(dir, script, limit);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(readFile(dir + "/o99.mp3"), QByteArray("A"));
    } else {
        QVERIFY2(run.err.contains(message), run.err.constData());
        QVERIFY2(!run.err.contains("a.mp3"), "blamed on a source");
        QVERIFY(!QFileInfo::exists(dir + "/o0.mp3"));
    }
    QCOMPARE(leftovers(dir), QStringList());
}

void TestInterpreterHostile::killedWithoutUnnamedFiles()
{
#ifdef __SANITIZE_ADDRESS__
    // The shim would have to be preloaded before the sanitizers' runtime; the normal build
    // runs this test.
    QSKIP("a preloaded shim cannot come before the sanitizers' runtime");
#endif
    // Where staged files must have a name from the start, a killed run leaves one; the next
    // run in that folder removes it, but never the file of a run that is still going.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString dir = temp.path();
    writeFile(dir + "/a.mp3", "A");
    writeFile(dir + "/big.mp3", QByteArray(1 << 20, 'x'));
    QVERIFY(::mkfifo(native(dir + "/stall.mp3").constData(), 0600) == 0);
    const QString prelude = "export LD_PRELOAD=" NO_TMPFILE_SHIM;
    const QString script = writeScript(dir,
                                       "@echo off\r\ncopy /b @D@/big.mp3 @D@/out.mp3\r\n"
                                       "copy /b @D@/out.mp3+@D@/stall.mp3 @D@/out.mp3\r\n",
                                       "stall.bat");
    const QByteArray stalled = "source 3 2 -1 " + native(dir) + "/stall.mp3\n";

    QProcess killed;
    startCmd(killed, dir, script, prelude);
    QByteArray progress;
    QTRY_VERIFY_WITH_TIMEOUT((progress += killed.readAllStandardOutput()).contains(stalled), 60000);
    ::kill(killed.processId(), SIGKILL);
    QVERIFY(killed.waitForFinished(60000));
    const QStringList dead = leftovers(dir);
    QCOMPARE(dead.size(), 1);

    // The next run to stage in that folder removes it: here one that then waits on the FIFO.
    QProcess live;
    startCmd(live, dir, script, prelude);
    progress.clear();
    QTRY_VERIFY_WITH_TIMEOUT((progress += live.readAllStandardOutput()).contains(stalled), 60000);
    const QStringList staged = leftovers(dir);
    QCOMPARE(staged.size(), 1);
    QVERIFY2(staged != dead, "the killed run's file survived");

    // The file of a run still going is spared by the sweep of another.
    const Run next = runScript(dir, "@echo off\r\ncopy /b @D@/a.mp3 @D@/other.mp3\r\n", prelude);
    QCOMPARE(next.exitCode, 0);
    QCOMPARE(leftovers(dir), staged);

    ::kill(live.processId(), SIGTERM);
    QVERIFY(live.waitForFinished(60000));
    QCOMPARE(live.exitCode(), 3);
    QCOMPARE(leftovers(dir), QStringList());
    QVERIFY(!QFileInfo::exists(dir + "/out.mp3"));
}

QTEST_GUILESS_MAIN(TestInterpreterHostile)
#include "tst_interpreter_hostile.moc"
