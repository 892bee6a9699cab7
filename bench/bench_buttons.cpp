// One PaintFace of a command button at 89 × 33 (nine scaled copies onto its surface) against
// the baseline of one plain nearest-pixel drawImage of the whole cell scaled to 89 × 33.
#include "controls/buttons/xpcmdbutton.h"
#include "engine/Assets.h"
#include "engine/PictureClip.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void BM_PlainDrawImage(benchmark::State& state)
{
    const engine::PictureClip strip(engine::loadAsset(QStringLiteral("xpcmdbutton.bmp")), 1, 5);
    QImage surface(89, 33, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QImage cell = strip.GraphicCell(3);
        painter.drawImage(QRectF(0, 0, 89, 33), cell, QRectF(cell.rect()));
        benchmark::DoNotOptimize(surface.constBits());
    }
}
BENCHMARK(BM_PlainDrawImage);

void BM_PaintFace(benchmark::State& state)
{
    xpcmdbutton button;
    button.resize(89, 33);
    for (auto _ : state) {
        button.PaintFace(3);
        benchmark::DoNotOptimize(button.image().constBits());
    }
}
BENCHMARK(BM_PaintFace);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
