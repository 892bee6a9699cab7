#include "engine/ListEntryDelegate.h"

#include "engine/MiddleElision.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

namespace engine {

namespace {

// The room a row leaves around its text, as the style draws it.
int textMargins(const QStyleOptionViewItem& option)
{
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    return 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1);
}

// A path has no spaces to break at: as rich text, with a break allowed after each separator
// and within long names, the tooltip wraps at its own width, on the screen.
QString wrappingToolTip(const QString& path)
{
    constexpr int kLongestUnbroken = 40;
    const QChar breakHere(0x200B); // zero width space
    QString wrapped;
    int sinceBreak = 0;
    for (const QChar c : path) {
        wrapped += c;
        ++sinceBreak;
        if (c == QLatin1Char('/') || c.isSpace() || sinceBreak >= kLongestUnbroken) {
            if (!c.isSpace())
                wrapped += breakHere;
            sinceBreak = 0;
        }
    }
    return QStringLiteral("<qt>") + wrapped.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace

ListEntryDelegate::ListEntryDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QSize ListEntryDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    // The list view widens every row to its viewport; a narrow hint keeps it from widening the
    // rows past it.
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    hint.setWidth(textMargins(option));
    return hint;
}

bool ListEntryDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !view || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), wrappingToolTip(index.data(Qt::DisplayRole).toString()),
                       view->viewport(), view->visualRect(index));
    return true;
}

void ListEntryDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->rect.isEmpty())
        return;
    const int room = option->rect.width() - textMargins(*option);
    option->text = elidePath(option->text, option->fontMetrics, room);
}

} // namespace engine
