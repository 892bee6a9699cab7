#pragma once

#include <QByteArrayList>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The program's options. They are read from argv as it was given, before any window system is
// needed, so that --help and --version work without a display (over ssh, in a script).
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum class Request
    {
        Window,
        Help,
        Version,
        Wrong
    };

    // Exit statuses besides 0.
    static constexpr int kExitUsage = 2;
    static constexpr int kExitNoDisplay = 3;

    // What argv asks for, Qt's own options (-platform NAME, -style NAME, ...) allowed among
    // the rest; error says what is wrong for Request::Wrong.
    static Request read(const QStringList& arguments, QString* error = nullptr);

    // The file arguments, once the application object has taken Qt's options away; names after
    // "--" are files even when they begin with "-".
    static QStringList files(const QStringList& arguments);
    // The same from argv as its bytes, once the application object has taken Qt's options
    // away: a name that is not valid UTF-8 keeps its bytes.
    static QByteArrayList fileBytes(int argc, const char* const* argv);

    // Prints the help or the version on standard output, or the error and a hint on standard
    // error, and returns the exit status. Needs no display.
    static int answer(Request request, const QString& error);

    static QString helpText();
    static QString versionText();
};
