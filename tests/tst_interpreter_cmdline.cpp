// trackfuse-cmd's command line: what the arguments ask for, a join of FILEs into OUTPUT
// without a script, a script read from standard input, and the progress line on a terminal.
#include "InterpreterRun.h"
#include "interpreter/Invocation.h"
#include "interpreter/TerminalProgress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using trackfuse::cmd::Invocation;
using trackfuse::cmd::TerminalProgress;

// QFETCH and addColumn carry each value in a QVariant, which needs the enum registered as a
// metatype; this has to stand at global scope and before invocation_data() uses it as a column
// type.
Q_DECLARE_METATYPE(Invocation::Action)

namespace {

// The build passes in the program's path as a macro. Tests that start it through bash hand this
// path over as $0.
const QString cmdPath = QStringLiteral(TRACKFUSE_CMD_PATH);

// Parses arguments in this process, without starting the program. The list holds no program name:
// {"x.bat"} is already a script.
Invocation read(const QStringList& arguments)
{
    // The string_views below point into these byte arrays, so the arrays must live until
    // readInvocation returns. That is why all arguments are converted first and the views taken in
    // a second pass.
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(argument.toUtf8());
    std::vector<std::string_view> views;
    for (const QByteArray& argument : bytes)
        views.emplace_back(argument.constData(), size_t(argument.size()));
    return trackfuse::cmd::readInvocation(views);
}

QStringList toStrings(const std::vector<std::string>& list)
{
    QStringList strings;
    for (const std::string& item : list)
        strings << QString::fromStdString(item);
    return strings;
}

// Runs a program to its end and returns its exit code and output. With an empty dir the child
// starts in the test's own working directory.
Run runTool(const QString& program, const QStringList& arguments, const QString& dir = {},
            const QByteArray& input = {})
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(program, arguments);
    // QProcess buffers the input, and closeWriteChannel() closes the pipe only after it has been
    // written. Without that close, a child that reads standard input to its end, as with "-" or
    // "--files-from -", would wait forever.
    process.write(input);
    process.closeWriteChannel();
    return finishedRun(process);
}

} // namespace

// The tests share one temporary folder: initTestCase() puts the common sources there, some tests
// add larger ones on first use, and out.mp3 is the output that init() clears before each data row.
// Most tests run the real program in that folder and compare the bytes it leaves; invocation() and
// progressLine() call the parser and the line formatter directly.
class TestInterpreterCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Runs in the temporary folder use bare names, so "a.mp3" in an argument list and
    // path("a.mp3") here are the same file.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Lists working files a run left behind. The pattern also matches names that begin with
    // ".trackfuse-", and QDir::Hidden is needed because entryList() skips dot files otherwise.
    QStringList leftovers() const
    {
        return QDir(m_dir.path()).entryList({"*.trackfuse-*"}, QDir::Files | QDir::Hidden);
    }
    // A stereo tone encoded by lame, for the MP3 modes, with lame's own switches after -V 2.
    bool makeMp3(const QString& name, int pitch, const QStringList& lameSwitches = {},
                 double seconds = 1)
    {
        // The WAV is only a step on the way: ffmpeg makes the sine, -ac 2 turns it into two
        // channels, and lame encodes it.
        const QString wav = path(name + ".wav");
        const Run tone =
            runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                               QString("sine=frequency=%1:duration=%2").arg(pitch).arg(seconds),
                               "-ac", "2", "-ar", "44100", wav});
        const Run lame =
            runTool("lame", QStringList{"--quiet", "-V", "2"} << lameSwitches << wav << path(name));
        // The WAV goes away whether or not the encoding worked; success needs exit code 0 from
        // both programs.
        QFile::remove(wav);
        return tone.exitCode == 0 && lame.exitCode == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs before any data function, so closedStandardDescriptors_data() can already read
        // a.mp3. The two tones differ in pitch, so joining them in the wrong order changes the
        // bytes.
        QVERIFY(m_dir.isValid());
        QVERIFY(makeMp3("a.mp3", 440));
        QVERIFY(makeMp3("b.mp3", 660));
        // Four bytes of text and no MP3 at all: enough for plain joins, which are compared byte
        // for byte, but not for the tests that decode the result.
        writeFile(path("-x.mp3"), "dash");
        writeFile(path("list.txt"), "b.mp3\na.mp3\n");
        QVERIFY(makeMp3("titled.mp3", 550, {"--tt", "Tone Title"}));
        // Read-only for sourcesOnlyRead(), which needs a titled source that an ordinary user
        // cannot open for writing.
        QVERIFY(::chmod(QFile::encodeName(path("titled.mp3")).constData(), 0444) == 0);
    }
    // Qt Test calls this before every data row. Rows that expect no output rely on it, since an
    // out.mp3 from the row before would look like one just made. A missing file is fine: the
    // result of remove() is ignored.
    void init() { QFile::remove(path("out.mp3")); }

    void invocation_data();
    void invocation();
    void joins_data();
    void joins();
    void modesJoinAsAScriptDoes_data();
    void modesJoinAsAScriptDoes();
    void progressLine_data();
    void progressLine();
    void progressLineOnATerminal();
    void closedStandardDescriptors_data();
    void closedStandardDescriptors();
    void sourcesOnlyRead_data();
    void sourcesOnlyRead();
    void withoutThreads_data();
    void withoutThreads();
    void manyConversions_data();
    void manyConversions();
    void fullOutputIsTold_data();
    void fullOutputIsTold();
};

void TestInterpreterCommandLine::invocation_data()
{
    using A = Invocation::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<A>("action");
    QTest::addColumn<QString>("target"); // the script, or the output of a join
    QTest::addColumn<QStringList>("files");
    // p: --progress, h: --mp3-header, c: --mp3-clean, n: --null
    QTest::addColumn<QString>("flags");
    // Only the beginning of the message, compared with startsWith(); the rows of joins_data() hold
    // messages in full.
    QTest::addColumn<QString>("error");

    QTest::newRow("script") << QStringList{"x.bat"} << A::Script << "x.bat" << QStringList{} << ""
                            << "";
    QTest::newRow("window's form") << QStringList{"--progress", "--mp3-clean", "x.bat"} << A::Script
                                   << "x.bat" << QStringList{} << "pc"
                                   << "";
    QTest::newRow("standard input") << QStringList{"-"} << A::Script << "-" << QStringList{} << ""
                                    << "";
    // Options are accepted on either side of the script's name.
    QTest::newRow("option after the script")
        << QStringList{"x.bat", "--mp3-header"} << A::Script << "x.bat" << QStringList{} << "h"
        << "";
    QTest::newRow("join") << QStringList{"-o", "out.mp3", "a.mp3", "b.mp3"} << A::Join << "out.mp3"
                          << QStringList{"a.mp3", "b.mp3"} << ""
                          << "";
    QTest::newRow("join, -o last") << QStringList{"a.mp3", "--mp3-header", "-o", "o"} << A::Join
                                   << "o" << QStringList{"a.mp3"} << "h"
                                   << "";
    // After --, "--help" is just a name. The message about '-' shows that the later words were
    // taken as FILEs; a --help still read as an option would ask for help, as in the "help wins"
    // row. invocation() expects Wrong here, because the row pairs Join with an error.
    QTest::newRow("-- ends the options")
        << QStringList{"-o", "o", "--", "-x.mp3", "--help", "-"} << A::Join << "o"
        << QStringList{"-x.mp3", "--help", "-"} << ""
        << "'-' (standard input) cannot be joined";
    QTest::newRow("script after --")
        << QStringList{"--", "-x.bat"} << A::Script << "-x.bat" << QStringList{} << ""
        << "";
    QTest::newRow("help wins") << QStringList{"x.bat", "--help"} << A::Help << "" << QStringList{}
                               << ""
                               << "";
    QTest::newRow("-h is --help") << QStringList{"-h"} << A::Help << "" << QStringList{} << ""
                                  << "";
    QTest::newRow("join, --output=OUTPUT") << QStringList{"--output=o.mp3", "a.mp3"} << A::Join
                                           << "o.mp3" << QStringList{"a.mp3"} << ""
                                           << "";
    QTest::newRow("join, --output OUTPUT") << QStringList{"--output", "o.mp3", "a.mp3"} << A::Join
                                           << "o.mp3" << QStringList{"a.mp3"} << ""
                                           << "";
    QTest::newRow("join, -oOUTPUT")
        << QStringList{"-oo.mp3", "a.mp3"} << A::Join << "o.mp3" << QStringList{"a.mp3"} << ""
        << "";
    QTest::newRow("--output without a name")
        << QStringList{"a.mp3", "--output"} << A::Wrong << "" << QStringList{} << ""
        << "option '--output' needs an OUTPUT";
    QTest::newRow("version") << QStringList{"--version"} << A::Version << "" << QStringList{} << ""
                             << "";
    QTest::newRow("unknown option as typed")
        << QStringList{"--bogus=1", "x.bat"} << A::Wrong << "" << QStringList{} << ""
        << "unrecognized option '--bogus=1'";
    // The modes exclude each other, and the message names both in the order typed.
    QTest::newRow("two modes") << QStringList{"--mp3-header", "--mp3-clean", "x.bat"} << A::Wrong
                               << "" << QStringList{} << ""
                               << "options '--mp3-header' and '--mp3-clean' cannot be used "
                                  "together";
    QTest::newRow("mode twice") << QStringList{"--mp3-clean", "--mp3-clean", "x.bat"} << A::Wrong
                                << "" << QStringList{} << ""
                                << "option '--mp3-clean' is given twice";
    QTest::newRow("--progress twice")
        << QStringList{"--progress", "--progress", "x.bat"} << A::Wrong << "" << QStringList{} << ""
        << "option '--progress' is given twice";
    QTest::newRow("seamless and clean")
        << QStringList{"--mp3-seamless", "--mp3-clean", "-o", "o", "a.mp3"} << A::Wrong << ""
        << QStringList{} << ""
        << "options '--mp3-seamless' and '--mp3-clean' cannot be used together";
    QTest::newRow("no script") << QStringList{} << A::Wrong << "" << QStringList{} << ""
                               << "no SCRIPT given";
    QTest::newRow("two scripts") << QStringList{"x.bat", "y.bat"} << A::Wrong << "" << QStringList{}
                                 << ""
                                 << "one SCRIPT only, but 'y.bat' follows";
    QTest::newRow("-o without a name")
        << QStringList{"a.mp3", "-o"} << A::Wrong << "" << QStringList{} << ""
        << "option '-o' needs an OUTPUT";
    QTest::newRow("-o without files")
        << QStringList{"-o", "o"} << A::Wrong << "" << QStringList{} << ""
        << "no FILE to join into 'o'";
    QTest::newRow("-o - for standard output")
        << QStringList{"-o", "-", "a.mp3"} << A::Wrong << "" << QStringList{} << ""
        << "'-' (standard output) cannot be the OUTPUT";
    // With --files-from the FILEs are not known from the command line alone, so files stays empty
    // although the action is Join; the parser does not open the list.
    QTest::newRow("names from a list") << QStringList{"--null", "-o", "o", "--files-from", "l"}
                                       << A::Join << "o" << QStringList{} << "n"
                                       << "";
    QTest::newRow("names from a list, = form")
        << QStringList{"--files-from=-", "-o", "o"} << A::Join << "o" << QStringList{} << ""
        << "";
    QTest::newRow("list without -o")
        << QStringList{"--files-from", "l"} << A::Wrong << "" << QStringList{} << ""
        << "the names read with '--files-from' are joined into";
    QTest::newRow("list and FILEs") << QStringList{"-o", "o", "--files-from", "l", "a.mp3"}
                                    << A::Wrong << "" << QStringList{} << ""
                                    << "the FILEs are read with '--files-from', but 'a.mp3'";
    QTest::newRow("list without a name")
        << QStringList{"-o", "o", "--files-from"} << A::Wrong << "" << QStringList{} << ""
        << "option '--files-from' needs a FILE";
    QTest::newRow("--null without a list")
        << QStringList{"--null", "-o", "o", "a.mp3"} << A::Wrong << "" << QStringList{} << ""
        << "option '--null' is for the names read with '--files-from'";
    QTest::newRow("-o twice") << QStringList{"-o", "o", "-o", "p", "a.mp3"} << A::Wrong << ""
                              << QStringList{} << ""
                              << "option '-o' is given twice";
}

void TestInterpreterCommandLine::invocation()
{
    QFETCH(QStringList, arguments);
    QFETCH(Invocation::Action, action);
    QFETCH(QString, target);
    QFETCH(QStringList, files);
    QFETCH(QString, flags);
    QFETCH(QString, error);
    const Invocation invocation = read(arguments);
    // A Join row that also gives an error describes a join that is refused, so the action to
    // expect is Wrong.
    if (action == Invocation::Action::Join && !error.isEmpty())
        action = Invocation::Action::Wrong;
    QCOMPARE(invocation.action, action);
    QVERIFY2(QString::fromStdString(invocation.error).startsWith(error), invocation.error.c_str());
    // A refused command line is judged by its action and message alone; the remaining columns have
    // no meaning for it.
    if (action == Invocation::Action::Wrong)
        return;
    QCOMPARE(QString::fromStdString(action == Invocation::Action::Join ? invocation.output
                                                                       : invocation.script),
             target);
    QCOMPARE(toStrings(invocation.files), files);
    // Each letter is checked both ways. For "pc", progress and cleanJoin must be true and
    // mendHeaders and nulSeparated false, so an option that switches on a second one is caught
    // too.
    QCOMPARE(invocation.progress, flags.contains('p'));
    QCOMPARE(invocation.options.mendHeaders, flags.contains('h'));
    QCOMPARE(invocation.options.cleanJoin, flags.contains('c'));
    QCOMPARE(invocation.nulSeparated, flags.contains('n'));
}

// The real program in a folder holding a.mp3, b.mp3 and -x.mp3; each run is checked against
// cat's join and by what is left on disk. Standard error is no terminal here: it carries no
// progress, only a failure's message.
void TestInterpreterCommandLine::joins_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("oldOutput"); // empty: none
    // The rows keep two kinds of failure apart: 1 when the join itself fails, such as a missing
    // FILE, and 2 when the command line or the list of names cannot be used.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("joined"); // what out.mp3 holds: these files, cat-joined
    QTest::addColumn<QByteArray>("err");

    const QStringList ab{"a.mp3", "b.mp3"};
    QTest::newRow("plain") << QStringList{"-o", "out.mp3", "a.mp3", "b.mp3", "a.mp3"}
                           << QByteArray() << QByteArray() << 0
                           << QStringList{"a.mp3", "b.mp3", "a.mp3"} << QByteArray();
    QTest::newRow("existing output replaced")
        << QStringList{"-o", "out.mp3", "a.mp3", "b.mp3"} << QByteArray() << QByteArray("OLD") << 0
        << ab << QByteArray();
    // The output may be its own first source, as with copy /b: the old bytes come first and the
    // rest is added, here "OLD" followed by b.mp3.
    QTest::newRow("output as its own first file")
        << QStringList{"-o", "out.mp3", "out.mp3", "b.mp3"} << QByteArray() << QByteArray("OLD")
        << 0 << QStringList{"OLD", "b.mp3"} << QByteArray();
    QTest::newRow("-- before a name with a dash")
        << QStringList{"-o", "out.mp3", "--", "-x.mp3", "a.mp3"} << QByteArray() << QByteArray()
        << 0 << QStringList{"-x.mp3", "a.mp3"} << QByteArray();
    QTest::newRow("script from standard input")
        << QStringList{"-"} << QByteArray("@echo off\r\ncopy /b a.mp3+b.mp3 out.mp3\r\n")
        << QByteArray() << 0 << ab << QByteArray();
    // A failed join must leave the previous output as it was, so the expected content is the old
    // file.
    QTest::newRow("missing FILE named, old output kept")
        << QStringList{"-o", "out.mp3", "a.mp3", "none.mp3"} << QByteArray() << QByteArray("OLD")
        << 1 << QStringList{"OLD"}
        << QByteArray("trackfuse-cmd: none.mp3: No such file or directory\n");
    QTest::newRow("folder FILE named")
        << QStringList{"-o", "out.mp3", "a.mp3", "."} << QByteArray() << QByteArray() << 1
        << QStringList{} << QByteArray("trackfuse-cmd: .: is a folder, not a file\n");
    // The same name further back is refused, while the first place is allowed by the row "output
    // as its own first file".
    QTest::newRow("output as a later file")
        << QStringList{"-o", "out.mp3", "a.mp3", "out.mp3"} << QByteArray() << QByteArray("OLD")
        << 1 << QStringList{"OLD"}
        << QByteArray("trackfuse-cmd: out.mp3: the file cannot be copied onto itself\n");
    // The list has an empty line and no newline at its end: the empty line is skipped and the last
    // name still counts, which gives a, b, a.
    QTest::newRow("names from standard input")
        << QStringList{"-o", "out.mp3", "--files-from", "-"} << QByteArray("a.mp3\nb.mp3\n\na.mp3")
        << QByteArray() << 0 << QStringList{"a.mp3", "b.mp3", "a.mp3"} << QByteArray();
    QTest::newRow("names from a file")
        << QStringList{"--files-from=list.txt", "-o", "out.mp3"} << QByteArray() << QByteArray()
        << 0 << QStringList{"b.mp3", "a.mp3"} << QByteArray();
    // The length is given because a QByteArray made from a plain C string ends at the first NUL: 6
    // + 1 + 5 + 1 = 13 bytes. The name with a dash needs no -- here, since entries of a list are
    // not read as options.
    QTest::newRow("NUL-separated names")
        << QStringList{"-o", "out.mp3", "--null", "--files-from", "-"}
        << QByteArray("-x.mp3\0b.mp3\0", 13) << QByteArray() << 0 << QStringList{"-x.mp3", "b.mp3"}
        << QByteArray();
    // xargs would split this list into runs, each replacing the output.
    const int many = 40000;
    // 40000 names of 7 bytes with their newlines make 280000 bytes of input. A join done in
    // several runs would leave only the last part of the expected 160000 bytes.
    QTest::newRow("a list longer than xargs takes at once")
        << QStringList{"-o", "out.mp3", "--files-from", "-"}
        << QByteArray("-x.mp3\n").repeated(many) << QByteArray("OLD") << 0
        << QStringList(many, "-x.mp3") << QByteArray();
    QTest::newRow("missing FILE in a list named")
        << QStringList{"-o", "out.mp3", "--files-from", "-"} << QByteArray("a.mp3\nnone.mp3\n")
        << QByteArray("OLD") << 1 << QStringList{"OLD"}
        << QByteArray("trackfuse-cmd: none.mp3: No such file or directory\n");
    // A list without names is an error and not an empty join: the old output must survive.
    QTest::newRow("empty list") << QStringList{"-o", "out.mp3", "--files-from", "-"}
                                << QByteArray("\n\n") << QByteArray("OLD") << 2
                                << QStringList{"OLD"}
                                << QByteArray(
                                       "trackfuse-cmd: -: names no FILE to join into 'out.mp3'\n");
    QTest::newRow("missing list") << QStringList{"-o", "out.mp3", "--files-from", "none.txt"}
                                  << QByteArray() << QByteArray() << 2 << QStringList{}
                                  << QByteArray(
                                         "trackfuse-cmd: none.txt: No such file or directory\n");
    // Again an explicit length, 5 + 1 + 5 + 1 = 12 bytes, so that the NUL and what follows it
    // reach the program. The message counts lines from 1.
    QTest::newRow("NUL in a list of lines")
        << QStringList{"-o", "out.mp3", "--files-from", "-"} << QByteArray("a.mp3\0b.mp3\n", 12)
        << QByteArray() << 2 << QStringList{}
        << QByteArray("trackfuse-cmd: -: line 1 holds a NUL byte; a list of NUL-separated names "
                      "needs --null\n");
    QTest::newRow("standard output as OUTPUT")
        << QStringList{"-o", "-", "a.mp3", "b.mp3"} << QByteArray() << QByteArray() << 2
        << QStringList{}
        << QByteArray("trackfuse-cmd: '-' (standard output) cannot be the OUTPUT: it is built in "
                      "a file and renamed into place; a file named '-' is './-'\n"
                      "Try 'trackfuse-cmd --help' for more information.\n");
    QTest::newRow("wrong call") << QStringList{"--bogus", "-o", "out.mp3", "a.mp3"} << QByteArray()
                                << QByteArray() << 2 << QStringList{}
                                << QByteArray("trackfuse-cmd: unrecognized option '--bogus'\n"
                                              "Try 'trackfuse-cmd --help' for more "
                                              "information.\n");
}

void TestInterpreterCommandLine::joins()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, oldOutput);
    QFETCH(int, exitCode);
    QFETCH(QStringList, joined);
    QFETCH(QByteArray, err);
    // init() has just removed out.mp3, so a row without old output starts with none.
    if (!oldOutput.isEmpty())
        writeFile(path("out.mp3"), oldOutput);
    QByteArray expected;
    // "OLD" is no file but a mark for the bytes out.mp3 held before the run. All of this is read
    // before the program starts, as the run may replace out.mp3.
    for (const QString& name : joined)
        expected += name == "OLD" ? oldOutput : readFile(path(name));
    // cat's join, where there is one to make.
    if (!joined.isEmpty() && !joined.contains("OLD")) {
        // Without -- cat would take -x.mp3 for options.
        QStringList catArguments{"--"};
        catArguments << joined;
        QCOMPARE(runTool("cat", catArguments, m_dir.path()).out, expected);
    }

    const Run run = runTool(cmdPath, arguments, m_dir.path(), input);
    // Standard error is compared before the exit code: the first mismatch ends the function, and
    // the message tells more than a number.
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
    // An empty joined column means that the run must not create an output at all.
    QCOMPARE(QFileInfo::exists(path("out.mp3")), !joined.isEmpty());
    QCOMPARE(readFile(path("out.mp3")), expected);
    // A program that took "-" for an ordinary file name would leave such a file in its working
    // folder.
    QVERIFY(!QFileInfo::exists(path("-")));
    // Checked for failing rows too: a join that stops halfway has to remove its working file.
    QCOMPARE(leftovers(), QStringList());
}

// Each mode joins the FILEs exactly as a script's copy line for them does, and a real decoder
// reads the result without an error.
void TestInterpreterCommandLine::modesJoinAsAScriptDoes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("--mp3-header") << "--mp3-header";
    QTest::newRow("--mp3-clean") << "--mp3-clean";
}

void TestInterpreterCommandLine::modesJoinAsAScriptDoes()
{
    QFETCH(QString, mode);
    writeFile(path("join.bat"), "copy /b a.mp3+b.mp3+a.mp3 script.mp3\r\n");
    // init() does not remove script.mp3, so the one from the mode before may still be there. The
    // exit code has to be checked, or a failed script run would go on to a comparison with that
    // old file.
    QCOMPARE(runTool(cmdPath, {mode, "join.bat"}, m_dir.path()).exitCode, 0);
    const Run run =
        runTool(cmdPath, {mode, "-o", "out.mp3", "a.mp3", "b.mp3", "a.mp3"}, m_dir.path());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QByteArray plain =
        readFile(path("a.mp3")) + readFile(path("b.mp3")) + readFile(path("a.mp3"));
    QCOMPARE(readFile(path("out.mp3")), readFile(path("script.mp3")));
    // Two runs that both ignored the mode would agree with each other, so the result must also
    // differ from the plain bytes laid end to end.
    QVERIFY(readFile(path("out.mp3")) != plain);
    const Run decode = runTool("ffmpeg", {"-v", "error", "-i", path("out.mp3"), "-f", "null", "-"});
    QCOMPARE(decode.exitCode, 0);
    // ffmpeg can report damaged frames and still exit with 0, so its error output must be empty as
    // well.
    QCOMPARE(decode.err, QByteArray());
}

void TestInterpreterCommandLine::progressLine_data()
{
    QTest::addColumn<quint64>("done");
    QTest::addColumn<qint64>("total"); // -1: unknown
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("line");
    // 3 << 20 bytes are 3.0 MiB and 12 << 20 are 12.0 MiB; 3 of 12 gives 25%.
    QTest::newRow("share, bytes and name") << quint64(3 << 20) << qint64(12 << 20) << "/music/a.mp3"
                                           << 80 << "25% (3.0 MiB of 12.0 MiB) /music/a.mp3";
    // Without a total there is no share and no "of" part: 1536 / 1024 = 1.5 KiB.
    QTest::newRow("total unknown") << quint64(1536) << qint64(-1) << "pipe" << 80 << "1.5 KiB pipe";
    // "0% (0 B of 100 B) " takes 18 characters and "...k.mp3" another 8. The 26 together are the
    // most that stays below 27 columns.
    QTest::newRow("long name loses its start")
        << quint64(0) << qint64(100) << "/music/album/track.mp3" << 27
        << "0% (0 B of 100 B) ...k.mp3";
    // The whole line would be 4 + 9 = 13 characters, one too many, so the name is cut to give 12.
    // é is two bytes in UTF-8, and a cut between them would leave a broken character.
    QTest::newRow("cut on a character")
        << quint64(0) << qint64(-1) << "/ab/é.mp3" << 13 << "0 B ...é.mp3";
    // A raw newline in a file name would move the cursor to the next row, and the line could no
    // longer be rewritten in place.
    QTest::newRow("control bytes shown")
        << quint64(0) << qint64(-1) << "a\nb" << 80 << "0 B a\\x0ab";
}

void TestInterpreterCommandLine::progressLine()
{
    QFETCH(quint64, done);
    QFETCH(qint64, total);
    QFETCH(QString, name);
    QFETCH(int, columns);
    QFETCH(QString, line);
    // A qint64 column with -1 for unknown stands in for the optional, which becomes nullopt here.
    const std::string shown =
        TerminalProgress::line(done, total < 0 ? std::nullopt : std::optional<std::uint64_t>(total),
                               name.toStdString(), size_t(columns));
    QCOMPARE(QString::fromStdString(shown), line);
    // Strictly less than the width: a line that fills the last column may wrap, and a carriage
    // return then goes back only to the start of the lower row.
    QVERIFY(QString::fromStdString(shown).size() < columns);
}

// Standard error on a terminal: a join that lasts shows one line that rewrites itself, naming
// the file being read, and wipes it at the end. A FIFO keeps the join going until the line is
// seen.
void TestInterpreterCommandLine::progressLineOnATerminal()
{
    // The test holds the master side of a pseudo-terminal and the program writes to the other
    // side. O_NOCTTY keeps it from becoming the test's controlling terminal, and O_CLOEXEC keeps
    // the child from inheriting it.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(terminal >= 0);
    // Both calls are needed before the other side can be opened by the name ptsname() gives.
    QVERIFY(::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
    const QString fifo = path("slow.mp3");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);

    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    // Only standard error is a terminal here, so the line has to appear although standard output
    // is none.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QString::fromLocal8Bit(::ptsname(terminal)));
    process.start(cmdPath, {"-o", "out.mp3", "a.mp3", "slow.mp3", "b.mp3"});
    // Opening the FIFO below blocks until the program opens it for reading. If the program had not
    // started, that open would never return, so this check comes first.
    QVERIFY(process.waitForStarted());

    QFile writer(fifo);
    QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Each write is far larger than a pipe holds by default, so it returns only when the program
    // has read most of the 2 MiB. The join cannot run ahead of the test.
    const QByteArray chunk(2 << 20, 'f');
    QByteArray shown;
    qint64 sent = 0;
    // The feeding stops after two minutes even if the line never appears; the check of shown below
    // then fails.
    QDeadlineTimer deadline(120000);
    while (!shown.contains("slow.mp3") && !deadline.hasExpired()) {
        QCOMPARE(writer.write(chunk), chunk.size());
        sent += chunk.size();
        pollfd ready{terminal, POLLIN, 0};
        // Waits up to 100 ms for output between two chunks. Reading it as it comes also keeps the
        // terminal's buffer from filling up and blocking the program.
        if (::poll(&ready, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n > 0)
                shown.append(buffer, n);
        }
    }
    // Closing the FIFO is the end of file the program waits for before it goes on to b.mp3.
    // Waiting for its exit first would leave both sides waiting.
    writer.close();
    const Run run = finishedRun(process);
    char buffer[4096];
    // Collects what is still in the terminal without waiting. Once the other side is closed,
    // poll() keeps reporting a hang-up while read() fails, so the break on n <= 0 is what ends
    // this loop.
    for (pollfd ready{terminal, POLLIN, 0}; ::poll(&ready, 1, 0) > 0;) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break;
        shown.append(buffer, n);
    }
    ::close(terminal);
    QVERIFY2(shown.contains("slow.mp3"), shown.constData());
    QCOMPARE(run.exitCode, 0);
    // Anchored at the very first byte: the first line drawn begins with a carriage return and
    // "erase to end of line" and already names slow.mp3, so a.mp3 went by without one. A FIFO has
    // no size to give a total, hence bytes read but no percentage; the three dots are there if the
    // name was cut.
    QVERIFY2(QRegularExpression("^\\r\\e\\[K\\d+\\.\\d [KMG]iB (\\.\\.\\.)?[^\\r\\n]*slow\\.mp3")
                 .match(QString::fromUtf8(shown))
                 .hasMatch(),
             shown.constData());
    // The last thing written returns to the start of the row and erases it, leaving nothing of the
    // line on screen.
    QVERIFY2(shown.endsWith("\r\033[K"), shown.constData());
    QVERIFY(!shown.contains('\n'));
    // The sum uses the bytes really sent, because the number of chunks depends on timing.
    QCOMPARE(QFileInfo(path("out.mp3")).size(),
             QFileInfo(path("a.mp3")).size() + sent + QFileInfo(path("b.mp3")).size());
    QFile::remove(fifo);
}

// Started with standard input, output and error closed, the program must not take its own output
// file for one of them: the file is the same join as a run with them open makes. So many
// sources fill the progress channel's buffer, which is then written while the output is open.
void TestInterpreterCommandLine::closedStandardDescriptors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("script"); // the files are named in a script's copy line, else by -o
    QTest::addColumn<QByteArray>("start"); // out.mp3's first bytes
    // A plain join begins with the first source unchanged, so its first 16 bytes are known
    // beforehand.
    QTest::newRow("join") << QStringList{"--progress"} << false << readFile(path("a.mp3")).left(16);
    // The clean join begins with a tag of its own: "ID3" and the major version byte 4.
    QTest::newRow("clean join") << QStringList{"--progress", "--mp3-clean"} << false
                                << QByteArray("ID3\x04");
    QTest::newRow("script") << QStringList{"--progress", "--mp3-clean"} << true
                            << QByteArray("ID3\x04");
}

void TestInterpreterCommandLine::closedStandardDescriptors()
{
    QFETCH(QStringList, options);
    QFETCH(bool, script);
    QFETCH(QByteArray, start);
    const QStringList files(3000, "a.mp3");
    QStringList arguments = options;
    if (script) {
        // The echo gives the script something to write to standard output, which in the second run
        // is closed.
        writeFile(path("join.bat"), "@echo off\r\necho joining\r\ncopy /b " +
                                        files.join('+').toUtf8() + " out.mp3\r\n");
        arguments << "join.bat";
    } else {
        arguments << "-o"
                  << "out.mp3" << files;
    }
    // The reference is made with the same arguments and open descriptors, then removed, so that
    // the file found afterwards can only come from the second run.
    const Run open = runTool(cmdPath, arguments, m_dir.path());
    QCOMPARE(open.exitCode, 0);
    const QByteArray expected = readFile(path("out.mp3"));
    QVERIFY(QFile::remove(path("out.mp3")));

    // The first exec only closes the three descriptors in the shell, and the second replaces the
    // shell with the program. open() returns the lowest free number, so files the program opens
    // could become 0, 1 or 2 and then receive whatever is written to standard output or error.
    const Run closed = runTool(
        "bash", QStringList{"-c", "exec 0<&- 1>&- 2>&-; exec \"$0\" \"$@\"", cmdPath} + arguments,
        m_dir.path());
    QCOMPARE(closed.exitCode, 0);
    const QByteArray joined = readFile(path("out.mp3"));
    QVERIFY2(joined.startsWith(start), joined.left(64).constData());
    // The size comes first because a failure then reports two numbers; the contents are compared
    // with QVERIFY, which does not print them.
    QCOMPARE(joined.size(), expected.size());
    QVERIFY(joined == expected);
    const Run probe = runTool("ffprobe", {"-v", "error", path("out.mp3")});
    QCOMPARE(probe.exitCode, 0);
    QCOMPARE(probe.err, QByteArray());
    QCOMPARE(leftovers(), QStringList());
}

// A join only reads its sources: none is opened for writing, which would wake the programs
// that watch it (a close-after-write), and a read-only source keeps its title chapter.
void TestInterpreterCommandLine::sourcesOnlyRead_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("chapters"); // titles, in order; empty: no chapters
    QTest::newRow("join") << "--mp3-header" << QStringList{};
    // The first title comes from the tag set with --tt. b.mp3 was encoded without a title, so its
    // chapter is named after the file without its extension.
    QTest::newRow("clean join") << "--mp3-clean" << QStringList{"Tone Title", "b"};
    QTest::newRow("seamless join") << "--mp3-seamless" << QStringList{"Tone Title", "b"};
}

void TestInterpreterCommandLine::sourcesOnlyRead()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, chapters);
    // Non-blocking, because the expected result is that there is nothing to read; a blocking read
    // would hang on success.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watcher >= 0);
    // IN_CLOSE_WRITE is sent when a descriptor opened for writing is closed, even if nothing was
    // written. IN_ATTRIB also reveals a source whose permissions were changed for a while to make
    // it writable.
    for (const char* source : {"titled.mp3", "b.mp3"})
        QVERIFY(::inotify_add_watch(watcher, QFile::encodeName(path(source)).constData(),
                                    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB) >= 0);

    const Run run = runTool(cmdPath, {mode, "-o", "out.mp3", "titled.mp3", "b.mp3"}, m_dir.path());
    // The events of a run are queued by the time it has ended.
    char events[4096];
    const ssize_t got = ::read(watcher, events, sizeof events);
    // Saved at once, since close() may change errno before it is compared.
    const int readError = errno;
    ::close(watcher);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // An empty queue makes read() return -1 with EAGAIN; any event returned instead means that a
    // source was touched.
    QVERIFY2(got < 0 && readError == EAGAIN, "a source was written to, or opened for writing");

    const Run probe =
        runTool("ffprobe", {"-v", "error", "-show_chapters", "-of", "json", path("out.mp3")});
    QCOMPARE(probe.exitCode, 0);
    QStringList titles;
    for (const QJsonValue chapter :
         QJsonDocument::fromJson(probe.out).object().value("chapters").toArray())
        titles << chapter.toObject().value("tags").toObject().value("title").toString();
    // A join without chapters gives an empty list here, since a missing or empty JSON array adds
    // no titles.
    QCOMPARE(titles, chapters);
    QCOMPARE(leftovers(), QStringList());
}

// At the process limit no thread can be started: what a join does on one of its own is then
// done on the calling thread, and the output is the one a run with threads makes. Root is not
// held to the limit, so as root the run is made as nobody.
void TestInterpreterCommandLine::withoutThreads_data()
{
    QTest::addColumn<QStringList>("arguments"); // writing out.mp3; the sources follow it
    // c48.mp3 is encoded at 48 kHz and its neighbours at 44.1 kHz, so it has to be converted
    // before it can follow them seamlessly.
    QTest::newRow("seamless join converting a file ahead")
        << QStringList{"--mp3-seamless", "-o", "out.mp3", "a.mp3", "c48.mp3", "b.mp3"};
    // A source of 4 MiB and more without a header frame has its frames counted beside the copy.
    QTest::newRow("header rewritten with a long source")
        << QStringList{"--mp3-header", "-o", "out.mp3", "a.mp3", "long.mp3"};
}

void TestInterpreterCommandLine::withoutThreads()
{
    QFETCH(QStringList, arguments);
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("a run held to the process limit needs setpriv as root");
#ifdef __SANITIZE_ADDRESS__
    // Run as another user, the sanitizers' runtime cannot write its reports into the build's
    // folder; the normal build runs this test.
    if (root)
        QSKIP("the sanitizers' reports cannot be written by the user the run is held to");
#endif
    // The two larger sources are made once and stay in the shared folder for the later row.
    if (!QFileInfo::exists(path("c48.mp3")))
        QVERIFY(makeMp3("c48.mp3", 330, {"--resample", "48"}));
    // 300 seconds at 160 kbit/s are about 6,000,000 bytes, above the 4 MiB (4194304 bytes) checked
    // below. The switch -t leaves out lame's header frame.
    if (!QFileInfo::exists(path("long.mp3")))
        QVERIFY(makeMp3("long.mp3", 770, {"-b", "160", "-t"}, 300));
    QVERIFY(QFileInfo(path("long.mp3")).size() >= 4 << 20);

    // A folder that nobody may write to, under /tmp: home folders are 0700.
    QTemporaryDir temp("/tmp/trackfuse-nproc-XXXXXX");
    QVERIFY(temp.isValid());
    // QTemporaryDir makes its folder for the owner alone; the other user must be able to create
    // the output and its working file in it.
    QVERIFY(::chmod(QFile::encodeName(temp.path()).constData(), 0777) == 0);
    // The sources are whatever follows out.mp3 in the arguments: in the first row that is index 3
    // onwards, a.mp3, c48.mp3 and b.mp3.
    for (const QString& source : arguments.mid(arguments.indexOf("out.mp3") + 1))
        QVERIFY(QFile::copy(path(source), temp.filePath(source)));
    const Run free = runTool(cmdPath, arguments, temp.path());
    QCOMPARE(free.exitCode, 0);
    const QByteArray expected = readFile(temp.filePath("out.mp3"));
    QVERIFY(QFile::remove(temp.filePath("out.mp3")));

    // The limit counts a user's threads as well as processes. exec turns the shell itself into the
    // program and so needs no new process, while a thread started later is refused. With && the
    // program does not run at all if the limit cannot be set.
    const QStringList limited =
        QStringList{"bash", "-c", "ulimit -u 1 && exec \"$0\" \"$@\"", cmdPath} + arguments;
    // setpriv changes the user before bash sets the limit, so that the limit applies to that user.
    // The supplementary groups are dropped too, or root's would remain.
    const Run run =
        root ? runTool("setpriv",
                       QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + limited,
                       temp.path())
             : runTool(limited.first(), limited.mid(1), temp.path());
    // Falling back to the calling thread is no failure, so nothing may be reported.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QByteArray joined = readFile(temp.filePath("out.mp3"));
    QCOMPARE(joined.size(), expected.size());
    QVERIFY(joined == expected);
    const Run probe = runTool("ffprobe", {"-v", "error", temp.filePath("out.mp3")});
    QCOMPARE(probe.exitCode, 0);
    QCOMPARE(probe.err, QByteArray());
}

// A seamless join of many files to convert holds what it made in one file, not one descriptor
// each until the end; a limit too low even for that is named as the cause.
void TestInterpreterCommandLine::manyConversions_data()
{
    QTest::addColumn<int>("openFiles"); // ulimit -n
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    // 300 converted files under a limit of 256: one open descriptor for each could not work.
    QTest::newRow("more files than the limit") << 256 << 0 << QByteArray();
    QTest::newRow("limit too low")
        << 8 << 1
        << QByteArray("too many files open at once for the open-file limit (8 open files)\n");
}

void TestInterpreterCommandLine::manyConversions()
{
    QFETCH(int, openFiles);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' runtime needs descriptors of its own; the normal build runs this row.
    if (openFiles < 16)
        QSKIP("a descriptor limit this low starves the sanitizers' runtime");
#endif
    if (!QFileInfo::exists(path("short48.mp3")))
        QVERIFY(makeMp3("short48.mp3", 330, {"--resample", "48"}, 0.3));
    const int converted = 300;
    // a.mp3 comes first and is at 44.1 kHz, so each 48 kHz copy after it has to be converted.
    QStringList arguments{"--mp3-seamless", "-o", "out.mp3", "a.mp3"};
    arguments << QStringList(converted, "short48.mp3");

    const Run run = runTool(
        "bash",
        QStringList{"-c", QString("ulimit -n %1 && exec \"$0\" \"$@\"").arg(openFiles), cmdPath} +
            arguments,
        m_dir.path());
    QCOMPARE(run.exitCode, exitCode);
    // Stands before the branch, so the run that hits the limit must also clean up after itself.
    QCOMPARE(leftovers(), QStringList());
    // However many conversions meet the limit, exactly one line may be printed; only its beginning
    // and its end are fixed.
    if (exitCode != 0) {
        // Which file meets the limit first depends on how many conversions run at once.
        QVERIFY2(run.err.startsWith("trackfuse-cmd: ") && run.err.endsWith(message) &&
                     run.err.count('\n') == 1,
                 run.err.constData());
        QVERIFY(!QFileInfo::exists(path("out.mp3")));
        return;
    }
    QCOMPARE(run.err, QByteArray());
    const Run probe =
        runTool("ffprobe", {"-v", "error", "-show_chapters", "-of", "json", path("out.mp3")});
    QCOMPARE(probe.exitCode, 0);
    QCOMPARE(probe.err, QByteArray());
    // One chapter for each source: a.mp3 and the 300 converted files make 301.
    QCOMPARE(QJsonDocument::fromJson(probe.out).object().value("chapters").toArray().size(),
             converted + 1);
}

// Help and version written where there is no room fail, and say why, as GNU programs do.
void TestInterpreterCommandLine::fullOutputIsTold_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("help") << "--help";
    QTest::newRow("version") << "--version";
}

void TestInterpreterCommandLine::fullOutputIsTold()
{
    QFETCH(QString, option);
    QProcess process;
    // On Linux each write to /dev/full fails with "no space left". Buffered output may meet that
    // error only when it is flushed, so the program has to check the flush before it picks its
    // exit code.
    process.setStandardOutputFile("/dev/full");
    process.start(cmdPath, {option});
    const Run run = finishedRun(process);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("trackfuse-cmd: write error: No space left on device"),
             run.err.constData());
}

// Creates a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(TestInterpreterCommandLine)
#include "tst_interpreter_cmdline.moc"
