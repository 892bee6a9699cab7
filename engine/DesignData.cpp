/*
 * Turns a JSON document into property bags kept in a hash by control name, and answers lookups
 * from that hash. A file is read whole and takes the same path as a byte array.
 */
#include "engine/DesignData.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace engine {

DesignData DesignData::fromJson(const QByteArray& json)
{
    DesignData data;
    // Text that does not parse, or whose top level is not an object, becomes an empty object here:
    // the result has no controls and no error is reported.
    const QJsonObject controls = QJsonDocument::fromJson(json).object();
    for (auto control = controls.begin(); control != controls.end(); ++control) {
        PropertyBag bag;
        // A control whose value is not an object still gets an entry, with an empty bag, so
        // hasControl() is true for it.
        const QJsonObject values = control.value().toObject();
        for (auto value = values.begin(); value != values.end(); ++value)
            bag.WriteProperty(value.key(), value.value().toVariant(), QVariant());
        data.m_Bags.insert(control.key(), bag);
    }
    return data;
}

DesignData DesignData::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromJson(file.readAll());
}

PropertyBag DesignData::bagFor(const QString& controlName) const
{
    return m_Bags.value(controlName);
}

bool DesignData::hasControl(const QString& controlName) const
{
    return m_Bags.contains(controlName);
}

} // namespace engine
