/*
 * Gives Qt a factory that describes top-level forms to assistive technology with the window role.
 * A form's name is its accessible name if one is set, otherwise its title.
 */
#include "engine/FormAccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace engine {

namespace {

class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Window)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* formFactory(const QString& className, QObject* object)
{
    // Qt tries an object's own class name and then those of its base classes, so subclasses of
    // Form arrive here under this name too. Null leaves the object to other factories.
    if (className != QLatin1String("engine::Form") || !object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    return widget->isWindow() ? new FormAccessible(widget) : nullptr;
}

} // namespace

void installFormAccessibility()
{
    // A static local is initialised once, so the factory is installed once however many forms are
    // made.
    static const bool installed = [] {
        QAccessible::installFactory(formFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace engine
