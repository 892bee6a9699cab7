#include "engine/NaturalOrder.h"

#include <algorithm>
#include <string>
#include <vector>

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

namespace {

// A byte string whose plain order is naturalCompare's order, up to its final tie-break, for a
// name of ASCII characters: letters folded to lower case, and each run of digits as one byte
// that stands below every letter and above the punctuation before "0", the length of its value
// without leading zeros in four bytes, and the value's digits. Returns false for other names.
bool orderKey(const QString& name, std::string* key)
{
    key->clear();
    key->reserve(size_t(name.size()) + 8);
    const QStringView text(name);
    for (qsizetype i = 0; i < text.size();) {
        const char16_t u = text[i].unicode();
        if (u >= 0x80)
            return false;
        if (!isDigit(text[i])) {
            key->push_back(char(foldedAscii(u)));
            ++i;
            continue;
        }
        qsizetype valueStart = 0;
        const qsizetype end = digitRunEnd(text, i, &valueStart);
        const auto length = static_cast<quint32>(end - valueStart);
        key->push_back('0');
        for (int shift = 24; shift >= 0; shift -= 8)
            key->push_back(char((length >> shift) & 0xff));
        for (qsizetype k = valueStart; k < end; ++k)
            key->push_back(char(text[k].unicode()));
        i = end;
    }
    return true;
}

} // namespace

void sortNaturally(QStringList& names)
{
    // Ready-made keys compare several times faster than names compared afresh at every step of
    // the sort, which tells in folders of tens of thousands of files.
    std::vector<std::string> keys(static_cast<size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!orderKey(names.at(i), &keys[size_t(i)])) {
            std::sort(names.begin(), names.end(),
                      [](const QString& a, const QString& b) { return naturalCompare(a, b) < 0; });
            return;
        }
    }
    std::vector<qsizetype> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int byKey = keys[size_t(a)].compare(keys[size_t(b)]);
        if (byKey != 0)
            return byKey < 0;
        return names.at(a).compare(names.at(b), Qt::CaseSensitive) < 0;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order)
        sorted << names.at(i);
    names = std::move(sorted);
}

} // namespace engine
