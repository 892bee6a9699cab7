/*
 * Hides marked widgets from assistive technology. keepOutOfAccessibility() sets a dynamic property
 * on the widget, and a factory registered with Qt supplies interfaces whose child lists skip
 * objects carrying it. A plain parent gets such an interface only if it already holds a marked
 * child when the factory is asked, so marking has to come early.
 */
#include "engine/AccessibleHiding.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace engine {

namespace {

const char* const kHidden = "engine_keptOutOfAccessibility";

bool keptOut(const QAccessibleInterface* node)
{
    return node && node->object() && node->object()->property(kHidden).toBool();
}

// The children of an interface that are not kept out, in their order.
template <typename Base> QList<QAccessibleInterface*> shownChildren(const Base& base)
{
    QList<QAccessibleInterface*> shown;
    // The Base:: calls reach the unfiltered list; virtual calls would come back here through the
    // overrides and recurse without end.
    for (int i = 0; i < base.Base::childCount(); ++i) {
        QAccessibleInterface* node = base.Base::child(i);
        if (node && !keptOut(node))
            shown << node;
    }
    return shown;
}

template <typename Base> class Filtered : public Base
{
public:
    using Base::Base;

    int childCount() const override { return static_cast<int>(shownChildren<Base>(*this).size()); }
    QAccessibleInterface* child(int index) const override
    {
        return shownChildren<Base>(*this).value(index);
    }
    // Positions count shown children only: with A, a marked B and C, C is at 1 and B gives -1.
    int indexOfChild(const QAccessibleInterface* node) const override
    {
        return static_cast<int>(
            shownChildren<Base>(*this).indexOf(const_cast<QAccessibleInterface*>(node)));
    }
};

bool holdsKeptOutChild(const QObject* object)
{
    for (const QObject* child : object->children()) {
        if (child->property(kHidden).toBool())
            return true;
    }
    return false;
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (object == qApp && className == QLatin1String(qApp->metaObject()->className()))
        return new Filtered<QAccessibleApplication>();
    // Plain containers only: a widget of a kind with an interface of its own keeps it.
    if (object && object->isWidgetType() && className == QLatin1String("QWidget") &&
        holdsKeptOutChild(object))
        return new Filtered<QAccessibleWidget>(static_cast<QWidget*>(object));
    // Null declines the object, leaving Qt to find an interface elsewhere.
    return nullptr;
}

} // namespace

void keepOutOfAccessibility(QWidget* widget)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kHidden, true);
}

} // namespace engine
