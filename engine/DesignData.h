#pragma once

#include "engine/PropertyBag.h"

#include <QHash>

namespace engine {

// The stored design values of a window's controls: one property bag per control, read from a
// JSON document of the form { "ControlName": { "key": value, ... }, ... }.
class DesignData
{
public:
    DesignData() = default;
    static DesignData fromJson(const QByteArray& json);
    static DesignData fromFile(const QString& path);

    // The control's bag; an empty bag when the design stores nothing for it.
    PropertyBag bagFor(const QString& controlName) const;
    bool hasControl(const QString& controlName) const;

private:
    QHash<QString, PropertyBag> m_Bags;
};

} // namespace engine
