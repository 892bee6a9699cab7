// How soon the window answers a click given the moment a file dialog closes, measured in the
// real program's window on a real display. Each round opens Add File, closes it as soon as it
// is shown, and gives the next click at that moment. Two ways of showing the dialog, run side
// by side by bench/dialog_disk_wait.sh:
//   trackfuse  the program's own (Command3_Click and its file dialog);
//   baseline   a new Qt file dialog for every showing, destroyed after it (Qt's usual way).
// Usage: dialog_disk_wait trackfuse|baseline ROUNDS
// Prints one line: the mode, then p50, p99 and max in milliseconds of "stall" (the window's
// thread busy after the close) and of "answer" (the close until the next dialog is shown).
#include "app/Startup.h"
#include "app/frmmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values.at(std::min(at, values.size() - 1));
}

// Closes every file dialog once it is on screen, noting when.
class Closer : public QObject
{
public:
    explicit Closer(std::function<void()> closed)
        : m_Closed(std::move(closed))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (dialog && event->type() == QEvent::Show && !event->spontaneous()) {
            m_Shown();
            QTimer::singleShot(0, dialog, [this, dialog] {
                m_Closed();
                dialog->reject();
            });
        }
        return false;
    }

public:
    std::function<void()> m_Shown = [] {};

private:
    std::function<void()> m_Closed;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareTrackfuseApplication();
    const bool baseline = argc > 1 && qstrcmp(argv[1], "baseline") == 0;
    const size_t rounds = argc > 2 ? std::max(2, atoi(argv[2])) : 100;

    frmmain window;
    window.show();

    QElapsedTimer clock;
    clock.start();
    qint64 closedAt = -1;
    std::vector<double> stalls;
    std::vector<double> answers;
    Closer closer([&] { closedAt = clock.nsecsElapsed(); });
    closer.m_Shown = [&] {
        if (closedAt >= 0)
            answers.push_back(double(clock.nsecsElapsed() - closedAt) / 1e6);
    };
    app.installEventFilter(&closer);

    std::function<void()> click = [&] {
        if (baseline) {
            QFileDialog dialog(&window, QStringLiteral("Add File"));
            dialog.setOption(QFileDialog::DontUseNativeDialog, true);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.exec();
        } else {
            window.Command3_Click();
        }
        stalls.push_back(double(clock.nsecsElapsed() - closedAt) / 1e6);
        if (stalls.size() < rounds)
            QTimer::singleShot(0, &app, click);
        else
            QCoreApplication::quit();
    };
    QTimer::singleShot(0, &app, click);
    QApplication::exec();

    std::printf("%-9s stall p50 %7.2f p99 %7.2f max %7.2f ms   answer p50 %7.2f p99 %7.2f max "
                "%7.2f ms   (%zu rounds)\n",
                baseline ? "baseline" : "trackfuse", percentile(stalls, 0.5),
                percentile(stalls, 0.99), *std::max_element(stalls.begin(), stalls.end()),
                percentile(answers, 0.5), percentile(answers, 0.99),
                *std::max_element(answers.begin(), answers.end()), stalls.size());
    return 0;
}
