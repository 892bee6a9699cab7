// How promptly the window's event loop answers while a merge runs: a 10 ms timer's lateness,
// first with no merge running (the baseline), then during a merge of 100 files of 20 MiB
// (2 GiB) watched through the progress channel, side by side in one process.
// Usage: merge_event_latency [folder for the 2 GiB of test files]   (default: a temporary one)

#include "merge/MergeScript.h"
#include "merge/MergeWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFiles = 100;
constexpr qint64 kFileSize = 20 << 20;
constexpr int kTick = 10;

struct Lateness
{
    double p50 = 0, p99 = 0, worst = 0;
    int samples = 0;
};

// Runs the event loop with a 10 ms timer until `finished` says so, and collects how late
// each tick came.
template <typename Finished> Lateness measure(Finished finished)
{
    std::vector<double> late;
    QElapsedTimer clock;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    qint64 last = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        late.push_back(std::max(0.0, (now - last) / 1e6 - kTick));
        last = now;
        if (finished())
            loop.quit();
    });
    clock.start();
    timer.start(kTick);
    loop.exec();
    std::sort(late.begin(), late.end());
    Lateness result;
    result.samples = static_cast<int>(late.size());
    if (late.empty())
        return result;
    result.p50 = late[late.size() / 2];
    result.p99 = late[std::min(late.size() - 1, late.size() * 99 / 100)];
    result.worst = late.back();
    return result;
}

void print(const char* label, const Lateness& l)
{
    std::printf("%-34s %6d ticks  p50 %6.2f ms  p99 %6.2f ms  worst %6.2f ms late\n", label,
                l.samples, l.p50, l.p99, l.worst);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary(argc > 1 ? QString::fromLocal8Bit(argv[1]) + "/latency-XXXXXX"
                                     : QString());
    if (!temporary.isValid()) {
        std::fprintf(stderr, "merge_event_latency: cannot make a folder\n");
        return 1;
    }
    QStringList entries;
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < kFiles; ++i) {
        const QString name = temporary.filePath(QString("part%1.mp3").arg(i, 3, 10, QChar('0')));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (qint64 written = 0; written < kFileSize; written += block.size())
            file.write(block);
        entries << name;
    }
    const QString output = temporary.filePath("merged.mp3");
    const QString scriptPath = temporary.filePath("Trackfuse.bat");
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly) ||
        script.write(merge::buildMergeScript(entries, output).text) < 0)
        return 1;
    script.close();

    // The baseline: as many ticks with nothing else going on.
    int idleTicks = 0;
    const Lateness idle = measure([&] { return ++idleTicks >= 300; });

    merge::MergeWatcher watcher;
    bool ended = false;
    int reports = 0;
    QObject::connect(&watcher, &merge::MergeWatcher::ProgressChanged, [&] { ++reports; });
    QObject::connect(&watcher, &merge::MergeWatcher::Succeeded, [&] { ended = true; });
    QObject::connect(&watcher, &merge::MergeWatcher::Failed, [&](const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        ended = true;
    });
    QElapsedTimer wall;
    wall.start();
    watcher.start(TRACKFUSE_CMD_PATH, scriptPath, entries, output, temporary.path());
    const Lateness merging = measure([&] { return ended; });
    const double seconds = wall.elapsed() / 1000.0;

    print("no merge running", idle);
    print("during a 2 GiB merge", merging);
    std::printf("merge took %.2f s with %d progress reports (%.1f a second)\n", seconds, reports,
                reports / seconds);
    std::printf("p99 lateness during the merge: %.2f ms (aim: at most 50 ms); "
                "ratio to no merge: %.2f\n",
                merging.p99, idle.p99 > 0 ? merging.p99 / idle.p99 : 0.0);
    return merging.p99 <= 50 ? 0 : 2;
}
