#include "app/frmmain.h"
#include "engine/Fonts.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trackfuse"));
    engine::installFontSubstitutes();

    frmmain window;
    window.show();
    return QApplication::exec();
}
