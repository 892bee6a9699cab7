#include "app/CommandLine.h"
#include "app/CommandLineFiles.h"
#include "app/DisplayStartGuard.h"
#include "app/Startup.h"
#include "app/frmmain.h"
#include "engine/FontConfigWarmUp.h"
#include "engine/MessageBox.h"
#include "engine/Translations.h"
#include "engine/UnusableNames.h"

#include <QApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    if (!openStandardDescriptors())
        return 1;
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
    std::optional<DisplayStartGuard> displayGuard(std::in_place);
    QApplication app(argc, argv);
    displayGuard.reset();
    prepareTrackfuseApplication();
    fontConfig.finish();
    frmmain window;
    // Files handed over by a file manager join the list as a drop of them would. QApplication
    // has taken its own options out of argv by now.
    const CommandLineFiles::Sorted named =
        CommandLineFiles::sort(CommandLine::fileBytes(argc, argv), frmmain::kMaxDropPaths);
    for (const QString& line : named.leftOut)
        std::fprintf(stderr, "trackfuse: %s\n", line.toLocal8Bit().constData());
    for (const QByteArray& name : named.unusable)
        std::fprintf(stderr, "trackfuse: %s: %s\n",
                     engine::UnusableNames::shown(name).toUtf8().constData(),
                     engine::UnusableNames::reason().toLocal8Bit().constData());
    if (const auto drop = CommandLineFiles::asDrop(named.files))
        window.lstFiles_OLEDragDrop(drop.get());
    window.show();
    // Told in the window too, once it is up: a desktop user sees no standard error.
    if (const QString told = CommandLineFiles::leftOutMessage(named); !told.isEmpty())
        QTimer::singleShot(0, &window, [&window, told] { engine::ShowError(&window, told); });
    return QApplication::exec();
}
