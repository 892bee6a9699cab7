// Pure parts of trackfuse-cmd: percent expansion, line parsing, line splitting, temp names.
#include "interpreter/LineParser.h"
#include "interpreter/LineReader.h"
#include "interpreter/PercentExpansion.h"
#include "interpreter/ScriptText.h"
#include "interpreter/TempFileName.h"

#include <QtTest>

using namespace trackfuse::cmd;

namespace {

// QCOMPARE can name the differing entry of two QStringLists, so parser output is converted before
// it is compared. Order, duplicates and empty strings are kept, and the bytes are decoded as
// UTF-8.
QStringList toQt(const std::vector<std::string>& values)
{
    QStringList out;
    for (const auto& value : values)
        out << QString::fromStdString(value);
    return out;
}

// Serves the tests whose rows must parse. If parseLine returns a ParseError, its message is logged
// first and std::get then throws std::bad_variant_access, so a row can't go on with a Command that
// isn't there.
Command parsedCommand(const QByteArray& line)
{
    const ParseResult result = parseLine(line.toStdString());
    if (const auto* error = std::get_if<ParseError>(&result))
        qWarning("unexpected parse error: %s", error->message.c_str());
    return std::get<Command>(result);
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row; tempNames has no table and runs once.
class TestInterpreterParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void percents_data();
    void percents();
    void copyLines_data();
    void copyLines();
    void otherLines_data();
    void otherLines();
    void rejectedLines_data();
    void rejectedLines();
    void lineSplitting_data();
    void lineSplitting();
    void lineBound_data();
    void lineBound();
    void tempNames();
};

void TestInterpreterParse::percents_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("double percent") << QByteArray("/m/c%%d.mp3") << QByteArray("/m/c%d.mp3");
    QTest::newRow("four percents") << QByteArray("a%%%%b") << QByteArray("a%%b");
    QTest::newRow("defined variable") << QByteArray("%TF_DIR%/a.mp3") << QByteArray("/music/a.mp3");
    // A name the lookup doesn't know expands to nothing, and its two percent signs go with it, so
    // just a and b remain.
    QTest::newRow("undefined variable") << QByteArray("a%TF_NOPE%b") << QByteArray("ab");
    // TF_PCT holds %%x. A second pass over the result would halve the pair and give <%x>, so the
    // expected text keeps both percent signs.
    QTest::newRow("value is not expanded again") << QByteArray("<%TF_PCT%>") << QByteArray("<%%x>");
    // %0 becomes the script path passed as the second argument. The dot after it isn't part of the
    // reference and stays.
    QTest::newRow("script path") << QByteArray("echo %0.") << QByteArray("echo /s/Trackfuse.bat.");
    // An argument reference takes a single digit, so %1y loses %1 and keeps y. Arguments that
    // weren't given expand to nothing.
    QTest::newRow("missing argument") << QByteArray("x%1y%9z") << QByteArray("xyz");
    QTest::newRow("lone percent") << QByteArray("100% sure") << QByteArray("100 sure");
    QTest::newRow("trailing percent") << QByteArray("abc%") << QByteArray("abc");
    // Two percent signs far apart still enclose a name. Here it is " and 60", which the lookup
    // doesn't know, so all from the first percent to the second vanishes and 50! is left.
    QTest::newRow("two lone percents pair up") << QByteArray("50% and 60%!") << QByteArray("50!");
    // Scanning goes from left to right: the first two signs make one literal percent, X is copied,
    // and the last sign has no partner and is dropped. Pairing the second sign with the third
    // would wrongly look up X.
    QTest::newRow("escaped then lone") << QByteArray("%%X%") << QByteArray("%X");
    QTest::newRow("no percent") << QByteArray("copy /b \"/a\" \"/b\"")
                                << QByteArray("copy /b \"/a\" \"/b\"");
}

void TestInterpreterParse::percents()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    // Answers for two fixed names and nothing else, so the rows don't depend on the environment
    // the test runs in.
    const EnvironmentLookup lookup = [](const std::string& name) -> std::optional<std::string> {
        if (name == "TF_DIR")
            return "/music";
        if (name == "TF_PCT")
            return "%%x";
        return std::nullopt;
    };
    const std::string out = expandPercents(line.toStdString(), "/s/Trackfuse.bat", lookup);
    QCOMPARE(QByteArray::fromStdString(out), expected);
}

void TestInterpreterParse::copyLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<bool>("shown");

    QTest::newRow("quoted names with spaces")
        << QByteArray("Copy /b \"/m/a b.mp3\" \"/o/all.mp3\"") << QStringList{"/m/a b.mp3"}
        << "/o/all.mp3" << QStringList{"b"} << true;
    // The destination may also be the first source, which is how a file is appended to. The parser
    // keeps the name in both places.
    QTest::newRow("quoted plus join")
        << QByteArray("copy /b \"/o/all.mp3\"+\"/m/c.mp3\" \"/o/all.mp3\"")
        << QStringList{"/o/all.mp3", "/m/c.mp3"} << "/o/all.mp3" << QStringList{"b"} << true;
    // A plus outside quotes separates sources with or without blanks around it. The command word
    // and the switch match in any case, and /B is stored as b.
    QTest::newRow("bare names spaced plus upper case")
        << QByteArray("COPY /B /m/a.mp3 + /m/b.mp3+/m/c.mp3 /o/x.mp3")
        << QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"} << "/o/x.mp3" << QStringList{"b"}
        << true;
    // Switches are collected in the order they appear, wherever they stand between the names, in
    // lower case and without the slash: /B /Y /-y gives b, y, -y.
    QTest::newRow("switches anywhere")
        << QByteArray("copy /B \"/m/a\" /Y \"/o/b\" /-y") << QStringList{"/m/a"} << "/o/b"
        << QStringList{"b", "y", "-y"} << true;
    // Quotes turn /a into a file name. Bare, the same two characters are the text mode switch,
    // which rejectedLines expects to be refused.
    QTest::newRow("quoted slash letter is a name")
        << QByteArray("copy /b \"/a\" \"/o/b\"") << QStringList{"/a"} << "/o/b" << QStringList{"b"}
        << true;
    // Absolute paths start with a slash just as switches do. A bare word with more than one letter
    // after the slash is taken as a name, so /music is a source and no switch is recorded.
    QTest::newRow("bare longer slash word is a name")
        << QByteArray("copy /music /o/b") << QStringList{"/music"} << "/o/b" << QStringList{}
        << true;
    QTest::newRow("plus inside quotes is a name")
        << QByteArray("copy \"/m/a+b\" \"/o/c\"") << QStringList{"/m/a+b"} << "/o/c"
        << QStringList{} << true;
    // A closing quote doesn't end the name; only a blank or a plus outside quotes does. The quoted
    // part and .mp3 therefore form one source.
    QTest::newRow("name glued from quoted parts")
        << QByteArray("copy \"/m/a b\".mp3 /o/c") << QStringList{"/m/a b.mp3"} << "/o/c"
        << QStringList{} << true;
    // The command word ends at the slash, so copy/b reads as copy /b.
    QTest::newRow("switch glued to word") << QByteArray("copy/b /m/a /o/b") << QStringList{"/m/a"}
                                          << "/o/b" << QStringList{"b"} << true;
    // Blanks and at signs may be mixed and repeated before the command. One at sign is enough to
    // clear shownWhenEchoOn, and tabs separate words as spaces do.
    QTest::newRow("at sign and blanks")
        << QByteArray("  @ @copy\t/b /m/a   /o/b  ") << QStringList{"/m/a"} << "/o/b"
        << QStringList{"b"} << false;
    // Bytes from 0x80 up pass through unchanged, so the check that refuses control bytes must not
    // treat them as such.
    QTest::newRow("utf8 name") << QByteArray("copy \"/m/\xc3\xa9t\xc3\xa9.mp3\" /o/b")
                               << QStringList{QString::fromUtf8("/m/\xc3\xa9t\xc3\xa9.mp3")}
                               << "/o/b" << QStringList{} << true;
}

void TestInterpreterParse::copyLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, sources);
    QFETCH(QString, destination);
    QFETCH(QStringList, switches);
    QFETCH(bool, shown);

    const Command command = parsedCommand(line);
    QCOMPARE(command.kind, CommandKind::Copy);
    QCOMPARE(toQt(command.sources), sources);
    QCOMPARE(QString::fromStdString(command.destination), destination);
    QCOMPARE(toQt(command.switches), switches);
    QCOMPARE(command.shownWhenEchoOn, shown);
}

// The last three columns matter for one kind each: text for EchoText, echoOn for EchoMode,
// exitCode for Exit. In other rows they hold fillers that otherLines doesn't compare.
void TestInterpreterParse::otherLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<CommandKind>("kind");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("echoOn");
    QTest::addColumn<int>("exitCode");

    const QByteArray none;
    QTest::newRow("echo off hidden")
        << QByteArray("@echo off") << CommandKind::EchoMode << false << none << false << 0;
    QTest::newRow("echo on mixed case")
        << QByteArray("EcHo   ON  ") << CommandKind::EchoMode << true << none << true << 0;
    QTest::newRow("echo text") << QByteArray("echo Merged Successfully!") << CommandKind::EchoText
                               << true << QByteArray("Merged Successfully!") << false << 0;
    // Just one separator after echo is removed. Of the two spaces before a, the second belongs to
    // the text.
    QTest::newRow("echo keeps inner spacing") << QByteArray("echo  a  b") << CommandKind::EchoText
                                              << true << QByteArray(" a  b") << false << 0;
    // The dot acts as the separator, so the text is empty but the kind is still EchoText. Without
    // the dot the line would be EchoStatus, as in the bare echo row.
    QTest::newRow("echo dot prints blank")
        << QByteArray("echo.") << CommandKind::EchoText << true << QByteArray("") << false << 0;
    // After a dot the rest is plain text, so off doesn't switch the echo mode.
    QTest::newRow("echo dot off is text") << QByteArray("echo.off") << CommandKind::EchoText << true
                                          << QByteArray("off") << false << 0;
    // The caret is removed and makes the ampersand literal. Without it the line would be refused
    // as a chained command.
    QTest::newRow("echo caret escapes") << QByteArray("echo a ^& b") << CommandKind::EchoText
                                        << true << QByteArray("a & b") << false << 0;
    QTest::newRow("bare echo") << QByteArray("echo") << CommandKind::EchoStatus << true << none
                               << false << 0;
    // The rest of a REM line isn't parsed as a command, so a commented copy yields Nothing rather
    // than a Copy.
    QTest::newRow("rem") << QByteArray("REM copy /b /a /b") << CommandKind::Nothing << true << none
                         << false << 0;
    QTest::newRow("double colon") << QByteArray(":: copy /b /a /b") << CommandKind::Nothing << true
                                  << none << false << 0;
    QTest::newRow("label") << QByteArray(":start") << CommandKind::Nothing << true << none << false
                           << 0;
    QTest::newRow("blank") << QByteArray(" \t ") << CommandKind::Nothing << true << none << false
                           << 0;
    QTest::newRow("cls") << QByteArray("Cls") << CommandKind::Cls << true << none << false << 0;
    QTest::newRow("exit") << QByteArray("Exit") << CommandKind::Exit << true << none << false << 0;
    QTest::newRow("exit with code")
        << QByteArray("@exit /B 3") << CommandKind::Exit << false << none << false << 3;
}

// The kind and the visibility are compared for each row, the remaining fields just where the kind
// gives them a meaning.
void TestInterpreterParse::otherLines()
{
    QFETCH(QByteArray, line);
    QFETCH(CommandKind, kind);
    QFETCH(bool, shown);
    QFETCH(QByteArray, text);
    QFETCH(bool, echoOn);
    QFETCH(int, exitCode);

    const Command command = parsedCommand(line);
    QCOMPARE(command.kind, kind);
    QCOMPARE(command.shownWhenEchoOn, shown);
    if (kind == CommandKind::EchoText)
        QCOMPARE(QByteArray::fromStdString(command.text), text);
    if (kind == CommandKind::EchoMode)
        QCOMPARE(command.echoOn, echoOn);
    if (kind == CommandKind::Exit)
        QCOMPARE(command.exitCode, exitCode);
}

// Each row gives a line that must not parse and a part of the expected message, so the wording
// around that part can change without breaking the test.
void TestInterpreterParse::rejectedLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("unknown command")
        << QByteArray("del /q \"/o/all.mp3\"") << "'del' is not recognized";
    // rem has to be a whole word. Matching it as a prefix would silently skip this line instead of
    // reporting it.
    QTest::newRow("word starting like rem") << QByteArray("remark x") << "'remark' is not";
    // The slash ends the command word in copy/b, yet a word that begins with a slash is reported
    // whole, so the message shows the full path.
    QTest::newRow("path as command") << QByteArray("/usr/bin/env x") << "'/usr/bin/env' is not";
    // One name without a destination gets a message of its own, while a copy with no names at all
    // is a syntax error.
    QTest::newRow("single source no destination")
        << QByteArray("copy /b \"/m/a\"") << "destination is required";
    // Blanks divide names into groups, and there may be two at most: the sources and the
    // destination. Further sources have to be joined with a plus.
    QTest::newRow("three name groups") << QByteArray("copy /m/a /m/b /o/c") << "syntax";
    QTest::newRow("dangling plus") << QByteArray("copy /m/a /o/b+") << "syntax";
    QTest::newRow("double plus") << QByteArray("copy /m/a++/m/b /o/c") << "syntax";
    // The plus is for sources only; the destination group must hold exactly one name.
    QTest::newRow("joined destination") << QByteArray("copy /m/a /o/b+/o/c") << "syntax";
    QTest::newRow("nothing to copy") << QByteArray("copy /b") << "syntax";
    QTest::newRow("empty quoted name") << QByteArray("copy \"\" /o/b") << "empty file name";
    QTest::newRow("unknown switch") << QByteArray("copy /q /m/a /o/b") << "Invalid switch - /q";
    QTest::newRow("text mode") << QByteArray("copy /a /m/a /o/b") << "Text mode (/a)";
    // The switch is refused after a name as well as before it, and the message shows it in lower
    // case even when it was typed as /A.
    QTest::newRow("text mode after a name") << QByteArray("copy /m/a /A /o/b") << "Text mode (/a)";
    QTest::newRow("verify switch") << QByteArray("copy /v /m/a /o/b") << "Invalid switch - /v";
    // Both names belong to one joined group, so there is no destination. The message quotes the
    // first of them, /o/x.
    QTest::newRow("join without destination")
        << QByteArray("copy /b /o/x+/m/y") << "A join needs a destination: /o/x";
    // The length is given because the constructor would otherwise stop at the NUL byte. The full
    // line has 18 bytes; cut short, it would be the 10 bytes up to /m/a.
    QTest::newRow("nul in a name")
        << QByteArray("copy \"/m/a\0b\" /o/b", 18) << "control byte 0x00";
    QTest::newRow("control byte in a bare name")
        << QByteArray("copy /m/a\x01 /o/b") << "control byte 0x01";
    // Outside quotes a tab separates words, but inside them it would become part of the name,
    // where it is refused like other control bytes.
    QTest::newRow("tab inside quotes")
        << QByteArray("copy \"/m/a\tb\" /o/b") << "control byte 0x09";
    QTest::newRow("delete byte in destination")
        << QByteArray("copy /m/a \"/o/b\x7f\"") << "control byte 0x7F";
    QTest::newRow("redirection") << QByteArray("copy /m/a /o/b > /dev/null") << "not supported";
    QTest::newRow("chained command") << QByteArray("echo hi & del /o/b") << "not supported";
    // The second quote closes the quoted part, so the ampersand stands outside it and chains a
    // command, even though no blank follows echo.
    QTest::newRow("chained after a quote glued to echo")
        << QByteArray("echo\"a\"& del /o/b") << "not supported";
}

// std::get_if gives null when the line parsed after all. QVERIFY then leaves the function before
// the message is read through that pointer.
void TestInterpreterParse::rejectedLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, messagePart);
    const ParseResult result = parseLine(line.toStdString());
    const auto* error = std::get_if<ParseError>(&result);
    QVERIFY(error);
    QVERIFY2(QString::fromStdString(error->message).contains(messagePart), error->message.c_str());
}

void TestInterpreterParse::lineSplitting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lf without final newline") << QByteArray("a\nb") << QStringList{"a", "b"};
    // Blank lines are kept, so line numbers stay true to the script. Only the ending after the
    // last line adds no entry.
    QTest::newRow("mixed with blank lines")
        << QByteArray("a\r\n\nb\r\n\r\n") << QStringList{"a", "", "b", ""};
    QTest::newRow("inner carriage return kept") << QByteArray("a\rb\n") << QStringList{"a\rb"};
    // No text means no lines, not one empty line.
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestInterpreterParse::lineSplitting()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QCOMPARE(toQt(splitLines(text.toStdString())), lines);

    // The reader the program uses splits alike, also when its reads end mid-line.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 16}) {
        std::size_t at = 0;
        // Behaves like read(): it copies up to n bytes, moves on and returns 0 once the text is
        // used up. With pieces of one byte, the two halves of a CRLF arrive in separate reads.
        LineReader reader([&](char* buffer, std::size_t size) -> ssize_t {
            const std::size_t n = std::min({size, piece, std::size_t(text.size()) - at});
            std::memcpy(buffer, text.constData() + at, n);
            at += n;
            return ssize_t(n);
        });
        std::vector<std::string> read;
        std::string line;
        while (reader.next(line) == LineReader::Status::Line)
            read.push_back(line);
        QCOMPARE(toQt(read), lines);
    }
}

// lineBound builds its reader with a bound of 8, so 12345678 just fits and 123456789 is one too
// long. The line ending doesn't count towards the bound.
void TestInterpreterParse::lineBound_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("linesRead");
    QTest::addColumn<bool>("refused");

    QTest::newRow("at the bound") << QByteArray("ab\r\n12345678\r\nc") << 3 << false;
    QTest::newRow("at the bound without ending") << QByteArray("ab\n12345678") << 2 << false;
    // Reading stops at the refused line: ab is counted, the nine digits give TooLong, and c is not
    // reached.
    QTest::newRow("one over") << QByteArray("ab\n123456789\nc\n") << 1 << true;
    QTest::newRow("one over, last line") << QByteArray("123456789") << 0 << true;
    // The ninth byte is a carriage return with no newline after it. At the end of the text it
    // still counts as an ending, so the line is accepted.
    QTest::newRow("cr at the bound is the ending") << QByteArray("12345678\r") << 1 << false;
}

void TestInterpreterParse::lineBound()
{
    QFETCH(QByteArray, text);
    QFETCH(int, linesRead);
    QFETCH(bool, refused);
    std::size_t at = 0;
    LineReader reader(
        [&](char* buffer, std::size_t size) -> ssize_t {
            // Pieces of three bytes make an eight-byte line span several reads, so the bound has
            // to hold for the whole line and not just for one read.
            const std::size_t n = std::min({size, std::size_t{3}, std::size_t(text.size()) - at});
            std::memcpy(buffer, text.constData() + at, n);
            at += n;
            return ssize_t(n);
        },
        8);
    std::string line;
    int read = 0;
    // Declared outside the loop because the value that ends it is needed afterwards: it tells a
    // refused line from the normal end of the text.
    LineReader::Status status;
    while ((status = reader.next(line)) == LineReader::Status::Line)
        ++read;
    QCOMPARE(read, linesRead);
    QCOMPARE(status == LineReader::Status::TooLong, refused);
    if (refused)
        QCOMPARE(reader.lineNumber(), std::size_t(linesRead + 1));
}

void TestInterpreterParse::tempNames()
{
    const std::string name = tempNameFor("all.mp3", 4321, 7);
    QVERIFY(name.starts_with(".all.mp3"));
    QCOMPARE(tempNameOwner(name), std::optional<pid_t>(4321));

    // A 255-character name has no room left for the leading dot and the suffix, so it must be
    // shortened. The limit is the usual one for file names on Linux, and the owner must still be
    // readable when both numbers are at their largest.
    const std::string longName = tempNameFor(std::string(255, 'x'), 2147483647, 4294967295u);
    QVERIFY(longName.size() <= 255);
    QCOMPARE(tempNameOwner(longName), std::optional<pid_t>(2147483647));

    // Each name misses part of the pattern: the marker, the second number, a numeric owner, the
    // exact ending or the leading dot. None of them may yield an owner.
    for (const char* foreign :
         {"all.mp3", ".all.mp3.tmp", ".a.trackfuse-12.tmp", ".a.trackfuse-x-1.tmp",
          ".a.trackfuse-12-1.tmp~", "a.trackfuse-1-1.tmp"})
        QVERIFY2(!tempNameOwner(foreign), foreign);
}

// Creates a QCoreApplication only, so these tests run without a display.
QTEST_GUILESS_MAIN(TestInterpreterParse)
#include "tst_interpreter_parse.moc"
