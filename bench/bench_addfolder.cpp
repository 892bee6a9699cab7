// Add Folder on a folder of 30,000 files against a plain readdir of the same folder (what
// `ls -f` does: no type checks, no sorting), side by side in one run. bench/addfolder.sh
// prints the ratio.
#include "app/frmmain.h"
#include "engine/FolderListing.h"
#include "engine/ListBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Command4_Click passes on only the room left in the list, so a count above
// engine::ListBox::kMaxEntries would fail the check in BM_AddFolder.
constexpr int kFiles = 30000;

// Carries the path from main to the benchmark functions, which receive only their State; main must
// set it before they run.
QString& folder()
{
    static QString path;
    return path;
}

void makeFolder(const QString& path)
{
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray name = QFile::encodeName(path + QStringLiteral("/Track %1.mp3").arg(i));
        // The files stay empty, as listing needs only their names and types. A failed open is
        // passed over here and shows up later as a wrong count.
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

void BM_ReaddirBaseline(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(folder());
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* dir = ::opendir(path.constData());
        // Each name is copied because the next readdir may overwrite the entry. The "." and ".."
        // entries are kept too.
        while (const dirent* entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
        benchmark::DoNotOptimize(names.data());
    }
}

void BM_ListOrdinaryFiles(benchmark::State& state)
{
    for (auto _ : state) {
        const QStringList names = engine::listOrdinaryFiles(folder());
        if (names.size() != kFiles)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(names.constData());
    }
}

void BM_AddFolder(benchmark::State& state)
{
    frmmain window;
    // Answers the folder dialog at once with a name inside the folder, so Command4_Click runs
    // without a user.
    engine::CommonDialog::setAnswerer(
        [](const engine::CommonDialog&, engine::CommonDialog::Mode) { return folder() + "/x"; });
    for (auto _ : state) {
        // Emptying the list is not timed, but each pass needs it: leftover entries would take up
        // room and add to the final count.
        state.PauseTiming();
        window.lstFiles->Clear();
        state.ResumeTiming();
        window.Command4_Click();
    }
    if (window.lstFiles->ListCount() != kFiles)
        state.SkipWithError("wrong count");
    // The answerer belongs to the class, not to one window, so it would outlast this function.
    engine::CommonDialog::setAnswerer({});
}

BENCHMARK(BM_ReaddirBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ListOrdinaryFiles)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_AddFolder)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    folder() = dir.path();
    makeFolder(folder());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
