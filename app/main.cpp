#include "app/CommandLine.h"
#include "app/CommandLineFiles.h"
#include "app/Startup.h"
#include "app/frmmain.h"
#include "engine/FontConfigWarmUp.h"

#include <QApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Read before QApplication, which needs a display: --help and --version must not.
    QStringList given;
    given.reserve(argc);
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    QString error;
    const CommandLine::Request request = CommandLine::read(given, &error);
    if (request != CommandLine::Request::Window)
        return CommandLine::answer(request, error);

    engine::FontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    prepareTrackfuseApplication();
    fontConfig.finish();
    frmmain window;
    // Files handed over by a file manager join the list as a drop of them would.
    const CommandLineFiles::Sorted named = CommandLineFiles::sort(
        CommandLine::files(QCoreApplication::arguments()), frmmain::kMaxDropPaths);
    for (const QString& line : named.leftOut)
        std::fprintf(stderr, "trackfuse: %s\n", line.toLocal8Bit().constData());
    if (const auto drop = CommandLineFiles::asDrop(named.files))
        window.lstFiles_OLEDragDrop(drop.get());
    window.show();
    return QApplication::exec();
}
