#pragma once

#include "store/RowReader.h"

#include <QString>
#include <array>
#include <cstdint>

class RecordSet;

// One vault item row as the windows hold it: the 11 columns of bas_vau_main by name. Every
// text is empty when no item is held; `pk` is empty also for a new item not stored yet.
struct ItemRow {
    QString pk;           // vau_pk
    QString updateToken;  // vau_updguid, handed back to the optimistic update
    QString categoryPk;   // vau_cat_pk
    QString crmPk;        // vau_crm_pk, "0" for no contact
    QString dateInserted; // vau_dateinserted
    QString dateUpdated;  // vau_dateupdated
    QString sticky;       // vau_sticky
    QString user;         // vau_user
    QString title;        // vau_title
    QString metadata;     // vau_metadata, written back unchanged
    QString data;         // vau_data, the stored body

    static constexpr int kColumnCount = 11;

    // The current record of a fetch on bas_vau_main, or of a join that holds its columns, each
    // column found by its name; a column the fetch does not select stays empty.
    static ItemRow fromRecord(const RecordSet& record);
    // Each column's place among the record set's fields (0 when it lacks it), and the current
    // record read with them: what Reader needs to find the places once.
    using Positions = std::array<int32_t, kColumnCount>;
    static Positions fPositions(const RecordSet& records);
    static ItemRow fromRecord(const RecordSet& record, const Positions& positions);
    using Reader = RowReader<ItemRow>;
    // The texts in table order (column i+1 at index i).
    std::array<QString, kColumnCount> toArray() const;

    bool fIsStored() const { return !pk.isEmpty(); }
    // The numeric values of the key texts (their leading digits; 0 when empty).
    int32_t key() const;
    int32_t categoryKey() const;
    int32_t crmKey() const;

    bool operator==(const ItemRow&) const = default;
};
