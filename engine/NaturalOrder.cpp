#include "engine/NaturalOrder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// The code units of a name, read alike from UTF-16 text and from bytes.
char16_t codeUnit(QStringView text, size_t i)
{
    return text[qsizetype(i)].unicode();
}

char16_t codeUnit(std::string_view text, size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// One name's place in a sort by prepared keys. Names of one folder share long beginnings
// ("Artist - Album - "); head holds the first eight key bytes after the part every key
// shares, so that most comparisons are one integer comparison and touch no key bytes. Kept
// small, as the sort moves it about.
struct KeyedName
{
    quint64 head;
    qsizetype index;
};

// Sorts by head a byte at a time, lowest byte first, which is several times faster than
// comparing: each pass is one count and one move per name, and bytes that all names share,
// such as the padding of short keys, take no pass at all.
void sortByHead(std::vector<KeyedName>& names)
{
    std::vector<KeyedName> moved(names.size());
    for (int shift = 0; shift < 64 && !names.empty(); shift += 8) {
        std::array<size_t, 257> start{};
        for (const KeyedName& name : names)
            ++start[((name.head >> shift) & 0xff) + 1];
        if (start[((names[0].head >> shift) & 0xff) + 1] == names.size())
            continue;
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        for (const KeyedName& name : names)
            moved[start[(name.head >> shift) & 0xff]++] = name;
        names.swap(moved);
    }
}

// Where a name's key lies in the buffer of keys.
struct KeySpan
{
    size_t offset;
    size_t length;
};

// The sort keys of a list of names, laid one after another in one buffer that is sized once.
//
// A key is a byte string whose plain order is naturalCompare's order, up to its final
// tie-break, for a name of ASCII characters: letters folded to lower case, and each run of
// digits as one byte that stands below every letter and above the punctuation before "0", the
// length of its value without leading zeros, and the value's digits. A length below 255 takes
// one byte; longer ones take 255 and four more bytes, which keeps the lengths' order. A key is
// at most three bytes a code unit (one digit between letters).
class OrderKeys
{
public:
    OrderKeys(size_t names, size_t codeUnits)
        : m_Bytes(new char[3 * codeUnits + 1])
    {
        m_Spans.reserve(names);
    }

    // Adds the key of the next name; returns false for a name that is not all ASCII. Text is
    // any sequence of code units: QStringView, or the bytes of a name as the file system gives
    // it.
    template <typename Text> bool add(Text text)
    {
        const auto digitAt = [&](size_t i) {
            return codeUnit(text, i) >= u'0' && codeUnit(text, i) <= u'9';
        };
        char* const start = m_Bytes.get() + m_Used;
        char* out = start;
        const size_t size = size_t(text.size());
        for (size_t i = 0; i < size;) {
            const char16_t u = codeUnit(text, i);
            if (u >= 0x80)
                return false;
            if (!digitAt(i)) {
                *out++ = char(foldedAscii(u));
                ++i;
                continue;
            }
            while (i < size && codeUnit(text, i) == u'0')
                ++i;
            const size_t valueStart = i;
            while (i < size && digitAt(i))
                ++i;
            const size_t length = i - valueStart;
            *out++ = '0';
            if (length < 0xff) {
                *out++ = char(length);
            } else {
                *out++ = char(0xff);
                for (int shift = 24; shift >= 0; shift -= 8)
                    *out++ = char((quint32(length) >> shift) & 0xff);
            }
            for (size_t k = valueStart; k < i; ++k)
                *out++ = char(codeUnit(text, k));
        }
        m_Spans.push_back({m_Used, size_t(out - start)});
        m_Used += size_t(out - start);
        return true;
    }

    // The names in key order as indexes into the list; equal keys are ordered by
    // tieBreak(a, b), "a before b".
    template <typename TieBreak> std::vector<qsizetype> order(TieBreak tieBreak)
    {
        const char* keys = m_Bytes.get();
        size_t shared = m_Spans.empty() ? 0 : m_Spans[0].length;
        for (const KeySpan& span : m_Spans) {
            shared = std::min(shared, span.length);
            const char* first = keys + m_Spans[0].offset;
            const char* own = keys + span.offset;
            size_t k = 0;
            while (k < shared && first[k] == own[k])
                ++k;
            shared = k;
        }
        std::vector<KeyedName> keyed(m_Spans.size());
        for (size_t i = 0; i < m_Spans.size(); ++i) {
            const KeySpan& span = m_Spans[i];
            const auto* bytes = reinterpret_cast<const unsigned char*>(keys + span.offset);
            quint64 head = 0;
            for (size_t k = shared; k < shared + 8; ++k)
                head = (head << 8) | (k < span.length ? bytes[k] : 0u);
            keyed[i] = {head, qsizetype(i)};
        }
        // Heads padded with zero bytes order like the keys they start, except that a key and
        // its continuation by zero bytes tie; names of equal heads therefore go on to the whole
        // keys.
        sortByHead(keyed);
        const auto byWholeKey = [&](const KeyedName& a, const KeyedName& b) {
            const KeySpan& spanA = m_Spans[size_t(a.index)];
            const KeySpan& spanB = m_Spans[size_t(b.index)];
            const std::string_view keyA(keys + spanA.offset, spanA.length);
            const std::string_view keyB(keys + spanB.offset, spanB.length);
            if (const int byKey = keyA.compare(keyB); byKey != 0)
                return byKey < 0;
            return tieBreak(a.index, b.index);
        };
        for (auto run = keyed.begin(); run != keyed.end();) {
            const auto end = std::find_if(run + 1, keyed.end(), [&](const KeyedName& name) {
                return name.head != run->head;
            });
            if (end - run > 1)
                std::sort(run, end, byWholeKey);
            run = end;
        }
        std::vector<qsizetype> result(keyed.size());
        for (size_t i = 0; i < keyed.size(); ++i)
            result[i] = keyed[i].index;
        return result;
    }

private:
    std::unique_ptr<char[]> m_Bytes;
    size_t m_Used = 0;
    std::vector<KeySpan> m_Spans;
};

} // namespace

bool naturalOrderOfAscii(const std::vector<std::string_view>& names, std::vector<qsizetype>* order)
{
    size_t codeUnits = 0;
    for (const std::string_view name : names)
        codeUnits += name.size();
    OrderKeys keys(names.size(), codeUnits);
    for (const std::string_view name : names) {
        if (!keys.add(name))
            return false;
    }
    // Code-unit order of ASCII names is their byte order.
    *order =
        keys.order([&](qsizetype a, qsizetype b) { return names[size_t(a)] < names[size_t(b)]; });
    return true;
}

void sortNaturally(QStringList& names)
{
    // Ready-made keys compare several times faster than names compared afresh at every step of
    // the sort, which tells in folders of tens of thousands of files.
    size_t codeUnits = 0;
    for (const QString& name : std::as_const(names))
        codeUnits += size_t(name.size());
    OrderKeys keys(size_t(names.size()), codeUnits);
    for (const QString& name : std::as_const(names)) {
        if (!keys.add(QStringView(name))) {
            std::sort(names.begin(), names.end(),
                      [](const QString& a, const QString& b) { return naturalCompare(a, b) < 0; });
            return;
        }
    }
    const std::vector<qsizetype> order = keys.order([&](qsizetype a, qsizetype b) {
        return names.at(a).compare(names.at(b), Qt::CaseSensitive) < 0;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order)
        sorted << names.at(i);
    names = std::move(sorted);
}

} // namespace engine
