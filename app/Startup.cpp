#include "app/Startup.h"

#include "engine/Assets.h"
#include "engine/Cursor.h"
#include "engine/Fonts.h"
#include "engine/ProgramIcon.h"
#include "engine/Translations.h"

#include <QGuiApplication>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void prepareTrackfuseApplication()
{
    // The name also names the user's data folder that the merge script may fall back to.
    QCoreApplication::setApplicationName(QStringLiteral("Trackfuse"));
    // The main window has no icon of its own; like the program file, it shows the program's.
    QGuiApplication::setWindowIcon(engine::programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("trackfuse"));
    // Before any window exists, since windows translate their texts as they are made.
    engine::installTranslations();
    engine::installFontSubstitutes();
    engine::watchPointerWhereUnasked();
    // Decoded here, while the font configuration is still being read on its own thread.
    engine::decodeSkinPictures();
}

bool openStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is the one asked for, as those below it are open.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened < 0)
            return false;
        if (opened != fd) {
            const bool moved = ::dup2(opened, fd) == fd;
            ::close(opened);
            if (!moved)
                return false;
        }
    }
    return true;
}
