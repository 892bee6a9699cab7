// The program's own start-up (the same steps as main) up to the main window being shown,
// then quit: compared with startup_minimal by bench/startup.sh.
#include "app/frmmain.h"
#include "engine/Fonts.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trackfuse"));
    engine::installFontSubstitutes();
    frmmain window;
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
