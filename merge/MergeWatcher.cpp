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

// A failure that concerns no list entry and carries no error number.
MergeFailure failureOf(MergeFailure::Cause cause, const QString& path = {},
                       const QString& detail = {})
{
    MergeFailure failure;
    failure.cause = cause;
    failure.path = path;
    failure.detail = detail;
    return failure;
}

} // namespace

int MergeProgress::percent() const
{
    if (finished)
        return 100;
    if (unsized > 0)
        return -1;
    // Reading the last byte is not the end: the output is yet to be flushed and put in place.
    constexpr qint64 kBeforeTheEnd = 99;
    if (total > 0)
        return static_cast<int>(std::min(kBeforeTheEnd, done * 100 / total));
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
    m_gapsKept = 0;
    m_gapPath.clear();
    m_gapReason.clear();
    m_progress.count = static_cast<int>(entries.size());
    m_sizes.clear();
    m_sizes.reserve(entries.size());
    m_entryStart = 0;
    for (const QString& entry : entries) {
        const QFileInfo info(entry);
        // A pipe or a device tells its length only once it has been read to its end.
        const bool sized = !info.exists() || info.isFile() || info.isDir();
        m_sizes << (sized ? std::max<qint64>(0, info.size()) : -1);
        m_progress.total += m_sizes.constLast() < 0 ? 0 : m_sizes.constLast();
        m_progress.unsized += sized ? 0 : 1;
    }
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
            enterEntry(entry, line.value);
        break;
    case ProgressLine::Kind::Bytes:
        m_progress.done = line.value;
        // A file that grew while it was read: what was read of it is its size now.
        if (m_progress.entry > 0 && m_sizes.at(m_progress.entry - 1) >= 0)
            setSize(m_progress.entry,
                    std::max(m_sizes.at(m_progress.entry - 1), m_progress.done - m_entryStart));
        break;
    case ProgressLine::Kind::Length:
        m_outputLength = line.value;
        return;
    case ProgressLine::Kind::Gap:
        if (m_gapsKept++ == 0) {
            m_gapPath = line.path;
            m_gapReason = line.reason;
        }
        return;
    case ProgressLine::Kind::Fail:
        if (!m_failureSeen) {
            m_failureSeen = true;
            m_failure.cause = causeOfReason(line.reason);
            m_failure.entry = entryOfSource(line.line, line.source);
            m_failure.path = line.path;
            m_failure.error = line.error;
        }
        return;
    case ProgressLine::Kind::Done:
        // Every output is in place: from here on a stop cannot keep the old one.
        m_progress.finished = true;
        break;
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

void MergeWatcher::setSize(int entry, qint64 size)
{
    qint64& known = m_sizes[entry - 1];
    m_progress.total += std::max<qint64>(0, size) - std::max<qint64>(0, known);
    m_progress.unsized += (size < 0 ? 1 : 0) - (known < 0 ? 1 : 0);
    known = size;
}

void MergeWatcher::enterEntry(int entry, qint64 size)
{
    if (entry < 1 || entry > m_sizes.size() || entry == m_progress.entry)
        return;
    // Every byte of an entry is counted before the next begins: the one left is now measured.
    if (m_progress.entry > 0)
        setSize(m_progress.entry, m_progress.done - m_entryStart);
    m_progress.entry = entry;
    m_entryStart = m_progress.done;
    // The size as the file was opened; -1 for a pipe, known only at its end.
    setSize(entry, size);
}

void MergeWatcher::report()
{
    m_sinceReport.restart();
    Q_EMIT ProgressChanged(m_progress);
}

// The interpreter's own words are for the program's log, not for the message.
void MergeWatcher::logErrorOutput() const
{
    const QByteArray errors = m_process.errorOutput().trimmed();
    if (!errors.isEmpty())
        qWarning("%s", errors.constData());
}

void MergeWatcher::fail(MergeFailure failure)
{
    logErrorOutput();
    Q_EMIT Failed(failureMessage(failure, m_outputName, m_outputExisted));
}

void MergeWatcher::ended(engine::ChildProcess::EndKind kind, int exitCode, const QString& reason)
{
    m_reportTimer.stop();
    using Cause = MergeFailure::Cause;
    if (kind != engine::ChildProcess::EndKind::Exited)
        qWarning("%s: %s", qPrintable(m_interpreter), qPrintable(reason));
    if (kind == engine::ChildProcess::EndKind::NotStarted) {
        fail(failureOf(Cause::InterpreterMissing, m_interpreter));
        return;
    }
    if (kind == engine::ChildProcess::EndKind::Crashed) {
        fail(failureOf(Cause::InterpreterCrashed, m_interpreter));
        return;
    }
    switch (exitCode) {
    case kSucceeded: {
        const QFileInfo output(m_outputName);
        if (!output.exists()) {
            fail(failureOf(Cause::InterpreterCrashed, m_interpreter,
                           tr("It reported success, but the output file is not there.")));
            return;
        }
        m_progress.entry = m_progress.count;
        m_progress.finished = true;
        Q_EMIT ProgressChanged(m_progress);
        Q_EMIT Succeeded(m_progress.count, m_outputName, output.size());
        return;
    }
    case kCopyFailed:
        fail(m_failureSeen ? m_failure : failureOf(Cause::Io, m_outputName));
        return;
    case kScriptError:
        fail(failureOf(Cause::ScriptRefused));
        return;
    case kStopped:
        Q_EMIT Stopped(m_outputName, m_outputExisted);
        return;
    default:
        qWarning("%s ended with exit code %d", qPrintable(m_interpreter), exitCode);
        fail(failureOf(Cause::InterpreterCrashed, m_interpreter));
        return;
    }
}

} // namespace merge
