/*
 * Maps the eleven bas_vau_main columns to ItemRow fields through one table, kColumns, which
 * mRowColumns uses both to find each column's place in a record set and to copy its text into a
 * row. toArray walks the same table, so its order is table order, and the key accessors read
 * numbers from the stored key texts.
 */
#include "store/ItemRow.h"

#include "store/mRowColumns.h"

namespace {

// Leading signed digits after trimming: "12abc" gives 12, and an empty or non-numeric text gives
// 0; the 64-bit value is narrowed to 32 bits.
int32_t leadingInt(const QString& text) {
    return static_cast<int32_t>(RecordSet::leadingInteger(text));
}

// The columns of bas_vau_main in table order.
const std::array<mRowColumns::Column<ItemRow>, ItemRow::kColumnCount> kColumns = {{
    {"vau_pk", &ItemRow::pk},
    {"vau_updguid", &ItemRow::updateToken},
    {"vau_cat_pk", &ItemRow::categoryPk},
    {"vau_crm_pk", &ItemRow::crmPk},
    {"vau_dateinserted", &ItemRow::dateInserted},
    {"vau_dateupdated", &ItemRow::dateUpdated},
    {"vau_sticky", &ItemRow::sticky},
    {"vau_user", &ItemRow::user},
    {"vau_title", &ItemRow::title},
    {"vau_metadata", &ItemRow::metadata},
    {"vau_data", &ItemRow::data},
}};

} // namespace

ItemRow::Positions ItemRow::fPositions(const RecordSet& records) {
    return mRowColumns::fPositions(records, kColumns);
}

ItemRow ItemRow::fromRecord(const RecordSet& record, const Positions& positions) {
    return mRowColumns::fRow(record, kColumns, positions);
}

ItemRow ItemRow::fromRecord(const RecordSet& record) {
    return mRowColumns::fRow(record, kColumns);
}

std::array<QString, ItemRow::kColumnCount> ItemRow::toArray() const {
    std::array<QString, kColumnCount> texts;
    // Index i takes the field of the table's i-th entry, so column i+1 lands at index i.
    for (size_t column = 0; column < kColumns.size(); ++column)
        texts[column] = this->*kColumns[column].field;
    return texts;
}

int32_t ItemRow::key() const {
    return leadingInt(pk);
}

int32_t ItemRow::categoryKey() const {
    return leadingInt(categoryPk);
}

int32_t ItemRow::crmKey() const {
    return leadingInt(crmPk);
}
