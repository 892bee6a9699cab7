#include "engine/ChildProcess.h"

#include <QProcess>

#include <unistd.h>

namespace engine {

namespace {

constexpr qsizetype kErrorOutputKept = 4096;

// QProcess kills a program that is still running when it is destroyed. This one lets it go:
// its pipes close, and the program carries on without its reader.
class ReleasingProcess : public QProcess
{
public:
    using QProcess::QProcess;

    ~ReleasingProcess() override
    {
        if (state() != NotRunning) {
            blockSignals(true);
            setProcessState(NotRunning);
        }
    }
};

} // namespace

ChildProcess::ChildProcess(QObject* parent)
    : QObject(parent)
{
}

ChildProcess::~ChildProcess() = default;

void ChildProcess::start(const QString& program, const QStringList& arguments,
                         const QString& workingDirectory)
{
    delete m_process;
    m_process = new ReleasingProcess(this);
    m_errorOutput.clear();
    m_ended = false;

    m_process->setProgram(program);
    m_process->setArguments(arguments);
    if (!workingDirectory.isEmpty())
        m_process->setWorkingDirectory(workingDirectory);
    m_process->setStandardInputFile(QProcess::nullDevice());
    // A session of its own: a terminal closing or a Ctrl+C aimed at the window leaves it be.
    m_process->setChildProcessModifier([] { ::setsid(); });

    connect(m_process, &QProcess::readyReadStandardOutput, this, &ChildProcess::readOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &ChildProcess::readErrors);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(EndKind::NotStarted, -1, m_process->errorString());
    });
    connect(m_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                readOutput();
                readErrors();
                if (status == QProcess::CrashExit)
                    finish(EndKind::Crashed, exitCode, m_process->errorString());
                else
                    finish(EndKind::Exited, exitCode, {});
            });
    m_process->start(QIODevice::ReadOnly);
}

bool ChildProcess::isRunning() const
{
    return !m_ended;
}

void ChildProcess::terminate()
{
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->terminate();
}

void ChildProcess::readOutput()
{
    m_process->setReadChannel(QProcess::StandardOutput);
    while (m_process->canReadLine()) {
        QByteArray line = m_process->readLine();
        line.chop(1);
        Q_EMIT LineRead(line);
    }
}

void ChildProcess::readErrors()
{
    m_errorOutput += m_process->readAllStandardError();
    if (m_errorOutput.size() > kErrorOutputKept)
        m_errorOutput = m_errorOutput.right(kErrorOutputKept);
}

void ChildProcess::finish(EndKind kind, int exitCode, const QString& reason)
{
    if (m_ended)
        return;
    m_ended = true;
    // A last line without its line end still counts.
    m_process->setReadChannel(QProcess::StandardOutput);
    const QByteArray rest = m_process->readAll();
    if (!rest.isEmpty())
        Q_EMIT LineRead(rest);
    Q_EMIT Ended(kind, exitCode, reason);
}

} // namespace engine
