/*
 * Replaces Qt's message handler for the guard's lifetime: ordinary notes are queued, and a fatal
 * one ends the process with a line about the display. The handler is a plain function, so it
 * reaches its state through file-level pointers, which allow one guard at a time.
 */
#include "app/DisplayStartGuard.h"

#include "app/CommandLine.h"

#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// Holds copies, since the context's strings are only lent for the duration of the handler call.
struct HeldNote
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldNote>* heldNotes = nullptr;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        heldNotes->append({type, QByteArray(context.category), text});
        return;
    }
    const QByteArray line =
        DisplayStartGuard::message(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    // Leaves before Qt can abort. _Exit runs no destructors and need not flush streams, hence the
    // flush above; notes still held are dropped.
    std::_Exit(CommandLine::kExitNoDisplay);
}

} // namespace

DisplayStartGuard::DisplayStartGuard()
{
    // The list must exist before the handler is installed, as the handler appends to it without a
    // check.
    heldNotes = new QList<HeldNote>;
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

DisplayStartGuard::~DisplayStartGuard()
{
    // Restored before the replay; otherwise each replayed note would be appended to the list being
    // walked.
    qInstallMessageHandler(previousHandler);
    for (const HeldNote& note : std::as_const(*heldNotes)) {
        const QMessageLogger logger(nullptr, 0, nullptr, note.category.constData());
        switch (note.type) {
        case QtDebugMsg:
            // Passed through "%s" so that percent signs in a note are not read as formatting.
            logger.debug("%s", qUtf8Printable(note.text));
            break;
        case QtInfoMsg:
            logger.info("%s", qUtf8Printable(note.text));
            break;
        case QtWarningMsg:
            logger.warning("%s", qUtf8Printable(note.text));
            break;
        // Critical notes land here; fatal ones are never held.
        default:
            logger.critical("%s", qUtf8Printable(note.text));
            break;
        }
    }
    delete heldNotes;
    heldNotes = nullptr;
}

// An empty first value and "wayland-0" give "(DISPLAY is not set, WAYLAND_DISPLAY is
// 'wayland-0')".
QString DisplayStartGuard::message(const QByteArray& display, const QByteArray& waylandDisplay)
{
    const auto state = [](const char* name, const QByteArray& value) {
        return value.isEmpty() ? QStringLiteral("%1 is not set").arg(QLatin1String(name))
                               : QStringLiteral("%1 is '%2'")
                                     .arg(QLatin1String(name), QString::fromLocal8Bit(value));
    };
    return QStringLiteral("trackfuse: cannot connect to a display (%1, %2); trackfuse-cmd joins "
                          "files without one\n")
        .arg(state("DISPLAY", display), state("WAYLAND_DISPLAY", waylandDisplay));
}
