#pragma once

#include "store/RowReader.h"

#include <QString>
#include <array>
#include <cstdint>

class RecordSet;

// One category row as the windows read it: the columns of bas_cat_main by name.
struct CategoryRow {
    QString pk;          // cat_pk
    QString updateToken; // cat_updguid
    QString category;    // cat_category, the name as stored
    QString sortOrder;   // cat_sortorder

    // The current record of a fetch on bas_cat_main, or of a join that holds its columns, each
    // column found by its name; a column the fetch does not select stays empty.
    static CategoryRow fromRecord(const RecordSet& record);
    // As ItemRow: the columns' places, and the reader that finds them once for many rows.
    static constexpr int kColumnCount = 4;
    using Positions = std::array<int32_t, kColumnCount>;
    static Positions fPositions(const RecordSet& records);
    static CategoryRow fromRecord(const RecordSet& record, const Positions& positions);
    using Reader = RowReader<CategoryRow>;

    // The numeric value of the key text (its leading digits; 0 when empty).
    int32_t key() const;
};
