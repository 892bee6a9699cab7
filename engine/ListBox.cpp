#include "engine/ListBox.h"

#include "engine/InputCodes.h"
#include "engine/ListEntryDelegate.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QUrl>

namespace engine {

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // One row's size serves all: adding and scrolling stay fast with a full list.
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideMiddle);
    m_Delegate = new ListEntryDelegate(this);
    setItemDelegate(m_Delegate);
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (!m_AddingMeasured)
                    widenFor(first, last);
            });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &ListBox::measureAll);
    connect(model(), &QAbstractItemModel::modelReset, this, &ListBox::measureAll);
    connect(model(), &QAbstractItemModel::dataChanged, this, &ListBox::measureAll);
}

// The base class empties the model after this part of the object is gone; its signals must
// not reach the slots above by then.
ListBox::~ListBox()
{
    model()->disconnect(this);
}

void ListBox::rebuildWidthTable()
{
    const QFontMetrics metrics(font());
    for (int c = 0; c < int(m_CharWidths.size()); ++c)
        m_CharWidths[c] = metrics.horizontalAdvance(QChar(c));
    m_WidthsKnown = true;
}

int ListBox::textWidth(const QString& text)
{
    // Made at the first measure, not at start: an empty list needs none of it.
    if (!m_WidthsKnown)
        rebuildWidthTable();
    int width = 0;
    for (const QChar c : text) {
        if (c.unicode() >= m_CharWidths.size())
            return QFontMetrics(font()).horizontalAdvance(text);
        width += m_CharWidths[c.unicode()];
    }
    return width;
}

void ListBox::widenFor(int first, int last)
{
    int widest = m_WidestText;
    for (int row = first; row <= last; ++row)
        widest = std::max(widest, textWidth(item(row)->text()));
    setWidest(widest);
}

void ListBox::measureAll()
{
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, textWidth(item(row)->text()));
    setWidest(widest);
}

void ListBox::setWidest(int pixels)
{
    if (pixels == m_WidestText)
        return;
    m_WidestText = pixels;
    m_Delegate->setTextWidth(pixels);
    // The rows' size is cached from one row; a new widest entry needs a new layout.
    scheduleDelayedItemsLayout();
}

void ListBox::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_WidthsKnown = false;
        m_WidestText = -1;
        measureAll();
    }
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
    const QStringList added = taken == texts.size() ? texts : texts.mid(0, taken);
    // Measured from the texts at hand: reading them back from the new items costs a copy of
    // each through a variant, which tells with tens of thousands of entries.
    int widest = m_WidestText;
    for (const QString& text : added)
        widest = std::max(widest, textWidth(text));
    {
        const QScopedValueRollback measured(m_AddingMeasured, true);
        addItems(added);
    }
    setWidest(widest);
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

QStringList ListBox::droppedFiles(const QMimeData* data, int limit)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (paths.size() >= limit)
            break;
        if (url.isLocalFile())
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
