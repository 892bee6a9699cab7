#include "merge/MergeWatcher.h"

#include "merge/ProgressLine.h"

#include <QFileInfo>

#include <algorithm>

namespace merge {

namespace {

// The interpreter's documented exit codes.
enum ExitCode
{
    kSucceeded = 0,
    kCopyFailed = 1,
    kScriptError = 2,
    kStopped = 3,
};

} // namespace

int MergeProgress::percent() const
{
    if (total > 0)
        return static_cast<int>(std::min<qint64>(100, done * 100 / total));
    // Only empty files: the entries count instead.
    return count > 0 ? std::max(0, entry - 1) * 100 / count : 0;
}

MergeWatcher::MergeWatcher(QObject* parent)
    : QObject(parent)
{
    m_reportTimer.setSingleShot(true);
    connect(&m_reportTimer, &QTimer::timeout, this, &MergeWatcher::report);
    connect(&m_process, &engine::ChildProcess::LineRead, this, &MergeWatcher::readLine);
    connect(&m_process, &engine::ChildProcess::Ended, this, &MergeWatcher::ended);
}

void MergeWatcher::start(const QString& interpreter, const QString& scriptPath,
                         const QStringList& entries, const QString& outputName,
                         const QString& workingDirectory, const QStringList& options)
{
    m_interpreter = interpreter;
    m_outputName = outputName;
    m_outputExisted = QFileInfo::exists(outputName);
    m_failureSeen = false;
    m_failure = {};
    m_progress = {};
    m_outputLength = -1;
    m_progress.count = static_cast<int>(entries.size());
    for (const QString& entry : entries)
        m_progress.total += std::max<qint64>(0, QFileInfo(entry).size());
    m_sinceReport.start();
    Q_EMIT ProgressChanged(m_progress);
    m_process.start(interpreter, QStringList{QStringLiteral("--progress")} << options << scriptPath,
                    workingDirectory);
}

void MergeWatcher::stop()
{
    m_process.terminate();
}

void MergeWatcher::readLine(const QByteArray& text)
{
    apply(parseProgressLine(text));
}

void MergeWatcher::apply(const ProgressLine& line)
{
    switch (line.kind) {
    case ProgressLine::Kind::Source:
        if (const int entry = entryOfSource(line.line, line.source))
            m_progress.entry = entry;
        break;
    case ProgressLine::Kind::Bytes:
        m_progress.done = line.value;
        break;
    case ProgressLine::Kind::Length:
        m_outputLength = line.value;
        return;
    case ProgressLine::Kind::Fail:
        if (!m_failureSeen) {
            m_failureSeen = true;
            m_failure.cause = causeOfReason(line.reason);
            m_failure.entry = entryOfSource(line.line, line.source);
            m_failure.path = line.path;
        }
        return;
    case ProgressLine::Kind::Done:
    case ProgressLine::Kind::Stopped:
    case ProgressLine::Kind::Unknown:
        return;
    }
    if (m_reportTimer.isActive())
        return;
    const qint64 wait = kReportInterval - m_sinceReport.elapsed();
    if (wait <= 0)
        report();
    else
        m_reportTimer.start(static_cast<int>(wait));
}

void MergeWatcher::report()
{
    m_sinceReport.restart();
    Q_EMIT ProgressChanged(m_progress);
}

QString MergeWatcher::lastErrorLine() const
{
    const QByteArray errors = m_process.errorOutput().trimmed();
    return QString::fromLocal8Bit(errors.mid(errors.lastIndexOf('\n') + 1));
}

void MergeWatcher::fail(MergeFailure failure)
{
    Q_EMIT Failed(failureMessage(failure, m_outputName, m_outputExisted));
}

void MergeWatcher::ended(engine::ChildProcess::EndKind kind, int exitCode, const QString& reason)
{
    m_reportTimer.stop();
    using Cause = MergeFailure::Cause;
    if (kind == engine::ChildProcess::EndKind::NotStarted) {
        fail({Cause::InterpreterMissing, 0, m_interpreter, reason});
        return;
    }
    if (kind == engine::ChildProcess::EndKind::Crashed) {
        fail({Cause::InterpreterCrashed, 0, m_interpreter, reason});
        return;
    }
    switch (exitCode) {
    case kSucceeded: {
        const QFileInfo output(m_outputName);
        if (!output.exists()) {
            fail({Cause::InterpreterCrashed, 0, m_interpreter,
                  tr("It reported success, but the output file is not there.")});
            return;
        }
        m_progress.done = m_progress.total;
        m_progress.entry = m_progress.count;
        Q_EMIT ProgressChanged(m_progress);
        Q_EMIT Succeeded(m_progress.count, m_outputName, output.size());
        return;
    }
    case kCopyFailed:
        if (m_failureSeen) {
            if (m_failure.cause == Cause::OutputRefused || m_failure.cause == Cause::Io)
                m_failure.detail = lastErrorLine();
            fail(m_failure);
        } else {
            fail({Cause::Io, 0, m_outputName, lastErrorLine()});
        }
        return;
    case kScriptError:
        fail({Cause::ScriptRefused, 0, {}, lastErrorLine()});
        return;
    case kStopped:
        Q_EMIT Stopped(m_outputName, m_outputExisted);
        return;
    default:
        fail({Cause::InterpreterCrashed, 0, m_interpreter,
              tr("It ended with exit code %1.\n%2").arg(exitCode).arg(lastErrorLine())});
        return;
    }
}

} // namespace merge
