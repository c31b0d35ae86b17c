/*
 * Reads a bas_doc_main record into a DocumentRow. Each of the three readers hands the one column
 * table below to mRowColumns, either finding columns by name or using positions found once.
 */
#include "store/DocumentRow.h"

#include "store/mRowColumns.h"

namespace {

// Sized by kColumnCount, the same count as Positions, so each entry has one slot in a Positions
// array.
const std::array<mRowColumns::Column<DocumentRow>, DocumentRow::kColumnCount> kColumns = {{
    {"doc_pk", &DocumentRow::pk},
    {"doc_updguid", &DocumentRow::updateToken},
    {"doc_vau_pk", &DocumentRow::itemPk},
    {"doc_date", &DocumentRow::date},
    {"doc_viewname", &DocumentRow::viewName},
    {"doc_diskname", &DocumentRow::diskName},
}};

} // namespace

DocumentRow DocumentRow::fromRecord(const RecordSet& record) {
    return mRowColumns::fRow(record, kColumns);
}

DocumentRow::Positions DocumentRow::fPositions(const RecordSet& records) {
    return mRowColumns::fPositions(records, kColumns);
}

DocumentRow DocumentRow::fromRecord(const RecordSet& record, const Positions& positions) {
    return mRowColumns::fRow(record, kColumns, positions);
}
