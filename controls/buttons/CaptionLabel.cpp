#include "controls/buttons/CaptionLabel.h"

#include "engine/Fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_Text(text)
{
    m_ForeColor = palette().color(QPalette::WindowText);
    // Not measured yet: the owner sets the text and font next, and measuring in the font
    // inherited meanwhile would load that font for nothing.
}

bool CaptionLabel::setText(const QString& text)
{
    if (text == m_Text)
        return false;
    m_Text = text;
    fitToText();
    update();
    return true;
}

void CaptionLabel::setForeColor(const QColor& colour)
{
    if (colour == m_ForeColor)
        return;
    m_ForeColor = colour;
    update();
}

QSize CaptionLabel::sizeHint() const
{
    return QFontMetrics(engine::installedFont(font())).size(Qt::TextShowMnemonic, m_Text);
}

void CaptionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_ForeColor);
    painter.setFont(engine::installedFont(font()));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, m_Text);
}

void CaptionLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToText();
}

bool CaptionLabel::event(QEvent* event)
{
    // A label given neither text nor font since it was made fits itself before it is shown.
    if (event->type() == QEvent::Polish && !m_Fitted)
        fitToText();
    return QWidget::event(event);
}

void CaptionLabel::fitToText()
{
    // A font handed down by the owner and then set again on the label changes nothing: laying
    // the text out costs more than comparing.
    if (m_Fitted && m_FittedText == m_Text && m_FittedFont == font())
        return;
    m_Fitted = true;
    m_FittedText = m_Text;
    m_FittedFont = font();
    resize(sizeHint());
}
