#pragma once

#include <QStyledItemDelegate>

namespace engine {

// Draws list entries as one column as wide as the widest entry, so the horizontal scroll range
// reaches the end of every entry. Past a width limit an entry is cut in the middle, so that
// the file name at its end stays visible.
class ListEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Wider entries are cut rather than widening the column further.
    static constexpr int kMaxTextWidth = 4096;

    explicit ListEntryDelegate(QObject* parent = nullptr);

    // The widest entry's text width in pixels; the owner keeps it up to date.
    void setTextWidth(int pixels) { m_TextWidth = pixels; }
    int textWidth() const { return m_TextWidth; }

    // The text shown for an entry in a row of the given width: whole when it fits, else cut
    // in the middle.
    static QString shownText(const QString& text, const QFontMetrics& metrics, int width);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The tooltip of an entry is its whole text, however it is shown.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_TextWidth = 0;
};

} // namespace engine
