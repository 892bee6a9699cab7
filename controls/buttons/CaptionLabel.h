#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A transparent text label that sizes itself to its text. A "&" marks the next letter as an
// access key: the letter is shown underlined and the "&" is not shown ("&&" shows one "&").
class CaptionLabel : public QWidget
{
    Q_OBJECT

public:
    explicit CaptionLabel(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_Text; }
    // Returns whether the text changed.
    bool setText(const QString& text);

    const QColor& foreColor() const { return m_ForeColor; }
    void setForeColor(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitToText();

    QString m_Text;
    QColor m_ForeColor = Qt::black;
    bool m_Fitted = false;
    // What the size was measured for.
    QString m_FittedText;
    QFont m_FittedFont;
};
