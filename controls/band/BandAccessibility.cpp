/*
 * Gives MergeBand an accessible interface whose name is read from the band at each query, so there
 * is no second copy of the text to keep in step.
 */
#include "controls/band/BandAccessibility.h"

#include "controls/band/MergeBand.h"

#include <QAccessibleWidget>

namespace {

class BandAccessible : public QAccessibleWidget
{
public:
    explicit BandAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const MergeBand*>(widget())->Text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* bandFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("MergeBand") && object && object->isWidgetType())
        return new BandAccessible(static_cast<QWidget*>(object));
    // Null leaves the object to other factories or Qt's default.
    return nullptr;
}

} // namespace

void installBandAccessibility()
{
    // The static's initializer runs once, however many bands are made.
    static const bool installed = [] {
        QAccessible::installFactory(bandFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
