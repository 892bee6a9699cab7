// A second program for the end-to-end drop tests: a small window that starts a drag of the
// file paths named on its command line as soon as a mouse button goes down on it, and prints
// what the drop target answered ("copy", "move", "link" or "none") once the drag has ended.
// It prints "ready" once its window is on screen and can take the press.
//
// Usage: drag_source TITLE PATH...

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget
{
public:
    explicit DragSource(QList<QUrl> urls)
        : m_Urls(std::move(urls))
    {
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        if (m_Ready)
            return;
        m_Ready = true;
        std::printf("ready\n");
        std::fflush(stdout);
    }

    void mousePressEvent(QMouseEvent* /*event*/) override
    {
        auto* data = new QMimeData;
        data->setUrls(m_Urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        const char* answer = action == Qt::CopyAction   ? "copy"
                             : action == Qt::MoveAction ? "move"
                             : action == Qt::LinkAction ? "link"
                                                        : "none";
        std::printf("%s\n", answer);
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_Urls;
    bool m_Ready = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: drag_source TITLE PATH...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (qsizetype i = 2; i < args.size(); ++i)
        urls << QUrl::fromLocalFile(args.at(i));
    DragSource window(urls);
    window.setWindowTitle(args.at(1));
    window.setGeometry(0, 0, 120, 120);
    window.show();
    return app.exec();
}
