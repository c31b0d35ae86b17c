/*
 * Holds a fully fetched result as column names plus one flat, row-major vector of typed cells,
 * filled either by draining a QSqlQuery or by stepping a sqlite3 statement directly. Readers
 * address a column by 1-based position or case-insensitive name on the current row m_row. A
 * position out of range, an unknown name or a set at its end yields an empty QVariant, an empty
 * text or 0.
 */
#include "store/RecordSet.h"

#include "platform/SqlStatement.h"
#include <QSqlRecord>

// Every row is read here, so the query is at its end afterwards; names come from the record before
// the first next().
RecordSet::RecordSet(QSqlQuery& query) {
    const QSqlRecord record = query.record();
    const int columns = record.count();
    m_names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        m_names << record.fieldName(i);
    while (query.next()) {
        for (int i = 0; i < columns; ++i) {
            const QVariant v = query.value(i);
            Cell c;
            // Null is tested first, so a null integer column becomes a Null cell, not 0; any type
            // not matched below is kept as UTF-8 text.
            if (v.isNull()) {
                c.kind = Cell::Kind::Null;
            } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ||
                       v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt) {
                c.kind = Cell::Kind::Integer;
                c.number = v.toLongLong();
            } else if (v.typeId() == QMetaType::Double) {
                c.kind = Cell::Kind::Real;
                c.real = v.toDouble();
            } else if (v.typeId() == QMetaType::QByteArray) {
                c.kind = Cell::Kind::Blob;
                c.bytes = v.toByteArray();
            } else {
                c.kind = Cell::Kind::Text;
                c.bytes = v.toString().toUtf8();
            }
            // Each row appends exactly `columns` cells, which the index arithmetic in cell()
            // relies on.
            m_cells.push_back(std::move(c));
        }
        ++m_rowCount;
    }
}

// Binds `values`, steps through every row, and returns nothing when binding or stepping failed;
// rows read before a failure are discarded, and `error`, when given, gets the statement's message
// and code.
std::optional<RecordSet> RecordSet::select(sqlite3* db, const QString& sql, const QVariantList& values,
                                           QSqlError* error) {
    platform::SqlStatement statement(db, sql);
    const auto failed = [&] {
        if (error)
            *error = QSqlError(QStringLiteral("Unable to execute statement"), statement.errorMessage(),
                               QSqlError::StatementError, QString::number(statement.errorCode()));
        return std::nullopt;
    };
    if (!statement.bind(values))
        return failed();
    RecordSet rs;
    const int columns = statement.columnCount();
    for (int c = 0; c < columns; ++c)
        rs.m_names << statement.columnName(c);
    while (statement.next()) {
        for (int c = 0; c < columns; ++c) {
            // A null value matches no branch and leaves the cell default-constructed.
            Cell cell;
            if (statement.isInteger(c)) {
                cell.kind = Cell::Kind::Integer;
                cell.number = statement.integer(c);
            } else if (statement.isReal(c)) {
                cell.kind = Cell::Kind::Real;
                cell.real = statement.real(c);
            } else if (statement.isBlob(c)) {
                cell.kind = Cell::Kind::Blob;
                cell.bytes = statement.bytes(c);
            } else if (!statement.isNull(c)) {
                cell.kind = Cell::Kind::Text;
                cell.bytes = statement.bytes(c);
            }
            rs.m_cells.push_back(std::move(cell));
        }
        ++rs.m_rowCount;
    }
    // Checked after the loop, since next() returning false can mean either the last row or an
    // error.
    if (statement.failed())
        return failed();
    return rs;
}

QString RecordSet::fieldName(int32_t position) const {
    if (position < 1 || position > fieldCount())
        return {};
    return m_names.at(position - 1);
}

// Linear scan; with duplicate names, as a join may give, the first match wins. 0 means not found,
// which cell() treats as out of range.
int32_t RecordSet::positionOf(const QString& name) const {
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int32_t>(i + 1);
    }
    return 0;
}

const RecordSet::Cell* RecordSet::cell(int32_t position) const {
    if (atEnd() || position < 1 || position > fieldCount())
        return nullptr;
    // With 3 columns, m_row 2 and position 2 give index 2*3+1 = 7.
    return &m_cells[m_row * static_cast<size_t>(m_names.size()) + static_cast<size_t>(position - 1)];
}

QVariant RecordSet::value(int32_t position) const {
    const Cell* c = cell(position);
    if (!c)
        return {};
    switch (c->kind) {
    case Cell::Kind::Integer:
        return QVariant::fromValue<qlonglong>(c->number);
    case Cell::Kind::Real:
        return c->real;
    case Cell::Kind::Text:
        return QString::fromUtf8(c->bytes);
    case Cell::Kind::Blob:
        return c->bytes;
    case Cell::Kind::Null:
        break;
    }
    return {};
}

QVariant RecordSet::value(const QString& name) const {
    return value(positionOf(name));
}

QString RecordSet::text(int32_t position) const {
    const Cell* c = cell(position);
    if (!c)
        return {};
    switch (c->kind) {
    case Cell::Kind::Integer:
        return QString::number(c->number);
    case Cell::Kind::Real:
        // 15 significant digits in 'g' form, so 0.1 prints as 0.1 rather than its full binary
        // expansion.
        return QString::number(c->real, 'g', 15);
    case Cell::Kind::Text:
    case Cell::Kind::Blob:
        return QString::fromUtf8(c->bytes);
    case Cell::Kind::Null:
        break;
    }
    return {};
}

QString RecordSet::text(const QString& name) const {
    return text(positionOf(name));
}

int64_t RecordSet::int64(int32_t position) const {
    const Cell* c = cell(position);
    if (!c)
        return 0;
    switch (c->kind) {
    case Cell::Kind::Integer:
        return c->number;
    case Cell::Kind::Real:
        // The cast truncates toward zero: 3.9 gives 3, -3.9 gives -3.
        return static_cast<int64_t>(c->real);
    case Cell::Kind::Text:
    case Cell::Kind::Blob:
        // Only the first 32 bytes are parsed, so a long text or blob costs no full decode.
        return leadingInteger(QString::fromUtf8(c->bytes.left(32)));
    case Cell::Kind::Null:
        break;
    }
    return 0;
}

int64_t RecordSet::int64(const QString& name) const {
    return int64(positionOf(name));
}

int32_t RecordSet::integer(int32_t position) const {
    return static_cast<int32_t>(int64(position));
}

int32_t RecordSet::integer(const QString& name) const {
    return integer(positionOf(name));
}

QStringList RecordSet::rowTexts() const {
    QStringList out;
    for (int32_t i = 1; i <= fieldCount(); ++i)
        out << text(i);
    return out;
}

// " -42x" trims to "-42x", the scan stops at index 3, and "-42" gives -42; "abc" or a lone "+"
// leaves no digits, and toLongLong returns 0.
int64_t RecordSet::leadingInteger(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && t[end] >= QLatin1Char('0') && t[end] <= QLatin1Char('9'))
        ++end;
    return t.left(end).toLongLong();
}
