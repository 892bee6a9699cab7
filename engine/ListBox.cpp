#include "engine/ListBox.h"

#include "engine/UnusableNames.h"

#include "engine/InputCodes.h"
#include "engine/ListEntryDelegate.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>

namespace engine {

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // One row's size serves all: adding and scrolling stay fast with a full list.
    setUniformItemSizes(true);
    // Every entry is drawn within the list's width, shortened when it is too long.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegate(new ListEntryDelegate(this));
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (!menuKey) {
        QListWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    Q_EMIT ContextMenuKey();
}

void ListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // Some platforms turn the Menu key into a context menu event of their own, with no key
    // press seen here first.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        event->accept();
        Q_EMIT ContextMenuKey();
        return;
    }
    QListWidget::contextMenuEvent(event);
}

QPoint ListBox::menuPoint() const
{
    const QListWidgetItem* selected = item(ListIndex());
    QRect at = selected ? visualItemRect(selected) : QRect();
    if (at.isEmpty() || !viewport()->rect().intersects(at))
        return viewport()->mapToGlobal(QPoint(0, 0));
    return viewport()->mapToGlobal(QPoint(at.left() + at.height() / 2, at.bottom() + 1));
}

QString ListBox::List(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text() : QString();
}

void ListBox::setList(int index, const QString& text)
{
    if (QListWidgetItem* entry = item(index))
        entry->setText(text);
}

int ListBox::ListIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.constFirst());
}

void ListBox::setListIndex(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

bool ListBox::AddItem(const QString& text)
{
    if (count() >= kMaxEntries)
        return false;
    addItem(text);
    return true;
}

int ListBox::AddItems(const QStringList& texts)
{
    const int room = kMaxEntries - count();
    const int taken = static_cast<int>(std::min<qsizetype>(room, texts.size()));
    if (taken <= 0)
        return 0;
    addItems(taken == texts.size() ? texts : texts.mid(0, taken));
    return taken;
}

void ListBox::RemoveItem(int index)
{
    delete takeItem(index);
}

QStringList ListBox::entries() const
{
    QStringList result;
    result.reserve(count());
    for (int i = 0; i < count(); ++i)
        result << item(i)->text();
    return result;
}

QStringList ListBox::droppedFiles(const QMimeData* data, int limit, QByteArrayList* unusable)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (paths.size() >= limit)
            break;
        if (!url.isLocalFile())
            continue;
        // A URL carries a name's bytes percent-encoded; decoded as text, those that are not
        // UTF-8 would become U+FFFD and name a file that does not exist.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!UnusableNames::usable(bytes)) {
            if (unusable)
                *unusable << bytes;
            continue;
        }
        paths << url.toLocalFile();
    }
    return paths;
}

bool ListBox::carriesFiles(const QMimeData* data)
{
    return !droppedFiles(data, 1).isEmpty();
}

void ListBox::setOLEDropMode(DropMode mode)
{
    m_DropMode = mode;
    setAcceptDrops(mode == DropMode::Manual);
    viewport()->setAcceptDrops(mode == DropMode::Manual);
    setDragDropMode(mode == DropMode::Manual ? QAbstractItemView::DropOnly
                                             : QAbstractItemView::NoDragDrop);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (event->button() == Qt::RightButton) {
        // A right press only reports itself; the selection stays where it was.
        event->accept();
        Q_EMIT MouseDown(2, ShiftCode(event->modifiers()), pos.x(), pos.y());
        return;
    }
    QListWidget::mousePressEvent(event);
    Q_EMIT MouseDown(MouseButtonCode(event->button()), ShiftCode(event->modifiers()), pos.x(),
                     pos.y());
}

void ListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_DropMode == DropMode::Manual && carriesFiles(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void ListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_DropMode == DropMode::Manual && carriesFiles(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void ListBox::dropEvent(QDropEvent* event)
{
    if (m_DropMode != DropMode::Manual) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A drop from another program is fetched from that program at every read, and it may let
    // go of its data once the drop has been answered: read the paths once, here, and report
    // what was read.
    QMimeData dropped;
    if (const QMimeData* data = event->mimeData(); data && data->hasUrls())
        dropped.setUrls(data->urls());
    Q_EMIT OLEDragDrop(&dropped);
}

} // namespace engine
