#pragma once

#include <QFont>
#include <QImage>
#include <QMap>
#include <QString>
#include <QVariant>

namespace engine {

// The saved-property store of one control instance. Keys match without regard to letter
// case; a value is read with a default, and a value equal to its default is not written, so an
// instance that keeps its defaults stores nothing.
class PropertyBag
{
public:
    PropertyBag() = default;

    QVariant ReadProperty(const QString& key, const QVariant& defaultValue = {}) const;
    void WriteProperty(const QString& key, const QVariant& value,
                       const QVariant& defaultValue = {});

    bool contains(const QString& key) const;
    // Stored keys in the case they were first written with.
    QStringList keys() const;
    bool isEmpty() const { return m_Values.isEmpty(); }

    // Stored values come from text in the design data: a font as QFont::toString() text,
    // a picture as a resource or file path.
    static QFont toFont(const QVariant& value, const QFont& fallback);
    static QImage toPicture(const QVariant& value, const QImage& fallback);
    static bool toBool(const QVariant& value, bool fallback);

private:
    struct Entry
    {
        QString key;
        QVariant value;
    };
    QMap<QString, Entry> m_Values; // keyed by the lower-case key
};

} // namespace engine
