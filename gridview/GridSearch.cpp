#include "gridview/GridSearch.h"

#include <array>
#include <cstring>

namespace mGridSearch {

namespace {

// A row of the pass takes tens of nanoseconds: the yield (a budgeted one, which reads the
// clock) is offered every so many rows.
constexpr int kRowsPerYieldCheck = 64;

// ASCII capitals of every byte; other bytes stay as they are.
constexpr std::array<unsigned char, 256> makeUpperTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[static_cast<size_t>(i)] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
    return t;
}
constexpr std::array<unsigned char, 256> kUpper = makeUpperTable();

// True when `hay` holds `needle` (given in ASCII capitals), ASCII letter case ignored. The
// first byte is looked for with memchr in both its forms, so long runs without it are
// skipped at memory speed.
bool asciiContains(QByteArrayView hay, const QByteArray& needle) {
    const qsizetype m = needle.size();
    if (m == 0)
        return true;
    const qsizetype n = hay.size();
    if (n < m)
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
    const auto* k = reinterpret_cast<const unsigned char*>(needle.constData());
    const unsigned char upper = k[0];
    const unsigned char lower = upper >= 'A' && upper <= 'Z' ? static_cast<unsigned char>(upper + 32) : upper;
    const unsigned char* const last = h + (n - m); // the last place a match can start
    const unsigned char* p = h;
    while (p <= last) {
        const size_t span = static_cast<size_t>(last - p) + 1;
        const auto* a = static_cast<const unsigned char*>(std::memchr(p, upper, span));
        const unsigned char* at = a;
        if (lower != upper) {
            const auto* b =
                static_cast<const unsigned char*>(std::memchr(p, lower, a ? size_t(a - p) : span));
            if (b)
                at = b;
        }
        if (!at)
            return false;
        qsizetype i = 1;
        while (i < m && kUpper[at[i]] == k[i])
            ++i;
        if (i == m)
            return true;
        p = at + 1;
    }
    return false;
}

// The same test on UTF-16 text: a character beyond ASCII never equals an ASCII key character.
bool asciiContains(QStringView hay, const QByteArray& needle) {
    const qsizetype m = needle.size();
    if (m == 0)
        return true;
    const qsizetype n = hay.size();
    const char16_t* h = hay.utf16();
    const auto* k = reinterpret_cast<const unsigned char*>(needle.constData());
    for (qsizetype at = 0; at + m <= n; ++at) {
        qsizetype i = 0;
        while (i < m && h[at + i] < 0x80 && kUpper[h[at + i]] == k[i])
            ++i;
        if (i == m)
            return true;
    }
    return false;
}

bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

Key::Key(const QString& key) : m_key(key), m_ascii(isAscii(key)) {
    if (m_ascii) {
        m_asciiUpper = key.toLatin1();
        for (char& c : m_asciiUpper)
            c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    }
}

bool Key::fFoundIn(const QString& text) const {
    if (m_ascii)
        return asciiContains(QStringView(text), m_asciiUpper);
    return text.contains(m_key, Qt::CaseInsensitive);
}

bool Key::fFoundIn(QByteArrayView utf8) const {
    if (m_ascii)
        return asciiContains(utf8, m_asciiUpper);
    return QString::fromUtf8(utf8).contains(m_key, Qt::CaseInsensitive);
}

int fTablePass(const GridItemRows& table, const Key& key, GridItemRows& results, QSet<int32_t>& listed,
               const std::function<void()>& yield) {
    int added = 0;
    int sinceYield = 0;
    // The bodies not read yet are read in one pass; should that fail, they count as empty.
    table.fReadBodies(nullptr, yield);
    listed.reserve(listed.size() + table.count());
    for (int i = 0; i < table.count(); ++i) {
        table.prefetch(i + 24);
        const GridItemRow& row = table.at(i);
        // A body is decoded when it is first searched, and stays decoded for later searches.
        if ((key.fFoundIn(row.title.view()) || key.fFoundIn(row.body.contentsIfRead())) &&
            !listed.contains(row.itemPk)) {
            listed.insert(row.itemPk);
            results.appendBorrowed(table, i);
            ++added;
        }
        if (yield && ++sinceYield == kRowsPerYieldCheck) {
            sinceYield = 0;
            yield();
        }
    }
    return added;
}

} // namespace mGridSearch
