// The file list with a full list of 32,767 entries against a plain QListWidget of the same
// entries, side by side in one run: adding them, and scrolling through them page by page with
// every page drawn. bench/listbox.sh prints the ratios.
#include "engine/ListBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>

namespace {

constexpr int kEntries = 32767;

const QStringList& entries()
{
    static const QStringList list = [] {
        QStringList result;
        for (int i = 0; i < kEntries; ++i)
            result << QStringLiteral("/home/someone/Music/Various Artists/Album %1/Track %2.mp3")
                          .arg(i / 20)
                          .arg(i);
        return result;
    }();
    return list;
}

template <typename List>
void add(List& list)
{
    list.addItems(entries());
}

template <>
void add(engine::ListBox& list)
{
    list.AddItems(entries());
}

template <typename List>
void BM_Add(benchmark::State& state)
{
    for (auto _ : state) {
        List list;
        list.setUniformItemSizes(true);
        list.resize(513, 277);
        add(list);
        list.doItemsLayout();
        benchmark::DoNotOptimize(list.count());
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}

// Draws every page of the list once, top to bottom.
template <typename List>
void BM_Scroll(benchmark::State& state)
{
    List list;
    list.setUniformItemSizes(true);
    list.resize(513, 277);
    add(list);
    list.doItemsLayout();
    QImage page(list.size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = list.verticalScrollBar();
    for (auto _ : state) {
        for (int at = bar->minimum(); at <= bar->maximum(); at += bar->pageStep()) {
            bar->setValue(at);
            list.viewport()->render(&page);
        }
    }
}

BENCHMARK_TEMPLATE(BM_Add, QListWidget)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_TEMPLATE(BM_Add, engine::ListBox)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_TEMPLATE(BM_Scroll, QListWidget)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_TEMPLATE(BM_Scroll, engine::ListBox)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
