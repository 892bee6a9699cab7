#pragma once

#include <QStyledItemDelegate>

namespace engine {

// Draws each list entry within the row's width. An entry too long for it is shortened in the
// middle of its folders, so that the file name at its end stays whole; the tooltip shows the
// whole entry.
class ListEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ListEntryDelegate(QObject* parent = nullptr);

    // Rows take the list's width, never more, so the list never scrolls sideways.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The tooltip of an entry is its whole text, however it is shown.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace engine
