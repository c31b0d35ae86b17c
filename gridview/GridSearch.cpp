#include "gridview/GridSearch.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mGridSearch {

namespace {

// A row of the pass takes tens of nanoseconds: the yield (a budgeted one, which reads the
// clock) is offered every so many rows.
constexpr int kRowsPerYieldCheck = 64;
// A body is looked through in slices of this many bytes, the yield offered between them: a
// slice takes well under a millisecond.
constexpr qsizetype kSliceBytes = qsizetype(1) << 20;

// ASCII capitals of every byte; other bytes stay as they are.
constexpr std::array<unsigned char, 256> makeUpperTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[static_cast<size_t>(i)] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
    return t;
}
constexpr std::array<unsigned char, 256> kUpper = makeUpperTable();

// A byte of the key (in capitals) as a test of one byte of the text: the byte with `mask`
// set equals `value`. A letter's mask is the bit that tells the two cases apart, so one
// comparison finds it in both.
struct ByteTest {
    unsigned char mask;
    unsigned char value;
    explicit ByteTest(unsigned char upper)
        : mask(upper >= 'A' && upper <= 'Z' ? 0x20 : 0), value(static_cast<unsigned char>(upper | mask)) {}
    bool holds(unsigned char b) const { return (b | mask) == value; }
};

bool matchesAt(const unsigned char* at, const unsigned char* key, qsizetype m) {
    for (qsizetype i = 0; i < m; ++i)
        if (kUpper[at[i]] != key[i])
            return false;
    return true;
}

// True when `hay` holds `needle` (given in ASCII capitals), ASCII letter case ignored. One pass
// over the text: each place is tested on the key's first and last byte in both cases at once
// (sixteen places a step where the processor has the instructions), and only a place that
// holds both is compared whole, so the time grows with the text's length, never with how
// often the first letter comes.
bool asciiContains(QByteArrayView hay, const QByteArray& needle) {
    const qsizetype m = needle.size();
    if (m == 0)
        return true;
    const qsizetype n = hay.size();
    if (n < m)
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
    const auto* k = reinterpret_cast<const unsigned char*>(needle.constData());
    const ByteTest first(k[0]);
    const ByteTest last(k[m - 1]);
    const qsizetype starts = n - m + 1; // the places a match can start
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i firstMask = _mm_set1_epi8(static_cast<char>(first.mask));
    const __m128i firstValue = _mm_set1_epi8(static_cast<char>(first.value));
    const __m128i lastMask = _mm_set1_epi8(static_cast<char>(last.mask));
    const __m128i lastValue = _mm_set1_epi8(static_cast<char>(last.value));
    for (; i + 16 <= starts; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstMask), firstValue),
                                           _mm_cmpeq_epi8(_mm_or_si128(b, lastMask), lastValue));
        for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(both)); bits != 0; bits &= bits - 1) {
            if (matchesAt(h + i + std::countr_zero(bits), k, m))
                return true;
        }
    }
#endif
    for (; i < starts; ++i) {
        if (first.holds(h[i]) && last.holds(h[i + m - 1]) && matchesAt(h + i, k, m))
            return true;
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

// Looks through `length` units of a text in slices that overlap by `overlap` units (a match
// never falls between two), `found` testing a slice; `yield` is offered between slices.
template <class Found>
std::optional<bool> inSlices(qsizetype length, qsizetype overlap, const Yield& yield, const Found& found) {
    for (qsizetype from = 0;; from += kSliceBytes) {
        const qsizetype to = std::min(length, from + kSliceBytes + overlap);
        if (found(from, to - from))
            return true;
        if (to >= length)
            return false;
        if (yield && yield())
            return std::nullopt;
    }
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
    return *fFoundIn(utf8, {});
}

std::optional<bool> Key::fFoundIn(QByteArrayView utf8, const Yield& yield) const {
    if (m_ascii) {
        return inSlices(utf8.size(), std::max<qsizetype>(m_asciiUpper.size() - 1, 0), yield,
                        [&](qsizetype from, qsizetype size) {
                            return asciiContains(utf8.sliced(from, size), m_asciiUpper);
                        });
    }
    // Beyond ASCII the letters are compared as Qt folds their case, on the text decoded once.
    const QString text = QString::fromUtf8(utf8);
    return inSlices(text.size(), std::max<qsizetype>(m_key.size() - 1, 0), yield,
                    [&](qsizetype from, qsizetype size) {
                        return QStringView(text).sliced(from, size).contains(m_key, Qt::CaseInsensitive);
                    });
}

int fTablePass(const GridItemRows& table, const Key& key, GridItemRows& results, QSet<int32_t>& listed,
               const Yield& yield) {
    int added = 0;
    int sinceYield = 0;
    // The bodies not read yet are read in one pass; those that cannot be read count as empty.
    if (table.fReadBodies(yield).givenUp)
        return -1;
    listed.reserve(listed.size() + table.count());
    for (int i = 0; i < table.count(); ++i) {
        table.prefetch(i + 24);
        const GridItemRow& row = table.at(i);
        if (listed.contains(row.itemPk))
            continue;
        // A body is decoded when it is first searched, and stays decoded for later searches.
        bool found = key.fFoundIn(row.title.view());
        if (!found) {
            const std::optional<bool> inBody = key.fFoundIn(row.body.contentsIfRead(), yield);
            if (!inBody)
                return -1;
            found = *inBody;
        }
        if (found) {
            listed.insert(row.itemPk);
            results.appendBorrowed(table, i);
            ++added;
        }
        if (yield && ++sinceYield == kRowsPerYieldCheck) {
            sinceYield = 0;
            if (yield())
                return -1;
        }
    }
    return added;
}

} // namespace mGridSearch
