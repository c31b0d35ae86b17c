#include "store/CategoryRow.h"

#include "store/mRowColumns.h"

namespace {

const std::array<mRowColumns::Column<CategoryRow>, 4> kColumns = {{
    {"cat_pk", &CategoryRow::pk},
    {"cat_updguid", &CategoryRow::updateToken},
    {"cat_category", &CategoryRow::category},
    {"cat_sortorder", &CategoryRow::sortOrder},
}};

} // namespace

CategoryRow CategoryRow::fromRecord(const RecordSet& record) {
    return mRowColumns::fRow(record, kColumns);
}

int32_t CategoryRow::key() const {
    return static_cast<int32_t>(RecordSet::leadingInteger(pk));
}
