#pragma once

#include "store/RecordSet.h"

#include <QLatin1String>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

// How the named rows of the store (ItemRow, CategoryRow, DocumentRow) are read from a record
// set: each row type lists its table's columns with the field each one fills, and a column is
// found among the record set's fields by its name (letter case ignored), wherever the fetch
// put it.
namespace mRowColumns {

template <class Row> struct Column {
    const char* name;
    QString Row::*field;
};

// The place of each column among the record set's fields, from 1: the first field of that
// name, as RecordSet reads a name; 0 for a column the fetch does not select.
template <class Row, size_t N>
std::array<int32_t, N> fPositions(const RecordSet& records, const std::array<Column<Row>, N>& columns) {
    std::array<int32_t, N> positions{};
    for (int32_t field = records.fieldCount(); field >= 1; --field) {
        const QString name = records.fieldName(field);
        for (size_t column = 0; column < N; ++column) {
            if (name.compare(QLatin1String(columns[column].name), Qt::CaseInsensitive) == 0)
                positions[column] = field;
        }
    }
    return positions;
}

// The record set's current record as a row; a column at place 0 leaves its field empty.
template <class Row, size_t N>
Row fRow(const RecordSet& records, const std::array<Column<Row>, N>& columns,
         const std::array<int32_t, N>& positions) {
    Row row;
    for (size_t column = 0; column < N; ++column) {
        if (positions[column] != 0)
            row.*columns[column].field = records.text(positions[column]);
    }
    return row;
}

template <class Row, size_t N> Row fRow(const RecordSet& records, const std::array<Column<Row>, N>& columns) {
    return fRow(records, columns, fPositions(records, columns));
}

} // namespace mRowColumns
