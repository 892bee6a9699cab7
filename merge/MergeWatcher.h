#pragma once

#include "engine/ChildProcess.h"
#include "merge/MergeFailure.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace merge {

struct ProgressLine;

// How far a running merge has got, in bytes of the listed files.
struct MergeProgress
{
    qint64 done = 0;
    qint64 total = 0; // the listed files' sizes when the merge started
    int entry = 0;    // the entry being read, from 1; 0 before the first
    int count = 0;    // the number of entries merged

    int percent() const;
};

// Runs the interpreter on a written merge script and follows it through its progress channel:
// progress at most about 20 times a second, then exactly one outcome. No timer runs while no
// merge does.
class MergeWatcher : public QObject
{
    Q_OBJECT

public:
    // The shortest time between two progress reports.
    static constexpr int kReportInterval = 50;

    explicit MergeWatcher(QObject* parent = nullptr);

    // options go to the interpreter after --progress, before the script's path.
    void start(const QString& interpreter, const QString& scriptPath, const QStringList& entries,
               const QString& outputName, const QString& workingDirectory,
               const QStringList& options = {});
    bool isRunning() const { return m_process.isRunning(); }
    const MergeProgress& progress() const { return m_progress; }
    // How long the output's audio plays in milliseconds, when the interpreter said; else -1.
    qint64 outputLength() const { return m_outputLength; }
    // Asks the interpreter to stop; it removes what it staged and the outcome is Stopped.
    void stop();

Q_SIGNALS:
    void ProgressChanged(const merge::MergeProgress& progress);
    void Succeeded(int files, const QString& outputName, qint64 size);
    void Failed(const QString& message);
    void Stopped(const QString& outputName, bool outputExisted);

private:
    void readLine(const QByteArray& text);
    void apply(const ProgressLine& line);
    void ended(engine::ChildProcess::EndKind kind, int exitCode, const QString& reason);
    void report();
    void fail(MergeFailure failure);
    QString lastErrorLine() const;

    engine::ChildProcess m_process;
    QTimer m_reportTimer;
    QElapsedTimer m_sinceReport;
    MergeProgress m_progress;
    QString m_interpreter;
    QString m_outputName;
    bool m_outputExisted = false;
    qint64 m_outputLength = -1;
    bool m_failureSeen = false;
    MergeFailure m_failure;
};

} // namespace merge
