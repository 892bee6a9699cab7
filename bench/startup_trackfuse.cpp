// The program's own start-up, up to the main window being shown, then quit: compared with
// startup_minimal by bench/startup.sh.
#include "app/Startup.h"
#include "app/frmmain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareTrackfuseApplication();
    frmmain window;
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
