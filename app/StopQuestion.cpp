/*
 * Asks whether to stop a running merge and keeps the open question in step with the merge. Ask()
 * blocks in the box's exec() while the watcher's signals still arrive; their handlers reach the
 * box through m_Box, which is set only during that time. m_StopSent carries a sent stop over to
 * the outcome that follows.
 */
#include "app/StopQuestion.h"

#include "engine/ChoiceBox.h"
#include "engine/MessageBox.h"
#include "merge/MergeWatcher.h"

#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

StopQuestion::StopQuestion(QWidget& window, merge::MergeWatcher& watcher)
    : m_Window(window)
    , m_Watcher(watcher)
{
    connect(&watcher, &merge::MergeWatcher::Succeeded, this,
            [this](int, const QString& outputName) {
                // Cleared whichever branch follows, so that a later merge does not inherit it.
                const bool stopSent = std::exchange(m_StopSent, false);
                const QString text = finishedText(outputName, m_Watcher.outputExisted());
                if (m_Box) {
                    // A merge that succeeds with no box open and no stop sent is passed over here.
                    ended(text, false);
                } else if (stopSent) {
                    qWarning("%s", qPrintable(text));
                    engine::ShowNotice(&m_Window, text);
                }
            });
    connect(&watcher, &merge::MergeWatcher::Stopped, this,
            [this](const QString& outputName, bool outputExisted) {
                m_StopSent = false;
                ended(merge::stoppedMessage(outputName, outputExisted), false);
            });
    connect(&watcher, &merge::MergeWatcher::Failed, this, [this](const QString& message) {
        m_StopSent = false;
        ended(message, true);
    });
}

QString StopQuestion::finishedText(const QString& outputName, bool outputExisted)
{
    const QString name = QFileInfo(outputName).fileName();
    return outputExisted ? tr("The merge had already finished: %1 was replaced.").arg(name)
                         : tr("The merge had already finished: %1 was made.").arg(name);
}

// Does nothing without an open box. A failure is shown but not logged here.
void StopQuestion::ended(const QString& text, bool failure)
{
    if (!m_Box)
        return;
    // The old question no longer holds; its answer is not waited for.
    if (!failure)
        qWarning("%s", qPrintable(text));
    m_Box->ChangeToMessage(text, failure);
}

void StopQuestion::Ask()
{
    // Once every output is in place there is nothing left to stop; the outcome follows.
    if (m_Box || !m_Watcher.isRunning() || m_Watcher.progress().finished)
        return;
    // A negative percentage means none can be given, so the file position is shown instead; max()
    // turns an entry of 0 into "file 1".
    const int percent = m_Watcher.progress().percent();
    const QString done = percent < 0 ? tr("The merge is at file %1 of %2.")
                                           .arg(std::max(1, m_Watcher.progress().entry))
                                           .arg(m_Watcher.progress().count)
                                     : tr("The merge is %1 % done.").arg(percent);
    engine::ChoiceBox box(&m_Window,
                          done + QLatin1Char(' ') +
                              tr("Stop it?\n\nStopping leaves the output file as it was."),
                          {tr("&Stop"), tr("&Continue")}, 1);
    int choice = -1;
    {
        // m_Box goes back to null as soon as exec() returns, while the box still exists, so no
        // handler can reach a destroyed box.
        const QScopedValueRollback open(m_Box, &box);
        choice = box.exec();
    }
    // -1: the merge ended while the question was open, and the box told how.
    if (choice == 0 && m_Watcher.isRunning()) {
        // Set before stop(), so that an outcome signalled during that call would already find it.
        m_StopSent = true;
        m_Watcher.stop();
    }
}
