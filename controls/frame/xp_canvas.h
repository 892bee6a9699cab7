#pragma once

#include "engine/PersistentSurface.h"

#include <QImage>
#include <QPoint>
#include <QPointer>

#include <array>
#include <optional>

class ActivationTracker;
class QLabel;
class QTimer;

namespace engine {
class Form;
class PropertyBag;
} // namespace engine

// The frame of a borderless window: it fills the window and draws the title strip (icon,
// caption with shadow, rounded top corners), the side and bottom borders and invisible resize
// handles from bitmaps, in an active and an inactive look. It moves, resizes, maximises and
// restores its window, follows the window's activation, and holds the host's controls on its
// inner surface.
class xp_canvas : public engine::PersistentSurface
{
    Q_OBJECT

public:
    explicit xp_canvas(QWidget* parent = nullptr);

    // Cuts the window's outline from the key colour of the title's corners.
    void make_trans(engine::Form& frm);

    // The stored caption; the title shows it in the user's language.
    QString Caption() const { return m_Caption; }
    // Also the parent window's title.
    void setCaption(const QString& vNewCaption);

    QImage Icon() const { return m_Icon; }
    // Shown scaled to 16 × 16; an empty picture leaves the slot blank.
    void setIcon(const QImage& New_Icon);

    // The active look at once; the input focus stays where it is.
    void SetFocus();

    // True: the user may neither resize nor maximise the window; moving it stays possible.
    bool Fixed_Single() const { return m_Fixed; }
    void setFixed_Single(bool vNewValue);

    // Persistence in the host's property bag. Defaults: "Caption" the name the host gives this
    // instance (objectName), "Icon" the built-in icon, "Fixed_Single" false.
    void InitProperties();
    void ReadProperties(const engine::PropertyBag& bag);
    void WriteProperties(engine::PropertyBag& bag) const;

    // Resize handles by their index, which is also the direction code they hand to a resize:
    // 2 top edge, 4 bottom-right, 5 bottom-left, 6 top-right, 7 top-left; nullptr otherwise.
    QWidget* imgresize(int index) const;

    // Pieces, in creation order.
    QTimer* Timer2 = nullptr;
    QTimer* Timer1 = nullptr;
    engine::PersistentSurface* pictop = nullptr;
    QLabel* lblcaption = nullptr;
    QLabel* imgicon = nullptr;
    QLabel* lblshadow = nullptr;
    engine::PersistentSurface* picbottom = nullptr;
    engine::PersistentSurface* picleft = nullptr;
    engine::PersistentSurface* picright = nullptr;

    // The built-in icon, the live pictures the layout paints, and the two looks.
    QImage Image1;
    QImage imgtop, imgleft, imgright, imgbottom, imgtopmax;
    QImage imgleft1, imgtop1, imgright1, imgtopmax1, imgbottom1;
    QImage imgtop2, imgtopmax2, imgleft2, imgbottom2, imgright2;

Q_SIGNALS:
    // Events to the host. The reference parameters let a handler change the values, so these
    // must be connected directly: a queued connection cannot carry them.
    void Click();
    void DblClick();
    // Raised at the end of every layout.
    void Resize();
    void KeyDown(short& KeyCode, short& Shift);
    void KeyPress(short& KeyAscii);
    void KeyUp(short& KeyCode, short& Shift);
    void MouseDown(short& Button, short& Shift, float& X, float& Y);
    void MouseMove(short& Button, short& Shift, float& X, float& Y);
    void MouseUp(short& Button, short& Shift, float& X, float& Y);

    // A saved property changed: "Caption", "Icon" or "Fixed_Single".
    void PropertyChanged(const QString& propertyName);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The layout: docks and paints the strips, places labels and handles, sets the pointer
    // shapes, yields once to the event loop and raises Resize.
    void UserControl_Resize();
    void UseActiveImages();
    void UseInactiveImages();
    void showIcon();
    void UserControl_EnterFocus();
    void UserControl_GotFocus();
    void UserControl_ExitFocus();

    void titleMouseDown(bool yieldAfterwards, QPoint pressGlobal, QPoint pressInWindow);
    void titleDblClick();
    void borderMouseDown();
    void borderMouseUp(int directionCode);
    void DragResize(QWidget* window, QPoint pressPoint, QPoint releasePoint, int direction);

    // Lays out again when the parent window's state changes, so the title and pointer shapes
    // match the state the window outline is cut for.
    void watchParentWindow();
    // The top-level window that hosts the frame; nullptr while the frame has no parent.
    QWidget* parentWindow() const;
    // The parent's state (0 normal, 1 minimised, 2 maximised); nothing without a parent.
    std::optional<int> parentState() const;
    // The direction code of a border strip or handle; nothing for any other widget.
    std::optional<int> directionCodeOf(const QObject* piece) const;
    // Whether a mouse event at this point lands on the frame's own surface, not a child.
    bool onOwnSurface(QPointF position) const;
    void raiseMouse(void (xp_canvas::*signal)(short&, short&, float&, float&),
                    Qt::MouseButtons buttons, const QMouseEvent* event);

    std::array<QWidget*, 8> m_imgresize{};
    QPointer<QWidget> m_WatchedWindow;
    // Chooses the look as the window's activation changes, through Timer1 and Timer2.
    ActivationTracker* m_Activation = nullptr;
    QString m_Caption = QStringLiteral("Caption");
    QImage m_Icon;
    // The device pixel ratio the icon slot's picture was made for.
    qreal m_IconRatio = 1;
    bool m_Fixed = false;
    QPoint m_PressPoint;
    QPoint m_ReleasePoint;

    // Whether the frame holds its window's focus; the window's own activation moves Qt's focus
    // in and out but is not a change of focus between controls.
    bool m_FocusHeld = false;
    // Which look the live pictures hold.
    bool m_ActiveLook = true;
    int m_LayoutDepth = 0;
    bool m_PressedOnSurface = false;
    bool m_ClickTaken = false;
};
