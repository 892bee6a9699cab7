/*
 * Paints a merge's progress or outcome and announces news to assistive technology. ShowProgress(),
 * ShowMessage() and Clear() all go through setState(), which stores the percent and text and asks
 * for a repaint. paintEvent() then works from that stored state alone, where two negative percents
 * stand for an empty track and for no track.
 */
#include "controls/band/MergeBand.h"

#include "controls/band/BandAccessibility.h"

#include "engine/Assets.h"
#include "engine/Fonts.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kFace(236, 233, 216);
constexpr int kSegmentGap = 2;
constexpr int kTrackInset = 2; // the border and the space inside it
constexpr int kTextGap = 8;

} // namespace

MergeBand::MergeBand(QWidget* parent)
    : QWidget(parent)
{
    engine::initAssets();
    // paintTrack() uses the three cells as left cap, stretched middle and right cap.
    m_Track = engine::PictureClip(engine::loadAsset(QStringLiteral("progress_track.bmp")), 1, 3);
    m_Segment = engine::loadAsset(QStringLiteral("progress_segment.bmp"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Holds because paintEvent() fills the whole rectangle before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    installBandAccessibility();
}

void MergeBand::ShowProgress(int percent, int entry, int count)
{
    // A screen reader hears the band's news: a new file, not each percent.
    const bool news = !ShowsProgress() || entry != m_Entry;
    // Must follow the comparison above, which needs the previous entry.
    m_Entry = entry;
    // Every negative value becomes kUntold, so a caller's -2 cannot be taken for kNoTrack.
    if (percent < 0) {
        setState(kUntold, tr("Merging %1 of %2").arg(entry).arg(count), news);
        return;
    }
    percent = std::min(percent, 100);
    setState(percent, tr("%1 %  Merging %2 of %3").arg(percent).arg(entry).arg(count), news);
}

void MergeBand::ShowMessage(const QString& text)
{
    setState(kNoTrack, text, true);
}

void MergeBand::Clear()
{
    setState(kNoTrack, QString(), true);
}

void MergeBand::setState(int percent, const QString& text, bool news)
{
    // An unchanged state causes neither a repaint nor an announcement, even when `news` is set.
    if (percent == m_Percent && text == m_Text)
        return;
    m_Percent = percent;
    m_Text = text;
    // The tooltip holds the whole message, which paintEvent() may shorten.
    setToolTip(percent == kNoTrack ? text : QString());
    update();
    // Sent after m_Text is stored, because the accessible name is read back from it.
    if (news && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void MergeBand::paintTrack(QPainter& painter, const QRect& track) const
{
    const int cap = m_Track.CellWidth();
    painter.drawImage(QRect(track.left(), track.top(), cap, track.height()),
                      m_Track.GraphicCell(0));
    painter.drawImage(
        QRect(track.left() + cap, track.top(), track.width() - 2 * cap, track.height()),
        m_Track.GraphicCell(1));
    // QRect::right() is the last pixel inside, hence the + 1.
    painter.drawImage(QRect(track.right() - cap + 1, track.top(), cap, track.height()),
                      m_Track.GraphicCell(2));

    const QRect inner = track.adjusted(kTrackInset, kTrackInset, -kTrackInset, -kTrackInset);
    // kUntold counts as 0 and fills nothing. The inside of a 160 pixel track is 156 wide, so 50
    // percent fills 78.
    const int filled = inner.width() * std::max(0, m_Percent) / 100;
    painter.save();
    // The clip cuts the last segment at the exact share, so the fill can end inside a segment.
    painter.setClipRect(QRect(inner.left(), inner.top(), filled, inner.height()));
    const int step = m_Segment.width() + kSegmentGap;
    for (int x = inner.left(); x < inner.left() + filled; x += step)
        painter.drawImage(QRect(x, inner.top(), m_Segment.width(), inner.height()), m_Segment);
    // Lifts the clip, which would otherwise cut off the text drawn next.
    painter.restore();
}

void MergeBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kFace);
    if (m_Text.isEmpty() && m_Percent == kNoTrack)
        return;

    QRect textArea = rect();
    if (m_Percent != kNoTrack) {
        const int height = m_Track.CellHeight();
        const QRect track(0, (this->height() - height) / 2, kTrackWidth, height);
        paintTrack(painter, track);
        // The text starts at 168: 160 for the track and 8 for the gap.
        textArea.setLeft(track.right() + 1 + kTextGap);
    }
    painter.setPen(Qt::black);
    // The same font measures and draws, so the shortened text fits its area.
    const QFont drawn = engine::installedFont(font());
    painter.setFont(drawn);
    const QString shown = QFontMetrics(drawn).elidedText(m_Text, Qt::ElideMiddle, textArea.width());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
