#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace engine {
class ChoiceBox;
}
namespace merge {
class MergeWatcher;
}

// The question MERGE asks while a merge runs: stop it? The question stays true while it is
// open: a merge that ends meanwhile turns it into the news of how the merge ended. A stop that
// reaches the merge too late to keep the old output says so.
class StopQuestion : public QObject
{
    Q_OBJECT

public:
    StopQuestion(QWidget& window, merge::MergeWatcher& watcher);

    // Asks, and stops the merge on Stop; returns once the question is closed.
    void Ask();
    // The question is on screen; a failure is then told in it rather than in a box of its own.
    bool IsOpen() const { return m_Box != nullptr; }

    // The text of a merge that had finished when it was asked to stop.
    static QString finishedText(const QString& outputName, bool outputExisted);

private:
    void ended(const QString& text, bool failure);

    QWidget& m_Window;
    merge::MergeWatcher& m_Watcher;
    engine::ChoiceBox* m_Box = nullptr;
    // Stop was sent and the merge has not ended yet.
    bool m_StopSent = false;
};
