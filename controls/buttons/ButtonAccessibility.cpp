/*
 * Presents the two skinned button classes as push buttons. Qt passes buttonFactory() a class name
 * and an object; the interface it returns works out the name from the live widget at each query. A
 * press goes back to the widget as Click, invoked by name through Qt's meta-object system.
 */
#include "controls/buttons/ButtonAccessibility.h"

#include "controls/buttons/xpcmdbutton.h"
#include "controls/buttons/xptopbuttons.h"

#include <QAccessibleWidget>
#include <QCoreApplication>

namespace {

// Maps the value of a title-bar button to its spoken name; an unknown value gives an empty one.
QString titleButtonName(int value)
{
    switch (value) {
    case 0:
        return QCoreApplication::translate("ButtonAccessibility", "Close");
    case 1:
        return QCoreApplication::translate("ButtonAccessibility", "Maximize");
    case 2:
        return QCoreApplication::translate("ButtonAccessibility", "Minimize");
    case 3:
        return QCoreApplication::translate("ButtonAccessibility", "Restore");
    default:
        return {};
    }
}

class SkinnedButtonAccessible : public QAccessibleWidget
{
public:
    explicit SkinnedButtonAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    {
        // Lets Qt report the objects connected to Click() as controlled by this button.
        addControllingSignal(QStringLiteral("Click()"));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // A name set on the widget itself wins over one derived from its caption.
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (const auto* command = qobject_cast<const xpcmdbutton*>(widget())) {
            QString caption = command->ShownCaption();
            // "&&" is set aside as \x01 so that removing the access-key marks does not take it
            // too: "Save && E&xit" becomes "Save & Exit".
            caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
            caption.remove(QLatin1Char('&'));
            caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
            return caption;
        }
        if (const auto* top = qobject_cast<const xptopbuttons*>(widget()))
            return titleButtonName(top->Value());
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString& actionName) override
    {
        // Checked again here, as the button may have been disabled since its actions were listed.
        // The direct call runs Click before doAction() returns.
        if (actionName == pressAction() && widget()->isEnabled())
            QMetaObject::invokeMethod(widget(), "Click", Qt::DirectConnection);
    }
};

QAccessibleInterface* buttonFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("xpcmdbutton") || className == QLatin1String("xptopbuttons"))
        return new SkinnedButtonAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void installButtonAccessibility()
{
    // Registers the factory on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(buttonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
