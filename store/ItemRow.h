#pragma once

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
    // Reads the rows of one record set as fromRecord does, each column's place found by its
    // name once (for a loop over many rows).
    class Reader {
    public:
        explicit Reader(const RecordSet& records);
        // The record set's current record.
        ItemRow row() const;

    private:
        const RecordSet& m_records;
        std::array<int32_t, kColumnCount> m_positions; // 0 for a column the fetch lacks
    };
    // The texts in table order (column i+1 at index i).
    std::array<QString, kColumnCount> toArray() const;

    bool fIsStored() const { return !pk.isEmpty(); }
    // The numeric values of the key texts (their leading digits; 0 when empty).
    int32_t key() const;
    int32_t categoryKey() const;
    int32_t crmKey() const;

    bool operator==(const ItemRow&) const = default;
};
