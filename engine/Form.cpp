#include "engine/Form.h"

#include "engine/Screen.h"

#include <QEvent>

namespace engine {

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
}

double Form::Left() const
{
    return frameGeometry().x() * twipsPerPixelX();
}

double Form::Top() const
{
    return frameGeometry().y() * twipsPerPixelY();
}

double Form::Width() const
{
    return frameGeometry().width() * twipsPerPixelX();
}

double Form::Height() const
{
    return frameGeometry().height() * twipsPerPixelY();
}

void Form::setLeft(double twips)
{
    move(twipsToPixelsX(twips), frameGeometry().y());
}

void Form::setTop(double twips)
{
    move(frameGeometry().x(), twipsToPixelsY(twips));
}

void Form::setWidth(double twips)
{
    resize(twipsToPixelsX(twips), height());
}

void Form::setHeight(double twips)
{
    resize(width(), twipsToPixelsY(twips));
}

void Form::Move(double left, double top, double width, double height)
{
    setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                twipsToPixelsY(height));
}

int Form::WindowState() const
{
    const Qt::WindowStates states = windowState();
    if (states & Qt::WindowMinimized)
        return Minimized;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return Maximized;
    return Normal;
}

void Form::setWindowState(int state)
{
    switch (state) {
    case Normal:
        QWidget::setWindowState(Qt::WindowNoState);
        break;
    case Minimized:
        QWidget::setWindowState(Qt::WindowMinimized);
        break;
    case Maximized:
        QWidget::setWindowState(Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

void Form::setVisible(bool visible)
{
    if (visible && !m_Loaded) {
        m_Loaded = true;
        Form_Load();
    }
    QWidget::setVisible(visible);
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

} // namespace engine
