/*
 * Checks file names for valid UTF-8 and builds the text that tells the user which were skipped.
 * Both walks over a name rest on sequenceAt(): usable() advances by the lengths it returns and
 * fails at the first 0, while shown() writes the failing byte in hex and goes on. message() passes
 * the names it lists through shown(), so even broken ones can be displayed.
 */
#include "engine/UnusableNames.h"

#include <QLocale>

namespace engine {

namespace {

// A message box stays on the screen with this many names; the rest are counted.
constexpr qsizetype kNamesShown = 10;

bool continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// Length of the valid UTF-8 sequence that starts at `at`, or 0.
qsizetype sequenceAt(const QByteArray& text, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;  // bounds of the second byte: no overlong forms, no surrogates,
    unsigned char high = 0xbf; // nothing past U+10FFFF
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // E0 80 80 would be an overlong U+0000, so E0 needs a second byte from A0 up; ED A0 80
        // would be the surrogate U+D800, so ED stops at 9F.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last there is.
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        // Bytes 80 to BF can only continue a sequence, and C0, C1 and F5 to FF occur in no valid
        // one.
        return 0;
    }
    // A name that ends in mid-sequence is invalid; this check also keeps the reads below inside
    // the array.
    if (at + length > text.size())
        return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!continuation(text[at + i]))
            return 0;
    return length;
}

} // namespace

bool UnusableNames::usable(const QByteArray& name)
{
    for (qsizetype at = 0; at < name.size();) {
        const qsizetype length = sequenceAt(name, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

QString UnusableNames::shown(const QByteArray& name)
{
    QString text;
    for (qsizetype at = 0; at < name.size();) {
        if (const qsizetype length = sequenceAt(name, at)) {
            text += QString::fromUtf8(name.mid(at, length));
            at += length;
        } else {
            text +=
                QStringLiteral("\\x") + QString::number(static_cast<unsigned char>(name[at]), 16)
                                            .toUpper()
                                            .rightJustified(2, QLatin1Char('0'));
            // Only the failing byte is passed over, so valid text after it survives: the bytes C3
            // 41 are shown as \xC3A.
            ++at;
        }
    }
    return text;
}

QString UnusableNames::reason()
{
    return tr("the name is not valid UTF-8 and cannot be used");
}

QString UnusableNames::message(const QByteArrayList& names)
{
    if (names.isEmpty())
        return QString();
    QString text =
        names.size() == 1
            ? tr("Skipped one file, since its name is not valid UTF-8 and cannot be used:")
            : tr("Skipped %1 files, since their names are not valid UTF-8 and cannot be used:")
                  .arg(QLocale().toString(static_cast<qlonglong>(names.size())));
    for (const QByteArray& name : names.mid(0, kNamesShown))
        text += QLatin1Char('\n') + shown(name);
    // Twelve names give ten lines and then "and 2 more".
    if (names.size() > kNamesShown)
        text += QLatin1Char('\n') +
                tr("and %1 more")
                    .arg(QLocale().toString(static_cast<qlonglong>(names.size() - kNamesShown)));
    return text;
}

} // namespace engine
