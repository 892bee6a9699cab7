#include "app/Startup.h"
#include "app/frmmain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareTrackfuseApplication();
    frmmain window;
    window.show();
    return QApplication::exec();
}
