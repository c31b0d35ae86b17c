#include "gridview/GridItemRows.h"

#include "platform/rtf/Base64Lines.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"

#include <QByteArrayView>

namespace {

constexpr int kRowsPerYield = 500;

int32_t keyOf(const QString& text) {
    return static_cast<int32_t>(RecordSet::leadingInteger(text));
}

} // namespace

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

bool GridItemRows::fFillFromStore(const std::function<void()>& yield) {
    clear();
    int sinceYield = 0;
    const bool ok = mDataBase::fReadItemsView1([&](const mDataBase::ItemView1Record& record) {
        GridItemRow row;
        row.itemPk = static_cast<int32_t>(record.itemPk);
        row.categoryPk = static_cast<int32_t>(record.categoryPk);
        row.itemCategoryPk = static_cast<int32_t>(record.itemCategoryPk);
        row.category = sharedCategory(record.category);
        row.dateUpdated = QString::fromUtf8(record.dateUpdated);
        row.title = QString::fromUtf8(record.title);
        row.body = fContentsOf(record.data);
        m_rows.push_back(std::move(row));
        if (yield && ++sinceYield == kRowsPerYield) {
            sinceYield = 0;
            yield();
        }
    });
    if (!ok)
        clear();
    m_categories.clear();
    return ok;
}

void GridItemRows::fAppendJoinRow(const RecordSet& join, bool categoryInCapitals) {
    GridItemRow row;
    row.itemPk = join.integer(1);
    row.categoryPk = join.integer(2);
    row.itemCategoryPk = join.integer(3);
    row.category = categoryInCapitals ? join.text(4).toUpper() : join.text(4);
    row.dateUpdated = join.text(5);
    row.title = join.text(6);
    row.body = fContentsOf(join.text(7).toUtf8());
    m_rows.push_back(std::move(row));
}

int GridItemRows::fRowOfItem(int32_t itemPk) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].itemPk == itemPk)
            return static_cast<int>(i);
    return -1;
}

QString GridItemRows::cell(int row, int column) const {
    const GridItemRow& r = m_rows[static_cast<size_t>(row)];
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
        return r.dateUpdated;
    case 5:
        return r.title;
    case 6:
        return QString::fromUtf8(r.body);
    default:
        return {};
    }
}

void GridItemRows::setCell(int row, int column, const QString& text) {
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
    return QString::number(m_rows[static_cast<size_t>(row)].itemPk);
}

void GridItemRows::insertRow(int row, const QString& text) {
    GridItemRow r;
    r.itemPk = keyOf(text);
    m_rows.insert(m_rows.begin() + row, std::move(r));
}

void GridItemRows::removeRow(int row) {
    m_rows.erase(m_rows.begin() + row);
}

void GridItemRows::clear() {
    m_rows.clear();
    m_rows.shrink_to_fit();
}

void GridItemRows::reorder(const std::vector<int>& order) {
    std::vector<GridItemRow> rows;
    rows.reserve(order.size());
    for (int from : order)
        rows.push_back(std::move(m_rows[static_cast<size_t>(from)]));
    m_rows = std::move(rows);
}
