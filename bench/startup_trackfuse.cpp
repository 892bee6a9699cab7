// The program's own start-up, up to the main window being shown, then quit: compared with
// startup_minimal by bench/startup.sh.
#include "app/Startup.h"
#include "app/frmmain.h"
#include "engine/FontConfigWarmUp.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    engine::FontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    prepareTrackfuseApplication();
    fontConfig.finish();
    frmmain window;
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
