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

struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{"h", "help"}, "Show this help and exit."};
    QCommandLineOption version{{"v", "version"}, "Show the version and exit."};

    Parser()
    {
        // "-platform" is one word, as Qt writes its own options, not the letters p, l, a...
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(
            "Joins MP3 files into one, in the order you choose. By default their bytes are\n"
            "joined as they are, with the first file's header frame rewritten for the whole\n"
            "join; the list's pop-up menu offers a clean join (one tag, chapters) and a\n"
            "seamless join (no gaps, one format).\n"
            "Each FILE joins the list, in the order given, as if it had been dropped on it.");
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(
            "FILE", "A file to add to the list; names after -- may begin with -.", "[FILE...]");
    }
};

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
    p.parser.parse(arguments);
    if (p.parser.isSet(p.help))
        return Request::Help;
    if (p.parser.isSet(p.version))
        return Request::Version;
    QStringList unknown;
    for (const QString& name : p.parser.unknownOptionNames())
        if (!qtOwnOptions().contains(name))
            unknown << name;
    if (unknown.isEmpty())
        return Request::Window;
    if (error)
        *error = QStringLiteral("unknown option '%1'").arg(unknown.first());
    return Request::Wrong;
}

QStringList CommandLine::files(const QStringList& arguments)
{
    Parser p;
    p.parser.parse(arguments);
    return p.parser.positionalArguments();
}

QString CommandLine::helpText()
{
    Parser p;
    // QCommandLineParser names the program by the application object's argv[0], which does
    // not exist yet here; the first line is ours.
    const QString parsers = p.parser.helpText();
    return QStringLiteral("Usage: %1 [options] [FILE...]").arg(kProgram) +
           parsers.mid(parsers.indexOf(QLatin1Char('\n'))) +
           QStringLiteral("\nExit status:\n"
                          "  0  the window was closed, or the help or the version was shown\n"
                          "  1  the help or the version could not be written\n"
                          "  2  the command line is wrong (an unknown option)\n"
                          "A FILE that does not exist or cannot be listed is named on standard "
                          "error\nand left out; the window starts all the same.\n");
}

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
        print(
            stderr,
            QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(kProgram, error));
        return kExitUsage;
    case Request::Window:
        break;
    }
    return 0;
}
