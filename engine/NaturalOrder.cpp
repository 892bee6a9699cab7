#include "engine/NaturalOrder.h"

#include <algorithm>

namespace engine {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The end of the digit run starting at from, and where its value starts after leading zeros.
qsizetype digitRunEnd(QStringView text, qsizetype from, qsizetype* valueStart)
{
    qsizetype i = from;
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    *valueStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

char16_t foldedAscii(char16_t u)
{
    return (u >= u'A' && u <= u'Z') ? char16_t(u + (u'a' - u'A')) : u;
}

// Most names are plain ASCII and need no table. Beyond it, an accented letter sorts with its
// base letter ("Über" among the u's), as file managers show it.
char16_t folded(QChar c)
{
    if (c.unicode() < 0x80)
        return foldedAscii(c.unicode());
    if (c.decompositionTag() == QChar::Canonical) {
        const QChar base = c.decomposition().at(0);
        if (base.unicode() < 0x80)
            return foldedAscii(base.unicode());
        c = base;
    }
    return c.toCaseFolded().unicode();
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Names of one folder mostly share long stretches; equal letters need no folding.
        if (a[i] == b[j] && !isDigit(a[i])) {
            ++i;
            ++j;
            continue;
        }
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype valueA = 0;
            qsizetype valueB = 0;
            const qsizetype endA = digitRunEnd(a, i, &valueA);
            const qsizetype endB = digitRunEnd(b, j, &valueB);
            // Without leading zeros, the longer run is the larger number; equal lengths
            // compare digit by digit. Any length works, unlike converting to an integer.
            const qsizetype lengthA = endA - valueA;
            const qsizetype lengthB = endB - valueB;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (qsizetype k = 0; k < lengthA; ++k) {
                if (a[valueA + k] != b[valueB + k])
                    return a[valueA + k] < b[valueB + k] ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        const char16_t foldedA = folded(a[i]);
        const char16_t foldedB = folded(b[j]);
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return sign(a.compare(b, Qt::CaseSensitive));
}

void sortNaturally(QStringList& names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return naturalCompare(a, b) < 0; });
}

} // namespace engine
