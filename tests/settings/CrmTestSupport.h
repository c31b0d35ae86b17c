#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// Contacts for the CRM tests, an SQLite CRM datafile made from them, the CRM settings, and
// the MariaDB server that scripts/services starts for the run.
namespace crmtest {

struct ContactRow {
    qint64 pk;
    QString lastName;
    QString company;
    QString email;
    QString type;
};

// Eight contacts, in the order they are stored (not by name).
const std::vector<ContactRow>& sampleContacts();
// The sample's last names sorted as the contact list shows them.
QStringList sampleNamesInListOrder();

// Creates an SQLite CRM datafile at `path` with the contacts table and these rows.
void makeSQLiteCRM(const QString& path, const std::vector<ContactRow>& rows);

// Saves the CRM settings (the other settings keep their values).
void setCRMSettings(const QString& crmPath, const QString& dbType, const QString& host, const QString& port);

// The explanations of the message boxes shown in the current test, and their captions.
QStringList boxTexts();
QStringList boxCaptions();

// The names of the open database connections that belong to the CRM.
QStringList crmConnectionNames();

// The test server, from the environment (or from <build>/services/services.env).
struct MySqlServer {
    QString host;
    int port = 0;
    QString password;
    QString adminUser;
    QString adminPassword;
};
// The server, or nothing with the reason in `whyNot`.
std::optional<MySqlServer> mysqlServer(QString* whyNot);
// Runs statements as the administrator of the CRM database; false (with the error in
// `error`) when one fails.
bool adminExec(const MySqlServer& server, const QStringList& statements, QString* error = nullptr);
// Empties the server's contacts table and fills it with these rows.
bool fillServerContacts(const MySqlServer& server, const std::vector<ContactRow>& rows);

} // namespace crmtest

// Takes the test server into `server`, or skips the test with the reason (fails it in CI).
#define CRM_REQUIRE_MYSQL(server)                                                                            \
    do {                                                                                                     \
        QString whyNot_;                                                                                     \
        std::optional<crmtest::MySqlServer> found_ = crmtest::mysqlServer(&whyNot_);                         \
        if (!found_) {                                                                                       \
            if (qEnvironmentVariable("CI") == QLatin1String("1"))                                            \
                FAIL() << "MariaDB test server needed in CI: " << whyNot_.toStdString();                     \
            GTEST_SKIP() << "No MariaDB test server (" << whyNot_.toStdString()                              \
                         << "); run scripts/test or scripts/services start <builddir>";                      \
        }                                                                                                    \
        server = *found_;                                                                                    \
    } while (false)
