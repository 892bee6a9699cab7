// The frame's costs on the main window, each beside a baseline in the same process:
// one layout against one grab of the frame, one make_trans against one fill of the window's
// area. Quote the ratios; the absolute times depend on the machine.

#include "app/frmmain.h"
#include "controls/frame/xp_canvas.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

frmmain* g_Window = nullptr;

// Fixed_Single's setter runs exactly one layout.
void BM_Layout(benchmark::State& state)
{
    for (auto _ : state)
        g_Window->xp_canvas1->setFixed_Single(false);
}
BENCHMARK(BM_Layout);

void BM_BaselineGrabFrame(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_Window->xp_canvas1->grab());
}
BENCHMARK(BM_BaselineGrabFrame);

void BM_MakeTrans(benchmark::State& state)
{
    for (auto _ : state)
        g_Window->xp_canvas1->make_trans(*g_Window);
}
BENCHMARK(BM_MakeTrans);

void BM_BaselineFillWindowArea(benchmark::State& state)
{
    QImage area(g_Window->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        area.fill(Qt::white);
        benchmark::DoNotOptimize(area.constBits());
    }
}
BENCHMARK(BM_BaselineFillWindowArea);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    frmmain window;
    window.show();
    QApplication::processEvents();
    g_Window = &window;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
