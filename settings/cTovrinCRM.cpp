/*
 * Reads the contact list from a CRM database, either a local SQLite file opened read-only or a
 * MySQL server, chosen by the general settings. Each logon drops this object's earlier connection
 * of that kind and registers a new, uniquely named Qt SQL connection. fReadContacts then runs the
 * five-column query over it, and fReadAllContacts sorts the result or gives a warning text
 * instead. The password, from the environment or a built-in default, is fixed at construction and
 * masked in every log line. The destructor drops both connections.
 */
#include "settings/cTovrinCRM.h"

#include "app/KestovaState.h"
#include "app/mCodeBaseExt.h"
#include "app/mGeneralSettings.h"
#include "store/RecordSet.h"
#include "store/mDataBase.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kLogSource = QStringLiteral("wTovrinCRM");

// The password the CRM server is set up with unless the environment names another.
QString fDefaultCRMPassword() {
    return QStringLiteral("frost=violin");
}

// Every CRM connection gets a name of its own.
QString fNewConnectionName(const QString& kind) {
    // Qt keeps connections in one registry by name, so a reused name would replace another
    // connection. The atomic counter keeps names distinct across instances and threads; the first
    // is "TovrinCRM SQLite 1" or "TovrinCRM MySQL 1".
    static QAtomicInteger<int> counter;
    return QStringLiteral("TovrinCRM ") + kind + QLatin1Char(' ') + QString::number(++counter);
}

QString lineEnd() {
    return QStringLiteral("\n");
}

} // namespace

// The password is read once, so a later change to the environment does not reach this object.
cTovrinCRM::cTovrinCRM() : pPassword(GETpCRMPassword()) {}

cTovrinCRM::~cTovrinCRM() {
    sDropConnection(m_sqliteName);
    sDropConnection(m_mysqlName);
}

QString cTovrinCRM::GETpCRMPassword() {
    if (qEnvironmentVariableIsSet("KESTOVA_CRM_PASSWORD"))
        return qEnvironmentVariable("KESTOVA_CRM_PASSWORD");
    return fDefaultCRMPassword();
}

int cTovrinCRM::fPortNumber(const QString& port) {
    // Truncated toward zero, then range-checked: a leading number of 70000 gives -1, which the
    // MySQL logon refuses.
    const double number = std::trunc(mCodeBaseExt::fLeadingNumber(port));
    if (number < 0 || number > 65535)
        return -1;
    return static_cast<int>(number);
}

int32_t cTovrinCRM::fKeyFromText(const QString& text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Rejects text whose first character is neither a digit nor '-', such as "+5", even where
    // toLongLong would parse it. Out-of-range values also give 0, e.g. 3000000000, so 0 means both
    // "0" and failure.
    if (!ok || text.isEmpty() || !(text[0].isDigit() || text[0] == QLatin1Char('-')))
        return 0;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

QString cTovrinCRM::fContactsQuery() {
    // The column order matters: fReadContacts requires five columns, takes the first as the key
    // and puts the next four into cells 1 to 4.
    return QStringLiteral(
        "SELECT con_pk, con_last_name, con_company_name, con_email, con_type FROM bas_con_main");
}

QSqlDatabase cTovrinCRM::dbCRM_SQLite() const {
    // Without a logon, this gives a default-constructed, invalid handle; false keeps Qt from
    // opening the connection.
    return m_sqliteName.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_sqliteName, false);
}

QSqlDatabase cTovrinCRM::dbCRM_MySQL() const {
    return m_mysqlName.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_mysqlName, false);
}

void cTovrinCRM::sDropConnection(QString& connectionName) {
    if (connectionName.isEmpty())
        return;
    {
        // The inner scope destroys this handle before removeDatabase, which expects no copies of
        // the connection to remain. Clearing the name makes a second call do nothing.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    connectionName.clear();
}

void cTovrinCRM::sLog(int32_t level, const QString& message) const {
    QString line = message;
    // Any occurrence of the password, such as in driver error text, becomes "****" before the line
    // is logged.
    if (!pPassword.isEmpty())
        line.replace(pPassword, QStringLiteral("****"));
    mCodeBaseExt::sSystemLog(level, line, kLogSource);
}

std::optional<std::vector<cTovrinCRM::Contact>> cTovrinCRM::fGetAllContacts() {
    // Failure gives nullopt and shows the warning; an empty table gives an empty vector.
    ContactsRead read = fReadAllContacts();
    if (!read.warning.isEmpty())
        mCodeBaseExt::sDisplayWarningMessage(read.warning);
    return std::move(read.contacts);
}

cTovrinCRM::ContactsRead cTovrinCRM::fReadAllContacts() {
    const QString crmPath = mGeneralSettings::GETpCRMPath();
    // One of path or host is enough to go on, though the database type decides which is used. A
    // SQLite type with only a host set fails at the SQLite logon.
    if (crmPath.isEmpty() && mGeneralSettings::GETpHostname().isEmpty())
        return {std::nullopt, QStringLiteral("Warning: Please Setup TovrinCRM in Preferences ...")};
    // An empty port means the server's usual one (in memory; the file keeps it at its next save).
    if (mGeneralSettings::GETpPort().isEmpty())
        mGeneralSettings::SETpPort(QStringLiteral("3306"));

    std::optional<std::vector<Contact>> contacts;
    // Any type other than "SQLite", in any letter case, goes to MySQL.
    if (mGeneralSettings::GETpDBType().compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0) {
        if (fLogonToCRMSQLiteDatabase(crmPath))
            contacts = fReadContacts(m_sqliteName);
        if (!contacts)
            return {std::nullopt, QStringLiteral("Error: Cannot Connect to TovrinCRM [SQLite] ...")};
    } else {
        if (fLogonToCRMMySQLDatabase(mGeneralSettings::GETpHostname(), mGeneralSettings::GETpPort()))
            contacts = fReadContacts(m_mysqlName);
        if (!contacts)
            return {std::nullopt, QStringLiteral("Error: Cannot Connect to TovrinCRM [MySQL] ...")};
    }
    // Sorted by name; equal names keep the order the database gave.
    std::stable_sort(contacts->begin(), contacts->end(), [](const Contact& a, const Contact& b) {
        // cells[1] holds the last name, so names differing only in case sort together.
        return a.cells[1].compare(b.cells[1], Qt::CaseInsensitive) < 0;
    });
    return {std::move(contacts), QString()};
}

std::optional<std::vector<cTovrinCRM::Contact>> cTovrinCRM::fReadContacts(const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QSqlQuery query(db);
    // Forward-only lets the driver hand over rows without caching them for scrolling back.
    query.setForwardOnly(true);
    if (!query.exec(fContactsQuery())) {
        sLog(50, QStringLiteral("TovrinCRM Query Failed: ") + query.lastError().text());
        return std::nullopt;
    }
    // A server that stops answering while the rows come can leave the MySQL driver with a
    // statement that reports success but no columns and no rows: only the five columns of
    // the select are an answer.
    if (!query.isSelect() || query.record().count() != 5) {
        sLog(50, QStringLiteral("TovrinCRM Query Failed: Incomplete Answer ") + query.lastError().text());
        return std::nullopt;
    }
    RecordSet records(query);
    // A row that could not be fetched ends the rows early: that is a failed read, not the
    // end of the table.
    if (query.lastError().isValid()) {
        sLog(50, QStringLiteral("TovrinCRM Query Failed: ") + query.lastError().text());
        return std::nullopt;
    }
    // The statement is released before the rows are walked, so the rows come from records, not
    // from the query.
    query.finish();
    std::vector<Contact> contacts;
    // recordCount is only a size hint for the vector.
    contacts.reserve(static_cast<size_t>(records.recordCount()));
    for (records.moveFirst(); !records.atEnd(); records.moveNext()) {
        Contact contact;
        const QString key = records.text(1);
        // The key is stored in cells[0] after fMakeStringNumber_6 formats it; rowTag keeps the
        // text as read.
        contact.cells[0] = mCodeBaseExt::fMakeStringNumber_6(key);
        contact.rowTag = key;
        for (int field = 2; field <= 5; ++field)
            contact.cells[static_cast<size_t>(field - 1)] = records.text(field);
        contacts.push_back(std::move(contact));
    }
    return contacts;
}

bool cTovrinCRM::fLogonToCRMSQLiteDatabase(const QString& path) {
    try {
        // A missing file is never created.
        const std::optional<QFileInfo> existing = mDataBase::fExistingFileFromURL(path);
        if (!existing)
            return false;
        const QFileInfo& file = *existing;
        if (AppState().pDebug)
            mCodeBaseExt::sDisplayDebugMessage(QStringLiteral("TovrinCRM Logon: ") + lineEnd() +
                                               file.fileName());

        // Replaced on every logon, so each open starts from a fresh connection.
        sDropConnection(m_sqliteName);
        m_sqliteName = fNewConnectionName(QStringLiteral("SQLite"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_sqliteName);
        // The CRM is never written: the file is opened read-only.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(file.absoluteFilePath());
        if (!db.open()) {
            sLog(50, QStringLiteral("TovrinCRM SQLite Logon Failed: ") + db.lastError().text());
            return false;
        }
        // SQLite opens any file; the first read tells whether it is a database.
        QSqlQuery probe(db);
        // Every SQLite database has sqlite_master, so a file that is not a database fails here
        // rather than at the contacts query. The failed connection stays registered until the next
        // logon or destruction.
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !probe.next()) {
            sLog(50, QStringLiteral("TovrinCRM SQLite Logon Failed: ") + probe.lastError().text());
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool cTovrinCRM::fLogonToCRMMySQLDatabase(const QString& host, const QString& port) {
    try {
        // Upper-cased only for the messages; the connection uses host as given.
        const QString where = host.toUpper() + QLatin1Char(':') + port;
        if (AppState().pDebug)
            mCodeBaseExt::sDisplayDebugMessage(QStringLiteral("TovrinCRM Logon: ") + where);

        // Dropped before the checks, so a refused logon leaves no earlier MySQL connection behind.
        sDropConnection(m_mysqlName);
        // Without a host the client library would try a local server unasked.
        if (host.trimmed().isEmpty()) {
            sLog(50, QStringLiteral("TovrinCRM MySQL Logon Failed: No Host"));
            return false;
        }
        const int portNumber = fPortNumber(port);
        if (portNumber < 0) {
            sLog(50, QStringLiteral("TovrinCRM MySQL Logon Failed: Invalid Port ") + port);
            return false;
        }
        m_mysqlName = fNewConnectionName(QStringLiteral("MySQL"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_mysqlName);
        // Not valid when the QMYSQL driver cannot be loaded.
        if (!db.isValid()) {
            sLog(50, QStringLiteral("TovrinCRM MySQL Logon Failed: No MySQL Driver"));
            return false;
        }
        db.setHostName(host);
        db.setPort(portNumber);
        db.setDatabaseName(pDatabaseName);
        db.setUserName(pUserName);
        db.setPassword(pPassword);
        // An unreachable or silent server must not hang the program.
        db.setConnectOptions(QStringLiteral(
            "MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=10;MYSQL_OPT_WRITE_TIMEOUT=10"));
        // Names the user but not the password; sLog would mask the password in any case.
        sLog(90, QStringLiteral("TovrinCRM Logon: ") + where + QStringLiteral(" as ") + pUserName);
        if (!db.open()) {
            sLog(50, QStringLiteral("TovrinCRM MySQL Logon Failed: ") + db.lastError().text());
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}
