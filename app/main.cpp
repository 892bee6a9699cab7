#include "app/CommandLine.h"
#include "app/CommandLineFiles.h"
#include "app/Startup.h"
#include "app/frmmain.h"
#include "engine/FontConfigWarmUp.h"
#include "engine/Translations.h"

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
    if (CommandLine::read(given) != CommandLine::Request::Window) {
        // The answers need no display; the application object only carries the translations,
        // and the texts are read again in the user's language.
        QCoreApplication texts(argc, argv);
        engine::installTranslations();
        QString error;
        const CommandLine::Request request = CommandLine::read(given, &error);
        return CommandLine::answer(request, error);
    }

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
