#include "app/CommandLineFiles.h"
#include "app/Startup.h"
#include "app/frmmain.h"

#include <QApplication>
#include <QMimeData>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareTrackfuseApplication();
    frmmain window;
    // Files handed over by a file manager join the list as a drop of them would.
    if (const auto drop = CommandLineFiles::asDrop(QCoreApplication::arguments().mid(1)))
        window.lstFiles_OLEDragDrop(drop.get());
    window.show();
    return QApplication::exec();
}
