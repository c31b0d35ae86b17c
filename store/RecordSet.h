#pragma once

#include <QByteArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

struct sqlite3;

// The rows a select gave back, read in full when the select ran (so the row count is known
// at once). It is positioned on its first row; columns are reached by position from 1 or
// by name (ignoring letter case), as text or as integer. A missing column, or a read past
// the last row, gives an empty text and 0. Texts are kept as the database's UTF-8 and made
// QStrings only when read.
class RecordSet {
public:
    RecordSet() = default;
    // Reads every remaining row of an executed select.
    explicit RecordSet(QSqlQuery& query);
    // Runs one select with its values bound in order on an open SQLite connection and reads
    // every row; nothing when the statement cannot run (or the SQL holds more than one
    // statement), and then `error` (when given) receives SQLite's code and message. A null
    // QString is bound as an empty text, never as NULL.
    static std::optional<RecordSet> select(sqlite3* db, const QString& sql, const QVariantList& values,
                                           QSqlError* error = nullptr);

    int32_t recordCount() const { return static_cast<int32_t>(m_rowCount); }
    int32_t fieldCount() const { return static_cast<int32_t>(m_names.size()); }
    // The name of a column by position from 1 (empty when there is none).
    QString fieldName(int32_t position) const;

    void moveFirst() { m_row = 0; }
    void moveNext() {
        if (m_row < m_rowCount)
            ++m_row;
    }
    // True once the set has been moved past its last row (at once when it has no row).
    bool atEnd() const { return m_row >= m_rowCount; }

    QVariant value(int32_t position) const;
    QVariant value(const QString& name) const;
    QString text(int32_t position) const;
    QString text(const QString& name) const;
    int64_t int64(int32_t position) const;
    int64_t int64(const QString& name) const;
    // As a 32-bit integer (the low 32 bits of the stored number; a text reads as the number
    // it begins with, 0 when it begins with none).
    int32_t integer(int32_t position) const;
    int32_t integer(const QString& name) const;

    // The current row's values as texts, in column order.
    QStringList rowTexts() const;

    // The number a text begins with (optional sign, then digits), 0 when it begins with none.
    static int64_t leadingInteger(const QString& text);

private:
    struct Cell {
        enum class Kind : uint8_t { Null, Integer, Real, Text, Blob };
        Kind kind = Kind::Null;
        int64_t number = 0;
        double real = 0;
        QByteArray bytes; // UTF-8 text or blob
    };
    int32_t positionOf(const QString& name) const;
    const Cell* cell(int32_t position) const;

    QStringList m_names;
    std::vector<Cell> m_cells; // row-major
    size_t m_rowCount = 0;
    size_t m_row = 0;
};
