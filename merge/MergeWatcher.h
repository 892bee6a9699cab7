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
    qint64 done = 0;       // bytes read so far
    qint64 total = 0;      // the bytes to read, as far as they are known: the sizes taken at the
                           // start, then at each file's opening, then as far as each was read
    int entry = 0;         // the entry being read, from 1; 0 before the first
    int count = 0;         // the number of entries merged
    int unsized = 0;       // entries still to be read whose size is known only at their end (pipes)
    bool finished = false; // every output is in place

    // The share done, 0 to 100; 100 only once the merge has finished, and -1 while it cannot
    // be told because an entry still to be read has no size.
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
    // Whether the output of the merge started last was there before it.
    bool outputExisted() const { return m_outputExisted; }
    QString outputName() const { return m_outputName; }
    const MergeProgress& progress() const { return m_progress; }
    // How long the output's audio plays in milliseconds, when the interpreter said; else -1.
    qint64 outputLength() const { return m_outputLength; }
    // Junctions of a seamless join that kept their gap, and the file and reason of the first.
    int gapsKept() const { return m_gapsKept; }
    QString gapPath() const { return m_gapPath; }
    QByteArray gapReason() const { return m_gapReason; }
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
    void enterEntry(int entry, qint64 size);
    void setSize(int entry, qint64 size);
    void fail(MergeFailure failure);
    void logErrorOutput() const;

    engine::ChildProcess m_process;
    QTimer m_reportTimer;
    QElapsedTimer m_sinceReport;
    MergeProgress m_progress;
    // Each entry's expected size, -1 while it cannot be known; and where the current one began.
    QList<qint64> m_sizes;
    qint64 m_entryStart = 0;
    QString m_interpreter;
    QString m_outputName;
    bool m_outputExisted = false;
    qint64 m_outputLength = -1;
    int m_gapsKept = 0;
    QString m_gapPath;
    QByteArray m_gapReason;
    bool m_failureSeen = false;
    MergeFailure m_failure;
};

} // namespace merge
