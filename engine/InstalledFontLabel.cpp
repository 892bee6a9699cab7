/*
 * Measures and paints a label's text in the font that installedFont() gives for the label's own,
 * which stays unchanged. The size hint and the painting both use that font and the same margins,
 * so the room asked for fits the text drawn.
 */
#include "engine/InstalledFontLabel.h"

#include "engine/Fonts.h"

#include <QPainter>
#include <QStyle>

namespace engine {

InstalledFontLabel::InstalledFontLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

QSize InstalledFontLabel::sizeHint() const
{
    // As a plain label measures its text: the text's box, its margins around it.
    const QFontMetrics metrics(installedFont(font()));
    // Only the size of the box is used, so centring, which would just move it within the measuring
    // area, is dropped.
    const int flags =
        int(alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
    const QRect box = metrics.boundingRect(0, 0, 2000, 2000, flags, text());
    const QMargins margins = contentsMargins();
    // The margin counts on both sides: a margin of 4 adds 8 pixels to the width and 8 to the
    // height.
    return QSize(box.width() + 2 * margin() + margins.left() + margins.right(),
                 box.height() + 2 * margin() + margins.top() + margins.bottom())
        .expandedTo(minimumSize());
}

QSize InstalledFontLabel::minimumSizeHint() const
{
    return sizeHint();
}

void InstalledFontLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(installedFont(font()));
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // In a right-to-left layout this swaps left and right, unless the alignment is absolute.
    const int flags =
        int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextExpandTabs;
    style()->drawItemText(&painter, area, flags, palette(), isEnabled(), text(), foregroundRole());
}

} // namespace engine
