#pragma once

#include "engine/PersistentSurface.h"
#include "engine/PictureClip.h"

#include <QFont>
#include <QPointF>
#include <QString>

class CaptionLabel;
class QShortcut;
class QTimer;

namespace engine {
class PropertyBag;
}

// The skinned command button. Its face is composed from a five-look picture strip, stretched
// to any size in nine pieces onto a persistent surface; its caption is a separate label
// centred above the face. A 10 ms hover poll runs from the first move over the button until
// the cursor has left it.
//
// The mouse and key events hand their arguments by reference, so that a handler can change
// them (a MouseMove handler that sets Button to 1 gets the pressed look). Connect them
// directly: a queued connection cannot carry references.
class xpcmdbutton : public engine::PersistentSurface
{
    Q_OBJECT

public:
    explicit xpcmdbutton(QWidget* parent = nullptr);

    // Properties. The setters hide QWidget::setEnabled and QWidget::setFont on purpose: each
    // also repaints and tells the host that the saved property changed.
    bool Enabled() const;
    void setEnabled(bool enabled);
    int State() const { return m_State; }
    void setState(int state);
    // The stored caption; the face shows it in the user's language.
    QString Caption() const { return m_Caption; }
    void setCaption(const QString& caption);
    // The caption as shown, with its access key marked by "&".
    QString ShownCaption() const;
    const QFont& Font() const { return m_Font; }
    void setFont(const QFont& font);

    // Persistence, called by the host: a new instance, loading and saving its stored values.
    void InitProperties();
    void ReadProperties(const engine::PropertyBag& bag);
    void WriteProperties(engine::PropertyBag& bag) const;

    // Composes the whole face from one cell of the strip.
    void PaintFace(short cell);
    // Paints the rest look for the current State and enabled state.
    void RefreshFace();

    short restCell() const { return m_RestCell; }
    // The caption's place as computed, before it is put on the pixel grid.
    QPointF captionPosition() const { return m_CaptionPosition; }

Q_SIGNALS:
    void Click();
    void KeyDown(short& KeyCode, short& Shift);
    void KeyPress(short& KeyAscii);
    void KeyUp(short& KeyCode, short& Shift);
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

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A pointer that lands on the button in one jump brings an enter but no move; the enter
    // counts as the first move. Leaving ends the hover at once, also where the cursor
    // position goes stale once the pointer is off the program's windows (Wayland).
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Space presses the focused button and releases it as a click; Return clicks it at once.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // A button reached from the keyboard shows a dotted mark inside its face, as the skin's
    // buttons do; one focused by a click shows none.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    engine::PictureClip pc;
    CaptionLabel* lbl = nullptr;
    QTimer* Timer1 = nullptr;

private:
    // Runs when the size, the caption text or the font changes.
    void resizeHandling();
    void centreCaption();
    void updateAccessKey();
    QString displayName() const;
    QFont ambientFont() const;

    void press(QMouseEvent* event, QPointF position);
    void moveInside(short button, short shift, float x, float y);
    void endHover();
    void release(QMouseEvent* event, QPointF position, QPointF positionInControl);

    int m_State = 0;
    short m_RestCell = 0;
    QFont m_Font;
    QPointF m_CaptionPosition;
    QShortcut* m_AccessKey = nullptr;
    QString m_Caption = QStringLiteral("xpcmdbutton");
    bool m_PrimaryPressed = false;
    bool m_SpacePressed = false;
    bool m_FocusMarked = false;
};
