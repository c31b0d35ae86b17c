#pragma once

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The program's view of the Tovrin CRM database: an SQLite datafile named by the
// preferences, or the database "TovrinCRM" on a MySQL server. It is only ever read, by one
// query on its contacts table. Each logon makes a connection of its own (with a name of its
// own), which replaces the one made before; the connections are removed with the object.
class cTovrinCRM {
public:
    // One contact as the contact lists show it: cell 0 the key in six-digit form, cells 1 to
    // 4 last name, company, e-mail address and type; the row tag is the key as read.
    struct Contact {
        std::array<QString, 5> cells;
        QString rowTag;
    };

    cTovrinCRM();
    ~cTovrinCRM();
    cTovrinCRM(const cTovrinCRM&) = delete;
    cTovrinCRM& operator=(const cTovrinCRM&) = delete;

    // What a reading of the contacts gave: the contacts, or nothing and the warning that
    // says why.
    struct ContactsRead {
        std::optional<std::vector<Contact>> contacts;
        QString warning;
    };

    // Reads the settings, logs on to the CRM database they name and reads every contact,
    // sorted by last name (letter case ignored; equal names keep the database's order).
    // Shows the warning of the failure and gives nothing when the CRM is not set up or
    // cannot be read.
    std::optional<std::vector<Contact>> fGetAllContacts();
    // The same without showing the warning: the caller shows it (after whatever it did
    // while the server was waited on).
    ContactsRead fReadAllContacts();

    // Opens the SQLite datafile at the URL path `path`, read-only; true when it is an SQLite
    // database. A missing file is never created.
    bool fLogonToCRMSQLiteDatabase(const QString& path);
    // Connects to the MySQL server at `host` and the leading number of `port`, database and
    // user "TovrinCRM". An empty host, or a port number beyond 65535, is a failed logon.
    bool fLogonToCRMMySQLDatabase(const QString& host, const QString& port);

    // The current connections (invalid before the first logon of their kind).
    QSqlDatabase dbCRM_SQLite() const;
    QSqlDatabase dbCRM_MySQL() const;

    // The password of the CRM server: the environment's KESTOVA_CRM_PASSWORD when it is set,
    // else the program's default. It is never stored, logged or shown.
    static QString GETpCRMPassword();
    // The port number of a port text: its leading number taken as a whole number, 0 when it
    // has none; -1 when it lies outside 0 to 65535.
    static int fPortNumber(const QString& port);
    // A contact or item key read as text: a decimal whole number that fits 32 bits; 0 (no
    // key) for any other text, a number too large included.
    static int32_t fKeyFromText(const QString& text);
    // The one statement run on the CRM database.
    static QString fContactsQuery();

private:
    // Reads the contacts on an open connection; nothing when the query fails or its answer
    // is not the whole five-column select.
    std::optional<std::vector<Contact>> fReadContacts(const QString& connectionName);
    // Writes a line to the system log, without the password in it.
    void sLog(int32_t level, const QString& message) const;
    static void sDropConnection(QString& connectionName);

    const QString pDatabaseName = QStringLiteral("TovrinCRM");
    const QString pUserName = QStringLiteral("TovrinCRM");
    const QString pPassword;
    QString m_sqliteName;
    QString m_mysqlName;
};
