#pragma once

class RecordSet;

// Reads the rows of one record set as Row::fromRecord does, each column's place found by its
// name once (for a loop over many rows).
template <class Row> class RowReader {
public:
    explicit RowReader(const RecordSet& records)
        : m_records(records), m_positions(Row::fPositions(records)) {}
    // The record set's current record.
    Row row() const { return Row::fromRecord(m_records, m_positions); }

private:
    const RecordSet& m_records;
    typename Row::Positions m_positions; // 0 for a column the fetch lacks
};
