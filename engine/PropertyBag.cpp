/*
 * Keeps values in a map under lower-cased keys and turns stored variants into fonts, pictures and
 * booleans. Reads and writes of a key must agree on its default: a value equal to the default is
 * dropped, and a later read answers with whatever default it is passed. The static converters take
 * either the typed value or its text, and return the caller's fallback for text they cannot
 * interpret.
 */
#include "engine/PropertyBag.h"

#include "engine/Assets.h"

namespace engine {

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const
{
    const auto it = m_Values.constFind(key.toLower());
    return it == m_Values.constEnd() ? defaultValue : it->value;
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value,
                                const QVariant& defaultValue)
{
    const QString folded = key.toLower();
    // Returning without the removal would leave an earlier non-default value in place, to be read
    // back as if it were current.
    if (value == defaultValue) {
        m_Values.remove(folded);
        return;
    }
    auto it = m_Values.find(folded);
    if (it == m_Values.end())
        m_Values.insert(folded, Entry{key, value});
    else
        it->value = value;
}

bool PropertyBag::contains(const QString& key) const
{
    return m_Values.contains(key.toLower());
}

QStringList PropertyBag::keys() const
{
    QStringList result;
    for (const Entry& entry : m_Values)
        result << entry.key;
    return result;
}

QFont PropertyBag::toFont(const QVariant& value, const QFont& fallback)
{
    if (value.metaType() == QMetaType::fromType<QFont>())
        return value.value<QFont>();
    QFont font;
    if (!value.canConvert<QString>() || !font.fromString(value.toString()))
        return fallback;
    // Qt reads a ten-field string in its old form, whose weights run 0 to 99; a weight above
    // that can only be on today's 100 to 900 scale, and must be kept as written.
    const QStringList fields = value.toString().split(QLatin1Char(','));
    bool numeric = false;
    const int weight = fields.size() == 10 ? fields.at(4).toInt(&numeric) : 0;
    // With 700 in field 4 the weight is set again to 700; with 75 it stays as fromString()
    // converted it.
    if (numeric && weight > 99 && weight <= 1000)
        font.setWeight(QFont::Weight(weight));
    return font;
}

QImage PropertyBag::toPicture(const QVariant& value, const QImage& fallback)
{
    if (value.metaType() == QMetaType::fromType<QImage>())
        return value.value<QImage>();
    if (value.metaType() == QMetaType::fromType<QString>()) {
        // An empty path gives a null image, while a path that yields no picture gives the
        // fallback.
        if (value.toString().isEmpty())
            return {};
        const QImage image = readPicture(value.toString());
        return image.isNull() ? fallback : image;
    }
    return fallback;
}

bool PropertyBag::toBool(const QVariant& value, bool fallback)
{
    if (!value.isValid())
        return fallback;
    // Text is matched here because QVariant::toBool() takes nearly any non-empty text for true;
    // "yes" gives the fallback instead.
    if (value.metaType() == QMetaType::fromType<QString>()) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("-1") ||
            text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        return fallback;
    }
    return value.toBool();
}

} // namespace engine
