#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace engine {

// A program started without a shell, in a session of its own, and watched through the event
// loop: its standard output arrives line by line and its end as one Ended signal. Neither the
// watcher's destruction nor the end of this process stops the program, so work handed to it
// finishes without the window.
class ChildProcess : public QObject
{
    Q_OBJECT

public:
    enum class EndKind
    {
        Exited,     // ended with an exit code
        Crashed,    // ended by a signal it did not handle
        NotStarted, // could not be started at all
    };

    explicit ChildProcess(QObject* parent = nullptr);
    ~ChildProcess() override;

    // Starts the program; the outcome, failure to start included, arrives as Ended.
    void start(const QString& program, const QStringList& arguments,
               const QString& workingDirectory = {});
    bool isRunning() const;
    // Asks the program to stop (SIGTERM); it ends through Ended like any other end.
    void terminate();
    // The last part of what the program wrote on its standard error.
    QByteArray errorOutput() const { return m_errorOutput; }

Q_SIGNALS:
    // One line of standard output, without its line end.
    void LineRead(const QByteArray& line);
    // exitCode is meaningful for Exited only; reason describes NotStarted and Crashed.
    void Ended(engine::ChildProcess::EndKind kind, int exitCode, const QString& reason);

private:
    void readOutput();
    void readErrors();
    void finish(EndKind kind, int exitCode, const QString& reason);

    QProcess* m_process = nullptr;
    QByteArray m_errorOutput;
    bool m_ended = true;
};

} // namespace engine
