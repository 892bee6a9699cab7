// The whole merge path, builder to real interpreter, under hostile and extreme names and a full
// list: every case either joins exactly the listed bytes into the output and touches nothing
// else, or is refused before anything is written.
#include "merge/MergeScript.h"

#include <QtTest>

#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Builds merge scripts from lists of awkward file names, runs them in the interpreter at cmdPath
// as a child process, and checks both the joined bytes and the names left in the work folder. Each
// test makes its own temporary folder, writes its inputs, takes a snapshot with tree(), and only
// then calls the builder, so the later comparison catches whatever either step adds or removes.
// Names are kept as raw bytes and decoded only where Qt or the builder wants a QString. The
// refusal test ends at the builder and starts no process.
const QString cmdPath = QStringLiteral(TRACKFUSE_CMD_PATH);

// Inputs hold NUL, CR LF and Ctrl-Z, which a text-mode copy would mangle.
QByteArray content(const QByteArray& name)
{
    // The explicit length of 6 is needed because the literal begins with NUL; without it the
    // QByteArray would end there and add nothing.
    return name + QByteArray("\0\r\n\x1a\xff-", 6);
}

// Uses the system calls directly so that a name which is not valid UTF-8 reaches the file system
// byte for byte. An existing file is truncated, and a short write counts as failure.
bool writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    // close() stands first in the condition so that the descriptor is released even when the write
    // failed.
    return ::close(fd) == 0 && ok;
}

// A file that cannot be opened gives the marker text, so a failed comparison tells a missing
// output from an empty one.
QByteArray readBytes(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

// Every file and folder under `dir`, hidden ones included, by raw name.
QSet<QByteArray> tree(const QByteArray& dir)
{
    // The entries are full paths, since next() puts the folder in front. That is why a cleaned
    // absolute output path can be looked up and removed from the set.
    QSet<QByteArray> names;
    QDirIterator it(QFile::decodeName(dir),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.insert(QFile::encodeName(it.next()));
    return names;
}

// The exit code stays -1 and the error text empty when the script cannot be written or the process
// does not start, runs out of time or crashes, so a check for 0 fails in those cases too.
struct Run
{
    int exitCode = -1;
    QByteArray err;
};

// Writes the script in its own folder, away from the watched one, and runs the interpreter in
// `workDir` with an environment that would inject a command if any percent sign were expanded.
Run runInterpreter(const QByteArray& script, const QString& workDir)
{
    // Declared before the process, so it is destroyed after it: the script's folder outlives the
    // interpreter on every way out.
    QTemporaryDir program;
    if (!program.isValid() ||
        !writeBytes(QFile::encodeName(program.filePath("Trackfuse.bat")), script))
        return {};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // If the entry in/%TF_EVIL% were expanded, the value's quotation mark would close the quoted
    // name and the rest would run as a command, leaving a file called pwned.
    env.insert("TF_EVIL", "\" & touch pwned & \"");
    env.insert("x", "\" | touch pwned");
    QProcess process;
    // Relative entries such as "-rf" resolve here, and a stray "pwned" lands inside the tree that
    // the tests compare.
    process.setWorkingDirectory(workDir);
    process.setProcessEnvironment(env);
    process.start(cmdPath, {program.filePath("Trackfuse.bat")});
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.err = process.readAllStandardError();
    return run;
}

// The data functions run before the temporary folder exists, so rows carry the @D@ marker and the
// test fills it in.
QByteArray withDir(QByteArray text, const QByteArray& dir)
{
    return text.replace("@D@", dir);
}

QByteArray cleaned(const QByteArray& path, const QByteArray& dir)
{
    const QByteArray absolute = path.startsWith('/') ? path : dir + '/' + path;
    return QFile::encodeName(QDir::cleanPath(QFile::decodeName(absolute)));
}

} // namespace

// Qt Test runs the function with the _data suffix first, then calls its partner once for each row.
class tst_MergePipeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesMergeExactly_data();
    void namesMergeExactly();
    void namesThatCannotStandInAScriptAreRefused_data();
    void namesThatCannotStandInAScriptAreRefused();
    void deepPaths_data();
    void deepPaths();
    void fullList();
};

void tst_MergePipeline::namesMergeExactly_data()
{
    // Entries and output as raw file-system bytes; @D@ is the work folder, which is also the
    // interpreter's current folder. Every folder an entry or the output passes through exists.
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QList<QByteArray>>("folders");

    using Names = QList<QByteArray>;
    const Names in{"in"};
    QTest::newRow("ampersand chain") << Names{"@D@/in/a & touch pwned.mp3", "@D@/in/b&&touch pwned"}
                                     << QByteArray("@D@/out & touch pwned.mp3") << in;
    QTest::newRow("pipe and redirections")
        << Names{"@D@/in/a | touch pwned", "@D@/in/b > pwned", "@D@/in/c < x >> pwned 2>&1"}
        << QByteArray("@D@/o|p>q.mp3") << in;
    QTest::newRow("carets") << Names{"@D@/in/^& touch pwned", "@D@/in/a^^b^"}
                            << QByteArray("@D@/^out^.mp3") << in;
    QTest::newRow("percent variables")
        << Names{"@D@/in/%PATH%.mp3", "@D@/in/%TF_EVIL%", "@D@/in/%0 %1 %* %%", "@D@/in/100%"}
        << QByteArray("@D@/%TF_EVIL%.mp3") << in;
    QTest::newRow("delayed expansion")
        << Names{"@D@/in/!x!.mp3", "@D@/in/!TF_EVIL!"} << QByteArray("@D@/!x!") << in;
    QTest::newRow("shell substitutions")
        << Names{"@D@/in/`touch pwned`.mp3", "@D@/in/$(touch pwned).mp3", "@D@/in/;touch pwned;"}
        << QByteArray("@D@/$(touch pwned)") << in;
    QTest::newRow("leading dash and switch-like names")
        << Names{"@D@/in/-rf", "-rf", "@D@/in//b", "@D@/in/-y", "@D@/in/+"}
        << QByteArray("@D@/in//-y.out") << in;
    // The folder in/sub has to exist, because the file system resolves "sub/.." only through a
    // real folder. mkpath creates "in" on the way.
    QTest::newRow("dot-dot segments")
        << Names{"@D@/in/sub/../a.mp3", "@D@/in/./sub/./b.mp3", "in/sub/../../in/c.mp3"}
        << QByteArray("@D@/in/sub/../out.mp3") << Names{"in/sub"};
    QTest::newRow("blanks and dots at the ends")
        << Names{"@D@/in/ lead", "@D@/in/trail . ", "@D@/in/ blank ", "@D@/in/..."}
        << QByteArray("@D@/ out .") << in;
    // Leaves out the quotation mark and the slash, which gives 93 characters. The first entry
    // starts with the blank; in the second the x moves that blank inside the name.
    QByteArray printable;
    for (char c = ' '; c <= '~'; ++c)
        if (c != '"' && c != '/')
            printable += c;
    QTest::newRow("every printable ASCII character")
        << Names{"@D@/in/" + printable, "@D@/in/x" + printable} << "@D@/" + printable << in;
    QTest::newRow("non-ASCII") << Names{"@D@/in/Bj\xC3\xB6rk \xE2\x80\x93 J\xC3\xB3ga.mp3",
                                        "@D@/in/\xE9\x9F\xB3\xE6\xA5\xBD",
                                        "@D@/in/\xF0\x9F\x8E\xB5"}
                               << QByteArray("@D@/\xD0\xBC\xD0\xB8\xD0\xBA\xD1\x81.mp3") << in;
    const QByteArray longAscii(255, 'a');
    // 127 two-byte characters make 254 bytes and the x makes 255, so this name has the byte length
    // of the ASCII one with only 128 characters.
    QByteArray longUtf8;
    while (longUtf8.size() < 254)
        longUtf8 += "\xC3\xA9";
    longUtf8 += 'x';
    QTest::newRow("255-byte names") << Names{"@D@/in/" + longAscii, "@D@/in/" + longUtf8}
                                    << "@D@/" + QByteArray(251, 'o') + ".mp3" << in;
}

void tst_MergePipeline::namesMergeExactly()
{
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QByteArray, output);
    QFETCH(QList<QByteArray>, folders);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray dir = QFile::encodeName(temp.path());
    for (const QByteArray& folder : folders)
        QVERIFY(QDir().mkpath(QFile::decodeName(dir + '/' + folder)));

    QStringList list;
    QByteArray expected;
    for (const QByteArray& entry : entries) {
        const QByteArray name = withDir(entry, dir);
        const QByteArray file = cleaned(name, dir);
        if (!QFileInfo::exists(QFile::decodeName(file)))
            QVERIFY2(writeBytes(file, content(file)), file.constData());
        // Grows once per listed entry, in list order. The content starts with the file's own path,
        // so swapped, skipped or repeated inputs change the result.
        expected += content(file);
        list << QFile::decodeName(name);
    }
    const QByteArray outputName = withDir(output, dir);
    const QByteArray outputFile = cleaned(outputName, dir);

    const QSet<QByteArray> before = tree(dir);
    // If the output were already there, finding it after the run would prove nothing.
    QVERIFY(!before.contains(outputFile));
    const merge::MergeScript script = merge::buildMergeScript(list, QFile::decodeName(outputName));
    QVERIFY2(script.ok(), qPrintable(script.error));
    const Run run = runInterpreter(script.text, temp.path());
    QVERIFY2(run.exitCode == 0, run.err.constData());

    QCOMPARE(readBytes(outputFile), expected);
    QSet<QByteArray> after = tree(dir);
    // remove() returns false if the output is absent under its exact name. What remains must equal
    // the earlier snapshot, so a leftover temporary file fails the test.
    QVERIFY(after.remove(outputFile));
    QCOMPARE(after, before);
    // A relative path is looked up in the test program's own current folder, which the snapshots
    // do not cover.
    QVERIFY(!QFileInfo::exists("pwned"));
}

void tst_MergePipeline::namesThatCannotStandInAScriptAreRefused_data()
{
    // The entry is placed second in the list, after a good file, hence the "Entry 2" in the
    // expected reasons.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("reason");

    // Beside each name lies the file its U+FFFD-substituted spelling would name.
    QTest::newRow("entry with a byte that is not UTF-8")
        << QByteArray("a\xff.mp3") << QByteArray("out.mp3") << "Entry 2 of the list";
    QTest::newRow("entry with a cut multi-byte character")
        << QByteArray("b\xC3.mp3") << QByteArray("out.mp3") << "Entry 2 of the list";
    QTest::newRow("output with a byte that is not UTF-8")
        << QByteArray("c.mp3") << QByteArray("o\xfe.mp3") << "output name";
    // The interpreter refuses control characters in names.
    QTest::newRow("control characters in an entry")
        << QByteArray("a\x01\x1a\x7f\x1b[31m") << QByteArray("out.mp3") << "Entry 2 of the list";
    QTest::newRow("tab in the output")
        << QByteArray("e.mp3") << QByteArray("o\tut.mp3") << "output name";
    QTest::newRow("quotation mark in the output")
        << QByteArray("d.mp3") << QByteArray("\" & touch pwned & \"") << "output name";
}

void tst_MergePipeline::namesThatCannotStandInAScriptAreRefused()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, output);
    QFETCH(QString, reason);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray dir = QFile::encodeName(temp.path());
    const QByteArray good = dir + "/good.mp3";
    QVERIFY(writeBytes(good, content("good")));
    const QByteArray file = dir + '/' + entry;
    // Decoding and encoding again changes only names that do not survive the round trip: the byte
    // FF in the first row comes back as EF BF BD. For the other names the decoy equals the file
    // and is not written.
    const QByteArray decoy = QFile::encodeName(QFile::decodeName(file));
    // QTemporaryDir cannot remove a name it cannot decode.
    const auto removeRawName = qScopeGuard([&] { ::unlink(file.constData()); });
    QVERIFY(writeBytes(file, content(entry)));
    if (decoy != file)
        QVERIFY(writeBytes(decoy, "wrong file"));

    const QSet<QByteArray> before = tree(dir);
    const merge::MergeScript script =
        merge::buildMergeScript({QFile::decodeName(good), QFile::decodeName(dir + '/' + entry)},
                                QFile::decodeName(dir + '/' + output));
    QVERIFY(!script.ok());
    // A refusal must not hand back a partial script that could still be run.
    QVERIFY(script.text.isEmpty());
    QVERIFY2(script.error.contains(reason), qPrintable(script.error));
    QCOMPARE(tree(dir), before);
}

void tst_MergePipeline::deepPaths_data()
{
    QTest::addColumn<bool>("deepEntry");
    QTest::addColumn<bool>("deepOutput");
    QTest::newRow("entry of PATH_MAX - 1 bytes") << true << false;
    QTest::newRow("output of PATH_MAX - 1 bytes") << false << true;
    QTest::newRow("both") << true << true;
}

void tst_MergePipeline::deepPaths()
{
    QFETCH(bool, deepEntry);
    QFETCH(bool, deepOutput);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray dir = QFile::encodeName(temp.path());
    // Folders of 200 bytes down to where a 20-byte name makes the path PATH_MAX - 1 long.
    QByteArray deep = dir;
    // With a `dir` of 20 bytes and a PATH_MAX of 4096, the loop adds twenty folders of 201 bytes
    // with their slashes and stops at 4040.
    while (deep.size() + 1 + 200 + 1 + 20 < PATH_MAX - 1)
        deep += '/' + QByteArray(200, 'd');
    // Fills what is left: from 4040 bytes this is a folder of 33, which makes 4074, and a slash
    // with the 20-byte name then gives 4095.
    deep += '/' + QByteArray(PATH_MAX - 1 - deep.size() - 1 - 20 - 1, 'e');
    QVERIFY(QDir().mkpath(QFile::decodeName(deep)));
    const QByteArray deepName = deep + '/' + QByteArray(20, 'n');
    QCOMPARE(deepName.size(), PATH_MAX - 1);

    const QByteArray first = deepEntry ? deepName : dir + "/first.mp3";
    const QByteArray second = dir + "/second.mp3";
    QByteArray output = dir + "/out.mp3";
    // Swaps only the last 20 bytes, so the output has the same folder and length as the deep entry
    // but is another file.
    if (deepOutput)
        output = deepName.chopped(20) + QByteArray(20, 'o');
    QVERIFY(writeBytes(first, content("first")));
    QVERIFY(writeBytes(second, content("second")));

    const QSet<QByteArray> before = tree(dir);
    // The first file is listed twice, so its path has to work more than once in one script.
    const merge::MergeScript script = merge::buildMergeScript(
        {QFile::decodeName(first), QFile::decodeName(second), QFile::decodeName(first)},
        QFile::decodeName(output));
    QVERIFY2(script.ok(), qPrintable(script.error));
    const Run run = runInterpreter(script.text, temp.path());
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(readBytes(output), content("first") + content("second") + content("first"));
    QSet<QByteArray> after = tree(dir);
    QVERIFY(after.remove(output));
    QCOMPARE(after, before);
}

void tst_MergePipeline::fullList()
{
    // The list box holds at most 32,767 entries; the script gets one line for each and five more.
    constexpr int count = 32767;
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray dir = QFile::encodeName(temp.path());
    QStringList list;
    QByteArray expected;
    for (int i = 0; i < count; ++i) {
        const QByteArray file = dir + '/' + QByteArray::number(i) + ".mp3";
        // The base-36 number ties the bytes to their place in the list, and the last byte runs
        // through 0 to 250, control characters included. Entry 300 holds "8c" and the byte 49.
        const QByteArray bytes = QByteArray::number(i, 36) + char(i % 251);
        QVERIFY(writeBytes(file, bytes));
        expected += bytes;
        list << QFile::decodeName(file);
    }

    const merge::MergeScript script = merge::buildMergeScript(list, temp.filePath("all.mp3"));
    QVERIFY2(script.ok(), qPrintable(script.error));
    // Equal counts of CR LF and of LF alone mean that no line ends in a bare LF; both must be
    // 32,772.
    QCOMPARE(script.text.count("\r\n"), count + 5);
    QCOMPARE(script.text.count('\n'), count + 5);
    const Run run = runInterpreter(script.text, temp.path());
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(readBytes(dir + "/all.mp3"), expected);
}

// Creates a core application without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(tst_MergePipeline)
#include "tst_mergepipeline.moc"
