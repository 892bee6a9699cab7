/*
 * Runs the main window's merge from a list of entries to the joined output file, and checks the
 * script, the output bytes, the messages and the dialogs along the way. The tests share one
 * temporary folder plus an error list, a dialog counter and a canned answer, which the sink and
 * answerer installed once in initTestCase fill or read. A test sets up a window, sets the answer
 * and then calls Command1_Click or Generate. Script writing and the interpreter go on after those
 * calls return, so finished results are awaited with the QTRY macros, while refusals can be
 * checked at once.
 */
#include "app/frmmain.h"
#include "controls/band/MergeBand.h"
#include "engine/ListBox.h"
#include "engine/MessageBox.h"
#include "engine/Process.h"
#include "merge/ScriptFile.h"
#include "merge/ScriptWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using engine::CommonDialog;

namespace {

// A file that cannot be opened reads as empty, so a test can poll an output that does not exist
// yet until the expected bytes appear.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces any earlier content and succeeds only if all the bytes were taken. The file is closed
// on return, so the window's code can open it straight away.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Drives the main window's Merge and Generate through the dialog seam. The window's merge is
// pointed at a temporary program folder and at the real interpreter.
class tst_Merge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    QStringList m_Errors;
    // Counts each dialog that asks for an answer, including those the answerer turns down.
    int m_DialogsShown = 0;
    QString m_Answer;

    // The name must be relative, since QTemporaryDir gives an empty string for an absolute one. It
    // is not normalised: "sub/../a.mp3" reaches the window spelt just so, which refusals() depends
    // on.
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    QString programFolder() const { return path("program"); }
    QString script() const { return path("program/Trackfuse.bat"); }

    // Must run before the click, because it redirects the script folder and the interpreter.
    // installedProgramWritesOnlyIntoTheDataFolder does without it, as that test needs
    // programFolder left empty.
    void prepare(frmmain& window, const QStringList& entries)
    {
        window.Merger.programFolder = programFolder();
        window.Merger.interpreterPath = TRACKFUSE_CMD_PATH;
        window.lstFiles->AddItems(entries);
        window.UpdateCount();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Makes QStandardPaths return test locations, so files written there stay apart from the
        // user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_Dir.isValid());
        engine::setErrorSink([this](const QString& text) { m_Errors << text; });
        CommonDialog::setAnswerer([this](const CommonDialog& dialog, CommonDialog::Mode mode) {
            ++m_DialogsShown;
            // A dialog with another title, mode or filter gets a null string, the same as a
            // cancelled one. Changing the dialog's wording therefore makes the merges here stop
            // without output.
            if (dialog.DialogTitle != "Output Path" || mode != CommonDialog::Mode::Save ||
                dialog.Filter != "Mp3 File(*.mp3)|*.mp3")
                return QString();
            return m_Answer;
        });
    }

    // Runs before each test and each data row. Only the program folder is emptied; inputs and
    // outputs elsewhere in the temporary folder survive, so a test that needs an output to be
    // absent removes it itself.
    void init()
    {
        m_Errors.clear();
        m_DialogsShown = 0;
        m_Answer.clear();
        QDir(programFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(programFolder()));
    }

    void emptyListOpensNoDialog()
    {
        frmmain window;
        prepare(window, {});
        // A usable answer is supplied so that a dialog opened by mistake would lead to a script
        // and be noticed, rather than look like a cancel.
        m_Answer = path("out.mp3");
        window.Command1_Click();
        window.Generate();
        QCOMPARE(m_DialogsShown, 0);
        QVERIFY(!QFile::exists(script()));
        QVERIFY(m_Errors.isEmpty());
    }

    void cancelWritesNothing()
    {
        // No answer is set, so the dialog is cancelled. The script planted here would reveal both
        // an overwrite and a deletion.
        QVERIFY(writeFile(script(), "earlier script"));
        frmmain window;
        prepare(window, {path("a.mp3")});
        window.Command1_Click();
        QCOMPARE(m_DialogsShown, 1);
        QCOMPARE(readAll(script()), QByteArray("earlier script"));
        QVERIFY(m_Errors.isEmpty());
    }

    // The whole merge as the user runs it: the interpreter really runs, and the output is the
    // inputs' bytes in list order. The list and label are left as they were.
    void mergeJoinsTheFilesInListOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("output");
        QTest::newRow("one file") << QStringList{"only.mp3"} << "out one.mp3";
        // Out of alphabetical order and with a repeat, so sorting the list or dropping duplicates
        // would change the output. The brackets and ampersand are special characters to a batch
        // interpreter.
        QTest::newRow("three files, one twice")
            << QStringList{"b.mp3", "a (1) & c.mp3", "b.mp3"} << "out.mp3";
        // Percent signs mark variables in a batch script, and PATH is normally set, so an
        // unescaped name would be altered when the script runs.
        QTest::newRow("percent and non-ASCII names")
            << QStringList{"100%.mp3", QString::fromUtf8("Jóga %PATH%.mp3")} << "50% mix";
    }
    void mergeJoinsTheFilesInListOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, output);
        QStringList entries;
        QByteArray expected;
        for (const QString& name : names) {
            // Content derived from the name shows which input landed where. For "b.mp3" it is 5 ×
            // 1000 + 1 = 5001 bytes; the row with three entries expects 5001 + 13001 + 5001 =
            // 23003.
            const QByteArray bytes = name.toUtf8().repeated(1000) + QByteArray(1, '\0');
            QVERIFY(writeFile(path(name), bytes));
            entries << path(name);
            expected += bytes;
        }
        const QString out = path(output);
        QFile::remove(out);
        frmmain window;
        prepare(window, entries);
        m_Answer = out;
        window.Command1_Click();
        // Refusals are reported during the click, so checking here fails at once with the message
        // instead of after a 20 second wait.
        QVERIFY2(m_Errors.isEmpty(), qPrintable(m_Errors.join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 20000);
        // The output can exist before it is complete, so its content is polled separately from its
        // existence.
        QTRY_COMPARE_WITH_TIMEOUT(readAll(out), expected, 20000);
        QVERIFY2(m_Errors.isEmpty(), qPrintable(m_Errors.join('\n')));
        QVERIFY(QFile::exists(script()));
        QCOMPARE(window.lstFiles->entries(), entries);
        QCOMPARE(window.Label1->text(), QString("Files: %1").arg(entries.size()));
    }

    // Each refusal shows one message and leaves the earlier script and the output alone.
    void refusals_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("message");
        // This entry is never created on disk: the name alone is enough for a refusal.
        QTest::newRow("quote in an entry") << "say \"hi\".mp3"
                                           << "out.mp3"
                                           << "quotation mark";
        QTest::newRow("line feed in the output") << "a.mp3"
                                                 << "o\nut.mp3"
                                                 << "quotation mark";
        QTest::newRow("output is the entry") << "a.mp3"
                                             << "a.mp3"
                                             << "also entry 1";
        QTest::newRow("output is the entry, spelt differently") << "a.mp3"
                                                                << "sub/../a.mp3"
                                                                << "also entry 1";
        // The names differ but lead to the same file, so comparing paths as text would miss it.
        QTest::newRow("output is a link to the entry") << "a.mp3"
                                                       << "link.mp3"
                                                       << "also entry 1";
        // Neither path exists, so a check that only resolves existing files would find no match
        // here.
        QTest::newRow("output does not exist yet but names the entry") << "missing.mp3"
                                                                       << "./missing.mp3"
                                                                       << "also entry 1";
    }
    void refusals()
    {
        QFETCH(QString, entry);
        QFETCH(QString, output);
        QFETCH(QString, message);
        QVERIFY(writeFile(path("a.mp3"), "AAAA"));
        QDir().mkpath(path("sub"));
        // QFile::link does not replace an existing file, so the link made for the previous row has
        // to go first.
        QFile::remove(path("link.mp3"));
        QVERIFY(QFile::link(path("a.mp3"), path("link.mp3")));
        QVERIFY(writeFile(script(), "earlier script"));
        frmmain window;
        prepare(window, {path(entry)});
        m_Answer = path(output);
        window.Command1_Click();
        QCOMPARE(m_Errors.size(), 1);
        QVERIFY2(m_Errors.first().contains(message), qPrintable(m_Errors.first()));
        QCOMPARE(readAll(script()), QByteArray("earlier script"));
        QCOMPARE(readAll(path("a.mp3")), QByteArray("AAAA"));
        // Besides the content check, this shows that a refusal leaves no extra file next to the
        // script.
        QCOMPARE(QDir(programFolder()).entryList(QDir::Files), QStringList{"Trackfuse.bat"});
    }

    void interpreterThatCannotStartIsReported()
    {
        QVERIFY(writeFile(path("a.mp3"), "A"));
        frmmain window;
        prepare(window, {path("a.mp3")});
        window.Merger.interpreterPath = path("no-such-interpreter");
        QFile::remove(path("out.mp3"));
        m_Answer = path("out.mp3");
        window.Command1_Click();
        // The failed start is reported after the click has returned, hence the wait, unlike in
        // refusals().
        QTRY_COMPARE_WITH_TIMEOUT(m_Errors.size(), 1, 20000);
        QVERIFY(m_Errors.first().contains("could not be started"));
        QVERIFY(m_Errors.first().contains("No output file was made"));
    }

    // A program folder that cannot be written (an installed program) falls back to the user's
    // data folder for Trackfuse.
    void unwritableProgramFolderFallsBackToTheDataFolder()
    {
        QVERIFY(writeFile(path("a.mp3"), "A"));
        frmmain window;
        prepare(window, {path("a.mp3")});
        // A path below a regular file cannot be created whatever the user's rights, so the failure
        // does not depend on folder permissions.
        window.Merger.programFolder = path("a.mp3/not-a-folder");
        m_Answer = path("fallback.mp3");
        window.Command1_Click();
        const QString fallback = merge::MergeRunner::dataFolder() + "/Trackfuse.bat";
        QTRY_COMPARE_WITH_TIMEOUT(readAll(path("fallback.mp3")), QByteArray("A"), 20000);
        QVERIFY2(m_Errors.isEmpty(), qPrintable(m_Errors.join('\n')));
        QVERIFY(readAll(fallback).contains("fallback.mp3"));
        // The data folder lies outside the folder that init() empties, so the script is removed
        // here to keep it from later tests.
        QFile::remove(fallback);
    }

    // The program's own folder is used only in a build tree, which CMake's cache marks.
    void buildTreeIsRecognised_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("buildTree");
        QTest::newRow("CMake's cache") << "CMakeCache.txt" << true;
        QTest::newRow("no cache") << "" << false;
        QTest::newRow("a folder named like the cache") << "CMakeCache.txt/" << false;
        QTest::newRow("another file") << "CMakeLists.txt" << false;
    }
    void buildTreeIsRecognised()
    {
        QFETCH(QString, marker);
        QFETCH(bool, buildTree);
        QTemporaryDir folder;
        // A trailing slash asks for a folder, any other non-empty marker for a file, and an empty
        // one for nothing.
        if (marker.endsWith('/'))
            QVERIFY(QDir(folder.path()).mkpath(marker));
        else if (!marker.isEmpty())
            QVERIFY(writeFile(folder.filePath(marker), "# cache\n"));
        QCOMPARE(engine::IsBuildTree(folder.path()), buildTree);
        QVERIFY(!engine::IsBuildTree(QString()));
    }

    // This test runs outside the build tree's top, as an installed program does: Merge offers
    // only the data folder, even where the program's own folder can be written.
    void installedProgramWritesOnlyIntoTheDataFolder()
    {
        QVERIFY(!engine::IsBuildTree(engine::ProgramFolder()));
        // Without this, the missing script checked at the end could be due to a folder that
        // refuses writes rather than to the choice of the data folder.
        QVERIFY(QFileInfo(engine::ProgramFolder()).isWritable());
        QVERIFY(writeFile(path("a.mp3"), "A"));
        QVERIFY(writeFile(path("b.mp3"), "B"));
        frmmain window;
        QVERIFY(window.Merger.programFolder.isEmpty());
        window.Merger.interpreterPath = TRACKFUSE_CMD_PATH;
        window.lstFiles->AddItems({path("a.mp3"), path("b.mp3")});
        window.UpdateCount();
        QFile::remove(path("installed.mp3"));
        m_Answer = path("installed.mp3");
        window.Command1_Click();
        QTRY_COMPARE_WITH_TIMEOUT(readAll(path("installed.mp3")), QByteArray("AB"), 20000);
        QVERIFY2(m_Errors.isEmpty(), qPrintable(m_Errors.join('\n')));
        const QString inData = merge::MergeRunner::dataFolder() + "/Trackfuse.bat";
        QVERIFY(readAll(inData).contains("installed.mp3"));
        QVERIFY(!QFile::exists(engine::ProgramFolder() + "/Trackfuse.bat"));
        QFile::remove(inData);
    }

    void scriptThatCannotBeWrittenAnywhereIsReported()
    {
        frmmain window;
        prepare(window, {path("a.mp3")});
        m_Answer = path("a.mp3/out.mp3"); // its folder is a file
        // Generate writes beside the output, so the writable program folder set by prepare() does
        // not rescue it.
        window.Generate();
        QTRY_COMPARE_WITH_TIMEOUT(m_Errors.size(), 1, 20000);
        QVERIFY(m_Errors.first().contains("could not be written"));
    }

    // The script is written away from the window: while a slow disk holds the write, the
    // window goes on, shows what it is doing and takes no second merge; once the write is
    // done the merge runs.
    void windowStaysLiveWhileTheScriptIsWritten()
    {
        QVERIFY(writeFile(path("a.mp3"), "A"));
        QVERIFY(writeFile(path("b.mp3"), "B"));
        const QString out = path("slow.mp3");
        QFile::remove(out);
        // The writer signals entered when it starts and then blocks on release. Both are declared
        // before the window, so they outlive the writer that the window waits for on destruction.
        QSemaphore entered, release;
        merge::ScriptWriter::setWriteFunction([&](const QString& to, const QByteArray& bytes) {
            entered.release();
            release.acquire();
            return merge::writeFileAtomically(to, bytes);
        });
        frmmain window;
        // Before the window goes, which waits for its writer.
        auto restore = qScopeGuard([&] {
            // If a check fails while the writer is blocked, these permits let it finish; otherwise
            // the window's destructor would wait for ever.
            release.release(100);
            merge::ScriptWriter::setWriteFunction({});
        });
        prepare(window, {path("a.mp3"), path("b.mp3")});
        m_Answer = out;
        window.Command1_Click();
        QVERIFY(entered.tryAcquire(1, 20000));
        QVERIFY(window.Merger.isWritingScript());
        QCOMPARE(window.MergeBand1->Text(), QString("Writing the merge script…"));
        // Both calls must return before opening a dialog, so the count below stays at the one from
        // the first click.
        window.Command1_Click();
        window.Generate();
        QCOMPARE(m_DialogsShown, 1);
        QVERIFY(!QFile::exists(script()));
        release.release();
        QTRY_COMPARE_WITH_TIMEOUT(readAll(out), QByteArray("AB"), 20000);
        QVERIFY2(m_Errors.isEmpty(), qPrintable(m_Errors.join('\n')));
    }

    // Generate writes beside the output, in the folder part of its name, even when the output's
    // bare name also occurs earlier in the path; it starts nothing.
    void generateWritesBesideTheOutput_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "gen"
                               << "out.mp3";
        // The output ends in "m/mix/m/m". Cutting the title at its first occurrence, or removing
        // every "m", would give a wrong folder; only the last part may be dropped.
        QTest::newRow("title occurs in the folder name") << "m/mix/m"
                                                         << "m";
    }
    void generateWritesBesideTheOutput()
    {
        QFETCH(QString, folder);
        QFETCH(QString, title);
        QVERIFY(QDir().mkpath(path(folder)));
        QVERIFY(writeFile(path("a.mp3"), "A"));
        QVERIFY(writeFile(path("b.mp3"), "B"));
        const QString output = path(folder) + "/" + title;
        frmmain window;
        prepare(window, {path("a.mp3"), path("b.mp3")});
        m_Answer = output;
        window.Generate();
        QTRY_VERIFY_WITH_TIMEOUT(!window.Merger.isWritingScript(), 20000);
        QVERIFY2(m_Errors.isEmpty(), qPrintable(m_Errors.join('\n')));
        const QByteArray text = readAll(path(folder) + "/Trackfuse.bat");
        // Pins the number of CR LF line ends for two entries, so adding a line to the script means
        // changing this count.
        QCOMPARE(text.count("\r\n"), 7);
        QVERIFY(text.contains("\"" + QFile::encodeName(output) + "\""));
        QVERIFY(!QFile::exists(script()));
        // Gives an interpreter started by mistake time to make the output before its absence is
        // checked.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(output)); // nothing was run
    }
};

QTEST_MAIN(tst_Merge)
#include "tst_merge.moc"
