/*
 * Reads the current record of a bas_cat_main fetch into a CategoryRow through one table of column
 * names and members. The name-based reader, the position finder and the positional reader all pass
 * that same table to mRowColumns, so their results agree.
 */
#include "store/CategoryRow.h"

#include "store/mRowColumns.h"

namespace {

const std::array<mRowColumns::Column<CategoryRow>, CategoryRow::kColumnCount> kColumns = {{
    {"cat_pk", &CategoryRow::pk},
    {"cat_updguid", &CategoryRow::updateToken},
    {"cat_category", &CategoryRow::category},
    {"cat_sortorder", &CategoryRow::sortOrder},
}};

} // namespace

CategoryRow CategoryRow::fromRecord(const RecordSet& record) {
    return mRowColumns::fRow(record, kColumns);
}

CategoryRow::Positions CategoryRow::fPositions(const RecordSet& records) {
    return mRowColumns::fPositions(records, kColumns);
}

CategoryRow CategoryRow::fromRecord(const RecordSet& record, const Positions& positions) {
    return mRowColumns::fRow(record, kColumns, positions);
}

// Only the leading integer of the key text counts, cast down to 32 bits.
int32_t CategoryRow::key() const {
    return static_cast<int32_t>(RecordSet::leadingInteger(pk));
}
