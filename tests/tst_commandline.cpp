/*
 * Checks how the program treats its command line arguments, at three levels: direct calls into
 * CommandLine and CommandLineFiles, the built program run as a child process, and a frmmain window
 * handed the drop that asDrop() makes from the arguments. A function whose name ends in _data
 * fills a table, and the test of the same name runs once per row and fetches its columns. The
 * tests share one temporary folder, so they must leave its content as it is. Some of them change
 * the process's current folder and rely on cleanup() to go back.
 */
#include "app/CommandLine.h"
#include "app/CommandLineFiles.h"
#include "app/DisplayStartGuard.h"
#include "app/frmmain.h"
#include "engine/ListBox.h"
#include "engine/UnusableNames.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// QVERIFY2 leaves the function with a bare return when it fails, so this helper has to return
// void.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    // The content does not matter to the expectations below, which look at names and kinds of
    // file.
    file.write("ID3");
}

// A folder holding two files and everything else a command line can name.
struct Fixture
{
    // Has to be declared before path, whose initializer calls it. Its destructor removes the
    // folder with everything in it.
    QTemporaryDir dir;
    // Ends in a slash, so tests append a bare name to get a full path.
    QString path = dir.path() + QLatin1Char('/');

    Fixture()
    {
        touch(path + "a.mp3");
        touch(path + "b b.mp3");
        QDir(path).mkdir("sub");
        // The first argument is the target and the second the link's name. This target exists, so
        // the link counts as a regular file; gone.mp3 is never made, so the next link is broken.
        QFile::link(path + "a.mp3", path + "link.mp3");
        QFile::link(path + "gone.mp3", path + "broken.mp3");
        // A pipe has a file's name but no file's content, and opening one to read waits for a
        // writer.
        QVERIFY(::mkfifo(QFile::encodeName(path + "pipe.mp3").constData(), 0644) == 0);
    }
};

} // namespace

// Lets test tables hold a column of this enum. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CommandLine::Request)

class tst_commandline : public QObject
{
    Q_OBJECT

    Fixture m_Files;
    // The folder the process started in, kept so that cleanup() can return to it.
    QString m_StartFolder;

private Q_SLOTS:
    void initTestCase() { m_StartFolder = QDir::currentPath(); }
    // Runs after each test and each table row, also after a failed one. Without it, relative names
    // in a later test would be looked up in the folder an earlier one had switched to.
    void cleanup() { QDir::setCurrent(m_StartFolder); }

    // Each row: the arguments (names in the fixture folder) and the entries they give.
    void regularFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("two files, in the order given")
            << QStringList{"b b.mp3", "a.mp3"} << QStringList{"b b.mp3", "a.mp3"};
        // Naming a file twice is a valid request: duplicates are neither merged nor reported.
        QTest::newRow("a file twice")
            << QStringList{"a.mp3", "a.mp3"} << QStringList{"a.mp3", "a.mp3"};
        QTest::newRow("folder left out")
            << QStringList{"a.mp3", "sub", "b b.mp3"} << QStringList{"a.mp3", "b b.mp3"};
        QTest::newRow("missing file left out")
            << QStringList{"none.mp3", "a.mp3"} << QStringList{"a.mp3"};
        QTest::newRow("pipe left out") << QStringList{"pipe.mp3"} << QStringList{};
        // The entry keeps the link's own name; it is not replaced by the target a.mp3.
        QTest::newRow("link to a file kept") << QStringList{"link.mp3"} << QStringList{"link.mp3"};
        QTest::newRow("broken link left out") << QStringList{"broken.mp3"} << QStringList{};
    }
    // Whole lists are compared, so order and repeats count as well as which names are kept.
    void regularFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, kept);
        QStringList absolute;
        for (const QString& name : arguments)
            absolute << m_Files.path + name;
        QStringList expected;
        for (const QString& name : kept)
            expected << m_Files.path + name;
        QCOMPARE(CommandLineFiles::regularFiles(absolute), expected);
    }

    // Every argument left out is named once, with the reason.
    void leftOutArgumentsAreNamed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // A value streamed into a row must have exactly its column's type, hence qsizetype(10) in
        // the rows and not a plain 10.
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QStringList>("leftOut");
        QTest::newRow("all kept") << QStringList{"a.mp3", "link.mp3"} << qsizetype(10)
                                  << QStringList{};
        QTest::newRow("missing") << QStringList{"none.mp3", "a.mp3"} << qsizetype(10)
                                 << QStringList{"none.mp3: no such file"};
        QTest::newRow("broken link") << QStringList{"broken.mp3"} << qsizetype(10)
                                     << QStringList{"broken.mp3: no such file (a broken link)"};
        QTest::newRow("folder") << QStringList{"sub"} << qsizetype(10)
                                << QStringList{"sub: is a folder, not a file"};
        QTest::newRow("pipe") << QStringList{"pipe.mp3"} << qsizetype(10)
                              << QStringList{"pipe.mp3: not a regular file"};
        // With a limit of 2 the first two arguments fill the list and the third is left out,
        // although the same file was already taken as the first.
        QTest::newRow("past the limit")
            << QStringList{"a.mp3", "b b.mp3", "a.mp3"} << qsizetype(2)
            << QStringList{"a.mp3: left out: one start lists at most 2 files"};
    }
    void leftOutArgumentsAreNamed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(qsizetype, limit);
        QFETCH(QStringList, leftOut);
        // The arguments stay relative here, so the messages can be checked to repeat each name as
        // it was typed.
        QVERIFY(QDir::setCurrent(m_Files.path));
        const CommandLineFiles::Sorted sorted = CommandLineFiles::sort(arguments, limit);
        QCOMPARE(sorted.leftOut, leftOut);
        // No argument may vanish silently: each is either a file or left out. For the limit row
        // that is 2 + 1 = 3.
        QCOMPARE(sorted.files.size() + leftOut.size(), arguments.size());
    }

    // What the command line asks for, read before any window exists.
    void requests_data()
    {
        using R = CommandLine::Request;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<R>("request");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("nothing") << QStringList{} << R::Window << QStringList{};
        QTest::newRow("files") << QStringList{"a.mp3", "b b.mp3"} << R::Window
                               << QStringList{"a.mp3", "b b.mp3"};
        QTest::newRow("--help") << QStringList{"--help"} << R::Help << QStringList{};
        // A request for help does not stop the names from being collected: a.mp3 is still
        // returned.
        QTest::newRow("-h among files")
            << QStringList{"a.mp3", "-h"} << R::Help << QStringList{"a.mp3"};
        QTest::newRow("--version") << QStringList{"--version"} << R::Version << QStringList{};
        QTest::newRow("-v") << QStringList{"-v"} << R::Version << QStringList{};
        // Options that belong to Qt must not be reported as wrong. Their values look like file
        // names in this raw list, so "offscreen" is expected among the files.
        QTest::newRow("Qt's own option first") << QStringList{"-platform", "offscreen", "--help"}
                                               << R::Help << QStringList{"offscreen"};
        QTest::newRow("Qt's own option with files") << QStringList{"-style", "fusion", "a.mp3"}
                                                    << R::Window << QStringList{"fusion", "a.mp3"};
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate", "a.mp3"} << R::Wrong << QStringList{"a.mp3"};
        // "-hv" is one unknown word, not "-h" followed by "-v".
        QTest::newRow("letters are not split") << QStringList{"-hv"} << R::Wrong << QStringList{};
        // Everything after "--" is a name even if it begins with a dash, and "--" itself is not
        // returned.
        QTest::newRow("names after --") << QStringList{"--", "--help", "-v.mp3"} << R::Window
                                        << QStringList{"--help", "-v.mp3"};
    }
    void requests()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Request, request);
        QFETCH(QStringList, files);
        // Both functions take the full argument list with the program's name in front, which must
        // not come back as a file.
        const QStringList argv = QStringList{"trackfuse"} + arguments;
        QString error;
        QCOMPARE(CommandLine::read(argv, &error), request);
        // Checks both directions at once: a wrong request must come with an error text, and the
        // others must leave it empty.
        QCOMPARE(error.isEmpty(), request != CommandLine::Request::Wrong);
        // Files are read once QApplication has taken Qt's options away; "-style fusion" stays
        // here only because this list never went through it.
        QCOMPARE(CommandLine::files(argv), files);
    }

    void helpNamesEveryOption()
    {
        const QString help = CommandLine::helpText();
        QVERIFY(help.startsWith("Usage: trackfuse [options] [FILE...]\n"));
        // These are literal pieces of the help, spaces included, so a change to its column layout
        // can fail here too.
        for (const char* option : {"-h, --help", "-v, --version", "Exit status:", "  2  "})
            QVERIFY2(help.contains(option), option);
        QCOMPARE(CommandLine::versionText(), QString("trackfuse %1\n").arg(TRACKFUSE_VERSION));
    }

    // The real program, with no display at all: the answers come on the right stream with the
    // right status, and no window system is asked for.
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("display"); // DISPLAY's value; empty: not set
        // The expected output comes from the same functions the program is to print from, so these
        // rows check the stream and the status; helpNamesEveryOption() checks the wording.
        const QString help = CommandLine::helpText();
        const QString version = CommandLine::versionText();
        QTest::newRow("--help") << QStringList{"--help"} << 0 << help << QString() << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << help << QString() << QString();
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << version << QString() << QString();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString() << QString();
        QTest::newRow("--help with a file")
            << QStringList{"x.mp3", "--help"} << 0 << help << QString() << QString();
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << CommandLine::kExitUsage << QString()
            << QString("trackfuse: unrecognized option '--bogus'\n"
                       "Try 'trackfuse --help' for more information.\n")
            << QString();
        // The message has to quote the whole argument, with its single dash and its "=1".
        QTest::newRow("unknown option as typed")
            << QStringList{"x.mp3", "-bogus=1"} << CommandLine::kExitUsage << QString()
            << QString("trackfuse: unrecognized option '-bogus=1'\n"
                       "Try 'trackfuse --help' for more information.\n")
            << QString();
        // No display: one line and a status of its own, not Qt's abort.
        QTest::newRow("a file, no display")
            << QStringList{"x.mp3"} << CommandLine::kExitNoDisplay << QString()
            << QString("trackfuse: cannot connect to a display (DISPLAY is not set, "
                       "WAYLAND_DISPLAY is not set); trackfuse-cmd joins files without one\n")
            << QString();
        // No arguments means a window is wanted, so the display is tried. The message must show
        // the DISPLAY value that failed.
        QTest::newRow("a display that is not there")
            << QStringList{} << CommandLine::kExitNoDisplay << QString()
            << QString("trackfuse: cannot connect to a display (DISPLAY is ':9973', "
                       "WAYLAND_DISPLAY is not set); trackfuse-cmd joins files without one\n")
            << QString(":9973");
    }
    void answersWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QString, display);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The rest of the environment stays, since the program may need it to start. These three
        // would each change the outcome: the first two can lead to a real display, and the third
        // can choose a platform such as offscreen that needs none.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        // Set only after the removal above, so the child sees the row's value and not the one
        // inherited from the session.
        if (!display.isEmpty())
            environment.insert("DISPLAY", display);
        program.setProcessEnvironment(environment);
        program.start(TRACKFUSE_PATH, arguments);
        QVERIFY(program.waitForFinished(60000));
        // An exit code means something only after a normal exit, so a crash or abort has to fail
        // here first.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // The whole stream is compared, so one extra line, even a note from Qt, fails the row.
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), err);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), out);
        QCOMPARE(program.exitCode(), status);
    }

    // The real program with a file argument that cannot be listed: one line naming it, and
    // the window starts.
    void leftOutFileIsNamedOnStandardError()
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window start on a machine without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        // The child looks up its relative arguments in this folder, and its messages repeat them
        // as given.
        program.setWorkingDirectory(m_Files.path);
        program.start(TRACKFUSE_PATH, {"a.mp3", "none.mp3", "sub"});
        QVERIFY(program.waitForStarted(60000));
        // Qt may add its own notes; ours are the lines that begin with the program's name.
        QByteArray err;
        // Each read empties the process's buffer, and a line can arrive in pieces. So all output
        // is gathered in err and split afresh on every call.
        const auto ours = [&] {
            err += program.readAllStandardError();
            QByteArrayList lines = err.split('\n');
            lines.removeIf([](const QByteArray& line) { return !line.startsWith("trackfuse: "); });
            return lines;
        };
        // Calls the lambda again and again, with events processed in between, until both lines are
        // there or a minute has passed.
        QTRY_VERIFY_WITH_TIMEOUT(ours().size() >= 2, 60000);
        // The left out files must not end the program: it still has a.mp3 to list.
        QCOMPARE(program.state(), QProcess::Running);
        // The window would stay open for good, so the process is killed and its exit status is not
        // checked.
        program.kill();
        program.waitForFinished(60000);
        // Reads once more after the end, so a late third line, such as one about a.mp3, would show
        // up as a difference.
        QCOMPARE(ours(), (QByteArrayList{"trackfuse: none.mp3: no such file",
                                         "trackfuse: sub: is a folder, not a file"}));
    }

    // Names whose bytes are not UTF-8: never an entry; counted and shown with \xHH bytes.
    void unusableNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("a b.mp3") << true << "a b.mp3";
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5") << true
                               << QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5");
        // In UTF-8 the byte E9 opens a sequence of three, but a plain "." follows it, so that byte
        // alone is invalid.
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.mp3") << false << "caf\\xE9.mp3";
        // C0 AF would decode to 2F, the slash, written in two bytes where one is enough. UTF-8
        // forbids such forms.
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << false << "a\\xC0\\xAF";
        // ED A0 80 would decode to U+D800, half of a surrogate pair, which is no character of its
        // own.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false << "\\xED\\xA0\\x80";
        // C3 A9 is a complete character and is shown as such; E2 82 lacks its third byte. Only the
        // bytes that cannot be decoded are escaped.
        QTest::newRow("cut short") << QByteArray("\xc3\xa9\xe2\x82") << false
                                   << QString::fromUtf8("\xc3\xa9") + "\\xE2\\x82";
    }
    void unusableNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, usable);
        QFETCH(QString, shown);
        QCOMPARE(engine::UnusableNames::usable(name), usable);
        QCOMPARE(engine::UnusableNames::shown(name), shown);
    }

    // The window's one message for the arguments left out: each with why, then the names that
    // cannot be used, counted.
    void leftOutMessage()
    {
        QVERIFY(QDir::setCurrent(m_Files.path));
        // With nothing left out the message is empty, so there is nothing to show.
        QCOMPARE(CommandLineFiles::leftOutMessage(CommandLineFiles::sort(QByteArrayList{"a.mp3"})),
                 QString());
        // Given as bytes, since a QString could not carry the invalid names unchanged. The six
        // arguments go three ways: one file, two unusable names and three left out with a reason.
        const CommandLineFiles::Sorted sorted = CommandLineFiles::sort(
            QByteArrayList{"a.mp3", "caf\xe9.mp3", "sub", "pipe.mp3", "none.mp3", "\xff"});
        QCOMPARE(sorted.files, QStringList{m_Files.path + "a.mp3"});
        QCOMPARE(sorted.unusable, (QByteArrayList{"caf\xe9.mp3", "\xff"}));
        QCOMPARE(CommandLineFiles::leftOutMessage(sorted),
                 QString("Not added to the list:\n"
                         "sub: is a folder, not a file\n"
                         "pipe.mp3: not a regular file\n"
                         "none.mp3: no such file\n\n"
                         "Skipped 2 files, since their names are not valid UTF-8 and cannot be "
                         "used:\ncaf\\xE9.mp3\n\\xFF"));
        // Only the first ten names are spelled out: of 12, ten are listed and the last line counts
        // the other 2.
        QByteArrayList many(12, "\xfe");
        QVERIFY(engine::UnusableNames::message(many).endsWith("\\xFE\nand 2 more"));
        QVERIFY(
            engine::UnusableNames::message({"\xfe"}).startsWith("Skipped one file, since its "));
    }

    void relativeNamesAreTakenFromTheCurrentFolder()
    {
        // The current folder is sub, so "../a.mp3" leads back up to the fixture's a.mp3.
        QVERIFY(QDir::setCurrent(m_Files.path + "sub"));
        // The entry comes back absolute and without the "..". The empty name and "-x", which is no
        // file there, give no entry.
        QCOMPARE(CommandLineFiles::regularFiles({"../a.mp3", "", "-x"}),
                 QStringList{QDir::cleanPath(m_Files.path + "a.mp3")});
    }

    void noFilesMeansNoDrop_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("only a folder and a missing file")
            << QStringList{m_Files.path + "sub", m_Files.path + "none.mp3"};
    }
    void noFilesMeansNoDrop()
    {
        QFETCH(QStringList, arguments);
        // When no argument survives the sorting the result is null, so a caller has to test it
        // before using the drop.
        QVERIFY(!CommandLineFiles::asDrop(arguments));
    }

    void filesJoinTheListAfterItsEntries()
    {
        frmmain window;
        window.lstFiles->AddItems({"/old/1.mp3", "/old/2.mp3"});
        // A selection is set so that the test can see whether adding entries moves it.
        window.lstFiles->setListIndex(0);
        const auto drop = CommandLineFiles::asDrop(
            {m_Files.path + "b b.mp3", m_Files.path + "sub", m_Files.path + "a.mp3"});
        QVERIFY(drop);
        // The handler gets a bare pointer while drop keeps owning the data.
        window.lstFiles_OLEDragDrop(drop.get());
        QCOMPARE(window.lstFiles->entries(),
                 (QStringList{"/old/1.mp3", "/old/2.mp3", m_Files.path + "b b.mp3",
                              m_Files.path + "a.mp3"}));
        QCOMPARE(window.lstFiles->ListIndex(), 0);
        // Two old entries and two new ones; the folder between the files is not counted.
        QCOMPARE(window.Label1->text(), QString("Files: 4"));
    }

    // The drop's limits hold: one drop reads at most 10,000 paths, the list holds 32,767.
    void limits_data()
    {
        QTest::addColumn<int>("prefilled");
        QTest::addColumn<int>("named");
        QTest::addColumn<int>("taken");
        // Three names too many: 10,003 are given and 10,000 taken.
        QTest::newRow("more than one drop reads")
            << 0 << frmmain::kMaxDropPaths + 3 << frmmain::kMaxDropPaths;
        // Here the list is the tighter limit: 32,765 entries leave room for 2 of the 5 names.
        QTest::newRow("list limit first") << engine::ListBox::kMaxEntries - 2 << 5 << 2;
    }
    void limits()
    {
        QFETCH(int, prefilled);
        QFETCH(int, named);
        QFETCH(int, taken);
        QStringList arguments;
        // One real file is enough for any number of arguments, because repeats are kept.
        for (int i = 0; i < named; ++i)
            arguments << m_Files.path + "a.mp3";
        frmmain window;
        QStringList old;
        for (int i = 0; i < prefilled; ++i)
            old << QString("/old/%1").arg(i);
        window.lstFiles->AddItems(old);
        // The temporary that owns the drop lives until the end of this statement, so the pointer
        // stays valid throughout the call. Both rows name at least one real file, so it is not
        // null.
        window.lstFiles_OLEDragDrop(CommandLineFiles::asDrop(arguments).get());
        QCOMPARE(window.lstFiles->ListCount(), prefilled + taken);
        // The names that fit are the first ones, in order; a limit cuts off the end.
        QCOMPARE(window.lstFiles->entries().mid(prefilled), arguments.mid(0, taken));
        QCOMPARE(window.Label1->text(), QString("Files: %1").arg(prefilled + taken));
    }
};

// The tests build a frmmain, so a full QApplication has to exist before they run. This program
// therefore needs a usable Qt platform itself, even for the tests that open no window.
QTEST_MAIN(tst_commandline)
#include "tst_commandline.moc"
