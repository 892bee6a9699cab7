/*
 * Sorts the command line into one of four requests and answers those that need no window with text
 * and an exit status. read() classifies the arguments, answer() prints for the request it is
 * given, and files() and fileBytes() pick out the file names. Each pass over the arguments builds
 * its own Parser, so calls share no parse state and can come in any order.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSet>

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("trackfuse");

// The options QApplication takes from argv itself; they may stand before ours.
const QSet<QString>& qtOwnOptions()
{
    // Built on the first call and kept. The names stand without dashes, since that is how the
    // parser reports unknown options.
    static const QSet<QString> names = [] {
        const QStringList list =
            QStringLiteral("platform platformpluginpath platformtheme plugin qmljsdebugger "
                           "qwindowgeometry qwindowicon qwindowtitle reverse session display "
                           "geometry name title visual ncols cmap style stylesheet widgetcount "
                           "nograb dograb sync fn font bg background fg foreground btn button "
                           "im inputstyle")
                .split(QLatin1Char(' '));
        return QSet<QString>(list.begin(), list.end());
    }();
    return names;
}

// Sets up the parser the same way for every use. The two options are members so that read() can
// ask about the same objects that were registered.
struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{"h", "help"}, CommandLine::tr("Show this help and exit.")};
    QCommandLineOption version{{"v", "version"}, CommandLine::tr("Show the version and exit.")};

    Parser()
    {
        // "-platform" is one word, as Qt writes its own options, not the letters p, l, a...
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(CommandLine::tr(
            "Joins MP3 files into one, in the order you choose. By default their bytes are\n"
            "joined as they are, with the first file's header frame rewritten for the whole\n"
            "join; the list's pop-up menu offers a clean join (one tag, chapters) and a\n"
            "seamless join (no gaps, one format).\n"
            "Each FILE joins the list, in the order given, as if it had been dropped on it."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(
            CommandLine::tr("FILE"),
            CommandLine::tr("A file to add to the list; names after -- may begin with -."),
            CommandLine::tr("[FILE...]"));
    }
};

// An option as it was typed ("--bogus=1"), from the name QCommandLineParser reports ("bogus").
QString typedOption(const QStringList& arguments, const QString& name)
{
    // mid(1) skips the program's own name.
    for (const QString& argument : arguments.mid(1)) {
        // Whatever follows "--" is a file name, even one that looks like the option sought.
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        // "--bogus=1" loses two dashes, then everything from "=", leaving "bogus" to compare; the
        // argument itself is returned untouched.
        QString bare = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (const qsizetype equals = bare.indexOf(QLatin1Char('=')); equals >= 0)
            bare.truncate(equals);
        if (bare == name)
            return argument;
    }
    return name;
}

// True only when every byte was taken and the flush worked. Output is buffered, so a full disk may
// show only at the flush.
bool print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::fwrite(bytes.constData(), 1, bytes.size(), stream) == size_t(bytes.size()) &&
           std::fflush(stream) == 0;
}

} // namespace

CommandLine::Request CommandLine::read(const QStringList& arguments, QString* error)
{
    Parser p;
    // parse() only records what it finds, where process() would print and exit by itself. Its
    // result is not used: it is also false for Qt's own options, which are sorted out below.
    p.parser.parse(arguments);
    // Help is tested first, then version, both before unknown options: "--bogus --version --help"
    // gives Help.
    if (p.parser.isSet(p.help))
        return Request::Help;
    if (p.parser.isSet(p.version))
        return Request::Version;
    // With "-platform offscreen", "platform" is dropped here as Qt's; "offscreen" counts as a
    // positional argument and does not affect the request.
    QStringList unknown;
    for (const QString& name : p.parser.unknownOptionNames())
        if (!qtOwnOptions().contains(name))
            unknown << name;
    if (unknown.isEmpty())
        return Request::Window;
    // Only the first unknown option is named, in the order typed.
    if (error)
        *error = tr("unrecognized option '%1'").arg(typedOption(arguments, unknown.first()));
    return Request::Wrong;
}

// Expects arguments without Qt's options: from a raw "-platform offscreen", the word "offscreen"
// would come back as a file.
QStringList CommandLine::files(const QStringList& arguments)
{
    Parser p;
    p.parser.parse(arguments);
    return p.parser.positionalArguments();
}

QByteArrayList CommandLine::fileBytes(int argc, const char* const* argv)
{
    // Latin-1 turns each byte into one character and back, so the parser sees every name whole
    // and hands back the bytes it was given.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLatin1(argv[i]);
    // A UTF-8 "é", bytes C3 A9, travels through the parser as two characters and leaves as the
    // same two bytes.
    QByteArrayList names;
    for (const QString& name : files(arguments))
        names << name.toLatin1();
    return names;
}

// Swaps only the first line of the parser's text. The cut starts at its first newline, which is
// kept and so ends our usage line.
QString CommandLine::helpText()
{
    Parser p;
    // QCommandLineParser names the program by the application object's argv[0], which does
    // not exist yet here; the first line is ours.
    const QString parsers = p.parser.helpText();
    //: Every line of the help fits in 80 columns.
    return tr("Usage: %1 [options] [FILE...]").arg(kProgram) +
           parsers.mid(parsers.indexOf(QLatin1Char('\n'))) +
           tr("\nExit status:\n"
              "  0  the window was closed, or the help or the version was shown\n"
              "  1  the help or the version could not be written\n"
              "  2  the command line is wrong (an unknown option)\n"
              "  3  no display can be reached (DISPLAY or WAYLAND_DISPLAY)\n"
              "A FILE that does not exist, cannot be listed or whose name is not "
              "valid\nUTF-8 is left out and named in the window and on standard "
              "error.\n");
}

// TRACKFUSE_VERSION has to be a string literal, as QStringLiteral takes it at compile time.
QString CommandLine::versionText()
{
    return kProgram + QLatin1Char(' ') + QStringLiteral(TRACKFUSE_VERSION) + QLatin1Char('\n');
}

int CommandLine::answer(Request request, const QString& error)
{
    switch (request) {
    case Request::Help:
        return print(stdout, helpText()) ? 0 : 1;
    case Request::Version:
        return print(stdout, versionText()) ? 0 : 1;
    case Request::Wrong:
        // Both values go into one arg() call, so a "%1" inside the error text stays as typed. A
        // failed write changes nothing here: the status is 2 either way.
        print(stderr, QStringLiteral("%1: %2\n").arg(kProgram, error) +
                          tr("Try '%1 --help' for more information.\n").arg(kProgram));
        return kExitUsage;
    case Request::Window:
        break;
    }
    return 0;
}
