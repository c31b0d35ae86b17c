#include "gridview/GridItemRows.h"

#include "platform/rtf/Base64Lines.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"

#include <QByteArrayView>
#include <algorithm>

namespace {

int32_t keyOf(const QString& text) {
    return static_cast<int32_t>(RecordSet::leadingInteger(text));
}

} // namespace

void GridShortText::set(const QString& text) {
    m_long.clear();
    m_size = 0;
    if (text.size() <= kInline) {
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            for (qsizetype i = 0; i < text.size(); ++i)
                m_inline[static_cast<size_t>(i)] = static_cast<char>(text.at(i).unicode());
            m_size = static_cast<uint8_t>(text.size());
            return;
        }
    }
    m_long = text;
}

void GridShortText::setUtf8(QByteArrayView utf8) {
    m_long.clear();
    m_size = 0;
    if (utf8.size() <= kInline) {
        bool ascii = true;
        for (char c : utf8)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            std::copy(utf8.begin(), utf8.end(), m_inline.begin());
            m_size = static_cast<uint8_t>(utf8.size());
            return;
        }
    }
    m_long = QString::fromUtf8(utf8);
}

QString GridShortText::toString() const {
    return m_size > 0 || m_long.isNull() ? QString::fromLatin1(m_inline.data(), m_size) : m_long;
}

QByteArray GridItemRows::fContentsOf(QByteArrayView stored) {
    static constexpr QByteArrayView marker("***ENCRYPTED");
    if (stored.size() >= marker.size() && qstrnicmp(stored.data(), marker.data(), marker.size()) == 0)
        return stored.toByteArray();
    return platform::fromBase64Lines(stored.toByteArray());
}

QString GridItemRows::sharedCategory(QByteArrayView name) {
    const QByteArray key = name.toByteArray();
    auto it = m_categories.constFind(key);
    if (it == m_categories.constEnd())
        it = m_categories.insert(key, QString::fromUtf8(key).toUpper());
    return *it;
}

GridItemRows::~GridItemRows() {
    sBeforeChange();
    sLeaveSource();
}

void GridItemRows::sBeforeChange() {
    // Each borrower copies its rows and leaves the list.
    while (!m_borrowers.empty())
        m_borrowers.back()->sOwnAllRows();
}

void GridItemRows::sLeaveSource() {
    if (m_source) {
        auto& list = m_source->m_borrowers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_source = nullptr;
    }
}

void GridItemRows::sOwnAllRows() {
    if (!m_mixed)
        return;
    std::vector<GridItemRow> rows;
    rows.reserve(m_index.size());
    for (int i = 0; i < count(); ++i)
        rows.push_back(at(i));
    m_rows = std::move(rows);
    m_index.clear();
    m_mixed = false;
    sLeaveSource();
}

void GridItemRows::append(GridItemRow row) {
    sBeforeChange();
    if (m_mixed)
        m_index.push_back(static_cast<int32_t>(m_rows.size()));
    m_rows.push_back(std::move(row));
}

void GridItemRows::appendBorrowed(const GridItemRows& source, int row) {
    if (&source == this || source.m_mixed || (m_source && m_source != &source)) {
        // Only plain rows are borrowed, and from one store at a time.
        append(source.at(row));
        return;
    }
    sBeforeChange();
    if (!m_mixed) {
        m_mixed = true;
        m_index.reserve(m_rows.size() + static_cast<size_t>(source.count()));
        m_index.resize(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_index[i] = static_cast<int32_t>(i);
    }
    if (!m_source) {
        m_source = &source;
        source.m_borrowers.push_back(this);
    }
    m_index.push_back(-row - 1);
}

void GridItemRows::reserve(int rows) {
    if (m_mixed)
        m_index.reserve(static_cast<size_t>(rows));
    else
        m_rows.reserve(static_cast<size_t>(rows));
}

void GridItemRows::fCopyFrom(const GridItemRows& other) {
    clear();
    m_rows.reserve(static_cast<size_t>(other.count()));
    for (int i = 0; i < other.count(); ++i)
        m_rows.push_back(other.at(i));
}

bool GridItemRows::fFillFromStore(const std::function<void()>& yield) {
    clear();
    const bool ok = mDataBase::fReadItemsView1([&](const mDataBase::ItemView1Record& record) {
        GridItemRow row;
        row.itemPk = static_cast<int32_t>(record.itemPk);
        row.categoryPk = static_cast<int32_t>(record.categoryPk);
        row.itemCategoryPk = static_cast<int32_t>(record.itemCategoryPk);
        row.category = sharedCategory(record.category);
        row.dateUpdated.setUtf8(record.dateUpdated);
        row.title = QString::fromUtf8(record.title);
        row.body = fContentsOf(record.data);
        m_rows.push_back(std::move(row));
        if (yield)
            yield(); // a budgeted yield: it lets the event loop run only every few ms
    });
    if (!ok)
        clear();
    m_categories.clear();
    return ok;
}

void GridItemRows::fAppendJoinRow(const RecordSet& join, bool categoryInCapitals) {
    sBeforeChange();
    GridItemRow row;
    row.itemPk = join.integer(1);
    row.categoryPk = join.integer(2);
    row.itemCategoryPk = join.integer(3);
    row.category = categoryInCapitals ? join.text(4).toUpper() : join.text(4);
    row.dateUpdated = join.text(5);
    row.title = join.text(6);
    row.body = fContentsOf(join.text(7).toUtf8());
    append(std::move(row));
}

int GridItemRows::fRowOfItem(int32_t itemPk) const {
    for (int i = 0; i < count(); ++i)
        if (at(i).itemPk == itemPk)
            return i;
    return -1;
}

QString GridItemRows::cell(int row, int column) const {
    const GridItemRow& r = at(row);
    switch (column) {
    case 0:
        return QString::number(r.itemPk);
    case 1:
        return QString::number(r.categoryPk);
    case 2:
        return QString::number(r.itemCategoryPk);
    case 3:
        return r.category;
    case 4:
        return r.dateUpdated.toString();
    case 5:
        return r.title;
    case 6:
        return QString::fromUtf8(r.body);
    default:
        return {};
    }
}

void GridItemRows::setCell(int row, int column, const QString& text) {
    sBeforeChange();
    sOwnAllRows(); // a borrowed row is the source's: this store takes copies first
    GridItemRow& r = m_rows[static_cast<size_t>(row)];
    switch (column) {
    case 0:
        r.itemPk = keyOf(text);
        break;
    case 1:
        r.categoryPk = keyOf(text);
        break;
    case 2:
        r.itemCategoryPk = keyOf(text);
        break;
    case 3:
        r.category = text;
        break;
    case 4:
        r.dateUpdated = text;
        break;
    case 5:
        r.title = text;
        break;
    case 6:
        r.body = text.toUtf8();
        break;
    default:
        break;
    }
}

QVariant GridItemRows::rowTag(int row) const {
    return QString::number(at(row).itemPk);
}

void GridItemRows::insertRow(int row, const QString& text) {
    sBeforeChange();
    GridItemRow r;
    r.itemPk = keyOf(text);
    if (m_mixed) {
        m_index.insert(m_index.begin() + row, static_cast<int32_t>(m_rows.size()));
        m_rows.push_back(std::move(r));
    } else {
        m_rows.insert(m_rows.begin() + row, std::move(r));
    }
}

void GridItemRows::removeRow(int row) {
    sBeforeChange();
    if (m_mixed)
        m_index.erase(m_index.begin() + row); // its own row, if any, goes with the next clear
    else
        m_rows.erase(m_rows.begin() + row);
}

namespace {

// The text and its header (the reference count, just before the text).
void prefetchText(const void* data) {
    if (data) {
        __builtin_prefetch(data, 1);
        __builtin_prefetch(static_cast<const char*>(data) - 16, 1);
    }
}

constexpr int kPrefetchAhead = 24;

void prefetchRow(const GridItemRow& r) {
    prefetchText(r.title.constData());
    prefetchText(r.body.constData());
}

} // namespace

void GridItemRows::prefetch(int row) const {
    if (row >= 0 && row < count())
        prefetchRow(at(row));
}

void GridItemRows::clear() {
    sBeforeChange();
    sLeaveSource();
    m_mixed = false;
    m_index.clear();
    // The texts are let go row by row, each fetched ahead of its turn; the room stays for the
    // next rows.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (i + kPrefetchAhead < m_rows.size())
            prefetchRow(m_rows[i + kPrefetchAhead]);
        m_rows[i] = GridItemRow();
    }
    m_rows.clear();
}

void GridItemRows::reorder(const std::vector<int>& order) {
    sBeforeChange();
    if (m_mixed) {
        std::vector<int32_t> index;
        index.reserve(order.size());
        for (int from : order)
            index.push_back(m_index[static_cast<size_t>(from)]);
        m_index = std::move(index);
        return;
    }
    std::vector<GridItemRow> rows;
    rows.reserve(order.size());
    for (int from : order)
        rows.push_back(std::move(m_rows[static_cast<size_t>(from)]));
    m_rows = std::move(rows);
}
