#pragma once

#include "engine/FormSurface.h"

#include <QWidget>

namespace engine {

// A top-level window in the style of the form designer: place and outer size in twips, a
// numeric window state, and load/resize handlers that subclasses override.
class Form : public QWidget
{
    Q_OBJECT

public:
    enum State
    {
        Normal = 0,
        Minimized = 1,
        Maximized = 2
    };

    explicit Form(QWidget* parent = nullptr);

    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    // Place and size in one call, as the window system's move does.
    void Move(double left, double top, double width, double height);

    int WindowState() const;
    void setWindowState(int state);

    // The inner area in pixels, the coordinate unit every window here uses.
    int ScaleWidth() const { return width(); }
    int ScaleHeight() const { return height(); }

    // The window's own drawing surface, beneath its child widgets, at the window's size.
    // After drawing on it, update() the window to show the change.
    FormSurface& surface();
    const FormSurface& surface() const { return m_Surface; }

protected:
    // Runs once, before the window is first shown and before its first size change.
    virtual void Form_Load() {}
    // Runs after every change of size or window state.
    virtual void Form_Resize() {}

    void setVisible(bool visible) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_Loaded = false;
    FormSurface m_Surface;
};

} // namespace engine
