/*
 * Builds the fixtures of the CRM tests: a fixed set of contacts, an SQLite CRM datafile holding
 * them, the saved CRM preferences, and the MariaDB test server, whose contacts table is refilled
 * over an administrator connection. Each database helper opens a connection under its own name
 * inside a block and removes that name only after the block, once the QSqlDatabase handle is
 * destroyed. Server settings come from the process environment first and the services' env file
 * second. The box helpers read what the test presenter recorded during the current test.
 */
#include "CrmTestSupport.h"

#include "app/mGeneralSettings.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <gtest/gtest.h>

namespace crmtest {

// Built once and shared by every test; keys are out of order and names and companies vary in case,
// and one company holds markup.
const std::vector<ContactRow>& sampleContacts() {
    static const std::vector<ContactRow> rows{
        {1234567, QStringLiteral("zulu"), QStringLiteral("Delta"), QStringLiteral("z@delta.test"),
         QStringLiteral("Supplier")},
        {42, QStringLiteral("Smith"), QStringLiteral("Acme Ltd"), QStringLiteral("js@acme.test"),
         QStringLiteral("Client")},
        {7, QStringLiteral("SMITHSON"), QStringLiteral("Beta"), QStringLiteral("b@beta.test"),
         QStringLiteral("Lead")},
        {1234, QStringLiteral("Able"), QStringLiteral("Gamma 42"), QStringLiteral("able@gamma.test"),
         QStringLiteral("Client")},
        {300, QStringLiteral("Brown"), QStringLiteral("Acme Ltd"), QStringLiteral("brown@acme.test"),
         QStringLiteral("Client")},
        {301, QStringLiteral("Carter"), QStringLiteral("acme ltd"), QStringLiteral("carter@ACME.test"),
         QStringLiteral("Lead")},
        {302, QStringLiteral("Davis"), QStringLiteral("Omega"), QStringLiteral("davis@omega.test"),
         QStringLiteral("Lead")},
        {303, QStringLiteral("evans"), QStringLiteral("<b>Acme</b> Ltd"), QStringLiteral("evans@acme.test"),
         QStringLiteral("Client")},
    };
    return rows;
}

// Case is ignored: "evans" follows "Davis" and "zulu" comes last; it must be kept in step with
// sampleContacts by hand.
QStringList sampleNamesInListOrder() {
    return {QStringLiteral("Able"),     QStringLiteral("Brown"), QStringLiteral("Carter"),
            QStringLiteral("Davis"),    QStringLiteral("evans"), QStringLiteral("Smith"),
            QStringLiteral("SMITHSON"), QStringLiteral("zulu")};
}

void makeSQLiteCRM(const QString& path, const std::vector<ContactRow>& rows) {
    // A name of its own keeps this connection apart from the program's default one; the inner
    // block ends the handle before removeDatabase, as Qt requires.
    const QString name = QStringLiteral("crmtest-make");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(
            QStringLiteral("CREATE TABLE bas_con_main (con_pk INTEGER PRIMARY KEY, con_last_name TEXT, "
                           "con_company_name TEXT, con_email TEXT, con_type TEXT)")));
        // One transaction: a file of thousands of contacts is written at once.
        ASSERT_TRUE(db.transaction());
        for (const ContactRow& row : rows) {
            // Each row binds its five values in the table's column order, so the order of the
            // fields here must match the CREATE TABLE above.
            ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO bas_con_main VALUES (?, ?, ?, ?, ?)")));
            q.addBindValue(row.pk);
            q.addBindValue(row.lastName);
            q.addBindValue(row.company);
            q.addBindValue(row.email);
            q.addBindValue(row.type);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        q.finish();
        ASSERT_TRUE(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Only the four CRM fields are overwritten on a copy of the current preferences, so every other
// preference is saved back unchanged.
void setCRMSettings(const QString& crmPath, const QString& dbType, const QString& host, const QString& port) {
    mGeneralSettings::Preferences prefs = mGeneralSettings::fPrefs();
    prefs.crmPath = crmPath;
    prefs.dbType = dbType;
    prefs.hostName = host;
    prefs.port = port;
    mGeneralSettings::sSavePrefs(prefs);
}

QStringList boxTexts() {
    QStringList texts;
    for (const auto& box : testsupport::presenter().boxes())
        texts << box.text;
    return texts;
}

QStringList boxCaptions() {
    QStringList captions;
    for (const auto& box : testsupport::presenter().boxes())
        captions << box.caption;
    return captions;
}

// Erase-remove keeps just the names that begin with "TovrinCRM", the prefix the CRM reader's
// connections are checked against.
QStringList crmConnectionNames() {
    QStringList names = QSqlDatabase::connectionNames();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) { return !n.startsWith(QLatin1String("TovrinCRM")); }),
                names.end());
    return names;
}

namespace {

// KEY=VALUE lines of the services' environment file (values as the shell would read simple ones).
QString fromEnvFile(const char* key) {
    // KESTOVA_BINARY_DIR is pasted in as a string literal at compile time; a missing file reads as
    // an unset key.
    QFile file(QStringLiteral(KESTOVA_BINARY_DIR "/services/services.env"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The '=' in the prefix stops a key from matching a longer one, e.g. KESTOVA_TEST_MYSQL_PORT
    // never matches a line "KESTOVA_TEST_MYSQL_PORT_X=1"; the first matching line wins and its
    // value is taken without quote removal.
    const QByteArray prefix = QByteArray(key) + '=';
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    }
    return {};
}

// A variable set in the environment wins even when it is empty.
QString setting(const char* key) {
    if (qEnvironmentVariableIsSet(key))
        return qEnvironmentVariable(key);
    return fromEnvFile(key);
}

} // namespace

std::optional<MySqlServer> mysqlServer(QString* whyNot) {
    MySqlServer server;
    server.host = setting("KESTOVA_TEST_MYSQL_HOST");
    // toInt gives 0 for a missing or non-numeric port, which the check below treats as no server.
    server.port = setting("KESTOVA_TEST_MYSQL_PORT").toInt();
    server.password = setting("KESTOVA_TEST_MYSQL_PASSWORD");
    server.adminUser = setting("KESTOVA_TEST_MYSQL_ADMIN_USER");
    server.adminPassword = setting("KESTOVA_TEST_MYSQL_ADMIN_PASSWORD");
    if (server.host.isEmpty() || server.port <= 0 || server.password.isEmpty()) {
        // A reason stored under KESTOVA_TEST_MYSQL_UNAVAILABLE is passed on as it stands; without
        // one the missing port is named.
        const QString reason = setting("KESTOVA_TEST_MYSQL_UNAVAILABLE");
        *whyNot = reason.isEmpty() ? QStringLiteral("KESTOVA_TEST_MYSQL_PORT is not set") : reason;
        return std::nullopt;
    }
    return server;
}

bool adminExec(const MySqlServer& server, const QStringList& statements, QString* error) {
    const QString name = QStringLiteral("crmtest-admin");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(QStringLiteral("TovrinCRM"));
        db.setUserName(server.adminUser);
        db.setPassword(server.adminPassword);
        // Bounds the wait for an unreachable server to ten seconds instead of the driver's
        // default.
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
        if (!db.open()) {
            ok = false;
            if (error)
                *error = db.lastError().text();
        }
        // Statements run in order and stop at the first failure; after a failed open none runs.
        for (int i = 0; ok && i < statements.size(); ++i) {
            QSqlQuery q(db);
            if (!q.exec(statements[i])) {
                ok = false;
                if (error)
                    *error = statements[i] + QStringLiteral(": ") + q.lastError().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool fillServerContacts(const MySqlServer& server, const std::vector<ContactRow>& rows) {
    QStringList statements{QStringLiteral("DELETE FROM bas_con_main")};
    // Backslashes are doubled because MySQL reads them as escapes, and quotes are doubled: O'Brien
    // becomes 'O''Brien', a\b becomes 'a\\b'.
    const auto quoted = [](const QString& text) {
        QString out = text;
        out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + out + QLatin1Char('\'');
    };
    for (const ContactRow& row : rows)
        statements << QStringLiteral("INSERT INTO bas_con_main VALUES (%1, %2, %3, %4, %5)")
                          .arg(QString::number(row.pk), quoted(row.lastName), quoted(row.company),
                               quoted(row.email), quoted(row.type));
    QString error;
    const bool ok = adminExec(server, statements, &error);
    // EXPECT records the failure without ending the test; the returned flag lets the caller stop.
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

} // namespace crmtest
