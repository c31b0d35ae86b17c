#pragma once

#include "store/RowReader.h"

#include <QString>
#include <array>
#include <cstdint>

class RecordSet;

// One document row as the windows read it: the columns of bas_doc_main by name.
struct DocumentRow {
    QString pk;          // doc_pk
    QString updateToken; // doc_updguid
    QString itemPk;      // doc_vau_pk, the item the document belongs to
    QString date;        // doc_date
    QString viewName;    // doc_viewname, the name the lists show
    QString diskName;    // doc_diskname, the file's name in the documents folder

    // The current record of a fetch on bas_doc_main, each column found by its name; a column
    // the fetch does not select stays empty.
    static DocumentRow fromRecord(const RecordSet& record);
    // As ItemRow: the columns' places, and the reader that finds them once for many rows.
    static constexpr int kColumnCount = 6;
    using Positions = std::array<int32_t, kColumnCount>;
    static Positions fPositions(const RecordSet& records);
    static DocumentRow fromRecord(const RecordSet& record, const Positions& positions);
    using Reader = RowReader<DocumentRow>;
};
