#include "store/RecordSet.h"

#include <QSqlRecord>

RecordSet::RecordSet(QSqlQuery& query) {
    const QSqlRecord record = query.record();
    const int columns = record.count();
    m_names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        m_names << record.fieldName(i);
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            m_values.push_back(query.value(i));
        ++m_rowCount;
    }
}

QString RecordSet::fieldName(int32_t position) const {
    if (position < 1 || position > fieldCount())
        return {};
    return m_names.at(position - 1);
}

int32_t RecordSet::positionOf(const QString& name) const {
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int32_t>(i + 1);
    }
    return 0;
}

QVariant RecordSet::value(int32_t position) const {
    if (atEnd() || position < 1 || position > fieldCount())
        return {};
    return m_values[m_row * m_names.size() + static_cast<size_t>(position - 1)];
}

QVariant RecordSet::value(const QString& name) const {
    return value(positionOf(name));
}

QString RecordSet::text(int32_t position) const {
    return value(position).toString();
}

QString RecordSet::text(const QString& name) const {
    return text(positionOf(name));
}

int64_t RecordSet::int64(int32_t position) const {
    const QVariant v = value(position);
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok)
        return n;
    // A text such as "12abc" reads as its leading number; anything else as 0.
    return leadingInteger(v.toString());
}

int64_t RecordSet::leadingInteger(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && t[end] >= QLatin1Char('0') && t[end] <= QLatin1Char('9'))
        ++end;
    return t.left(end).toLongLong();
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
