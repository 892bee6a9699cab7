#pragma once

#include "engine/PictureClip.h"

#include <QImage>
#include <QWidget>

#include <array>

class QTimer;

namespace engine {
class PropertyBag;
}

// A title-bar button (close, maximise, minimise or restore), always 21 × 21 pixels, whose face
// is one cell of the picture strip of its kind: normal, hover, pressed or disabled. It acts on
// no window itself; the host decides what a Click does. Its 10 ms hover poll runs from
// creation until the cursor is found outside, and again from the next move over it.
//
// The mouse events hand their arguments by reference, so that a handler can change them.
// Connect them directly: a queued connection cannot carry references.
class xptopbuttons : public QWidget
{
    Q_OBJECT

public:
    explicit xptopbuttons(QWidget* parent = nullptr);

    static constexpr int kSize = 21;

    // Properties. setEnabled hides QWidget::setEnabled on purpose: it also shows the normal or
    // disabled cell of the strip in use.
    bool Enabled() const;
    void setEnabled(bool enabled);
    int Value() const { return m_Value; }
    void setValue(int value);

    // Persistence, called by the host: a new instance, loading and saving its stored values.
    void InitProperties();
    void ReadProperties(const engine::PropertyBag& bag);
    void WriteProperties(engine::PropertyBag& bag) const;

    short strip() const { return m_Strip; }
    // The picture shown as the face.
    const QImage& face() const { return m_Face; }

Q_SIGNALS:
    void Click();
    void MouseOut();
    void MouseDown(short& Button, short& Shift, float& X, float& Y);
    void MouseMove(short& Button, short& Shift, float& X, float& Y);
    void MouseUp(short& Button, short& Shift, float& X, float& Y);
    // A saved property changed, so the host must write the instance's properties again.
    void PropertyChanged(const QString& name);

protected:
    // Where the cursor is, in screen pixels; tests override it to poll without a real cursor.
    virtual QPoint cursorPos() const;
    // One tick of the hover poll.
    void Timer1_Timer();

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A pointer that lands on the button in one jump brings an enter but no move; the enter
    // counts as the first move. Leaving ends the hover at once, also where the cursor
    // position goes stale once the pointer is off the program's windows (Wayland).
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    std::array<engine::PictureClip, 4> pc;
    QTimer* Timer1 = nullptr;

private:
    void hoverAt(QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void endHover();
    void RefreshFace();
    void showCell(short cell);

    int m_Value = 0;
    short m_Strip = 0;
    QImage m_Face;
    bool m_PrimaryPressed = false;
};
