#pragma once

#include <QByteArrayList>
#include <QListWidget>
#include <QStringList>

class QMimeData;

namespace engine {

// A list box of text entries in the form designer's terms: a 16-bit signed count and
// indexes, one selection, -1 when none, no sorting, duplicates allowed.
// A right press is reported through MouseDown and does not change the selection.
// With OLEDropMode manual, drops of file paths are accepted and reported through OLEDragDrop,
// which carries the paths as read once at the drop.
// Long entries are shortened in the middle to the list's width, keeping their file names
// whole; every entry's tooltip is its whole text.
class ListBox : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 32767;

    enum class DropMode
    {
        None = 0,
        Manual = 1
    };

    explicit ListBox(QWidget* parent = nullptr);

    int ListCount() const { return count(); }
    QString List(int index) const;
    void setList(int index, const QString& text);
    int ListIndex() const;
    void setListIndex(int index);
    // Appends at the end; returns false, appending nothing, when the list is full.
    bool AddItem(const QString& text);
    // Appends as many as fit; returns how many were appended.
    int AddItems(const QStringList& texts);
    void RemoveItem(int index);
    void Clear() { clear(); }
    QStringList entries() const;

    // The local file paths a drop carries, files and folders alike, in the drag source's order,
    // at most limit of them; other data yields none. Paths whose bytes are not valid UTF-8 are
    // left out (see UnusableNames), into `unusable` when it is given.
    static QStringList droppedFiles(const QMimeData* data, int limit,
                                    QByteArrayList* unusable = nullptr);
    static bool carriesFiles(const QMimeData* data);
    // Where a pop-up menu opened from the keyboard goes, in screen pixels: below the selected
    // entry's start, or at the list's top left when nothing is selected or it is scrolled away.
    QPoint menuPoint() const;

    void setOLEDropMode(DropMode mode);
    DropMode OLEDropMode() const { return m_DropMode; }

Q_SIGNALS:
    // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt; X, Y in pixels.
    void MouseDown(int button, int shift, double x, double y);
    void OLEDragDrop(const QMimeData* data);
    // The Menu key or Shift+F10, the keyboard's way to a pop-up menu, was pressed in the list.
    void ContextMenuKey();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DropMode m_DropMode = DropMode::None;
};

} // namespace engine
