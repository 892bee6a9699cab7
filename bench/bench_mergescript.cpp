// Building and writing the merge script for a full list (32,767 entries), against a baseline
// that only writes the same number of bytes to a file in the same folder.
#include "merge/MergeScript.h"
#include "merge/ScriptFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QStringList fullList()
{
    QStringList entries;
    // Twelve tracks to an album: entry 25 is Album 2/Track 1, and the last, 32766, is Album
    // 2730/Track 6.
    for (int i = 0; i < 32767; ++i)
        entries << QStringLiteral("/home/someone/Music/Some Artist/Album %1/Track %2.mp3")
                       .arg(i / 12)
                       .arg(i % 12);
    return entries;
}

// One output name for all three benchmarks, so the baseline's byte count comes from the same
// script the others build.
const QString kOutput = QStringLiteral("/home/someone/Music/The whole collection.mp3");

void BM_BuildScript(benchmark::State& state)
{
    const QStringList entries = fullList();
    for (auto _ : state)
        benchmark::DoNotOptimize(merge::buildMergeScript(entries, kOutput));
}

void BM_BuildAndWriteScript(benchmark::State& state)
{
    const QStringList entries = fullList();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trackfuse.bat"));
    for (auto _ : state) {
        // Building is inside the timed loop, so this result covers both steps; BM_BuildScript
        // gives the building share.
        const merge::MergeScript script = merge::buildMergeScript(entries, kOutput);
        benchmark::DoNotOptimize(merge::writeFileAtomically(path, script.text));
    }
}

void BM_BaselinePlainWrite(benchmark::State& state)
{
    // The script is built once, before timing, only for its size.
    const QByteArray bytes(merge::buildMergeScript(fullList(), kOutput).text.size(), 'x');
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.bat"));
    for (auto _ : state) {
        // Opened anew in each pass, so the destructor's flush and close are timed along with the
        // write.
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        benchmark::DoNotOptimize(file.write(bytes));
    }
}

} // namespace

BENCHMARK(BM_BuildScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndWriteScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselinePlainWrite)->Unit(benchmark::kMillisecond);
// This main creates no Qt application object, so whatever is benchmarked here has to work without
// one.
BENCHMARK_MAIN();
