// Reading the CRM's contacts from the real MariaDB server that scripts/services starts for
// the run. Every test here holds the server's resource lock (see CMakeLists.txt): some
// change the server's state and put it back.
#include "CrmTestSupport.h"

#include "app/KestovaState.h"
#include "app/mGeneralSettings.h"
#include "common/TestSupport.h"
#include "settings/cTovrinCRM.h"
#include "settings/ui/wTovrinCRM.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

const QString kMySQLError = QStringLiteral("Error: Cannot Connect to TovrinCRM [MySQL] ...");

class CrmMySql : public testing::Test {
protected:
    void SetUp() override {
        CRM_REQUIRE_MYSQL(server);
        ASSERT_TRUE(crmtest::fillServerContacts(server, crmtest::sampleContacts()));
        m_hadPassword = qEnvironmentVariableIsSet("KESTOVA_CRM_PASSWORD");
        m_savedPassword = qgetenv("KESTOVA_CRM_PASSWORD");
        qputenv("KESTOVA_CRM_PASSWORD", server.password.toUtf8());
        crmtest::setCRMSettings(QString(), QStringLiteral("MySQL"), server.host,
                                QString::number(server.port));
        testsupport::presenter().clear();
    }
    void TearDown() override {
        if (m_hadPassword)
            qputenv("KESTOVA_CRM_PASSWORD", m_savedPassword);
        else
            qunsetenv("KESTOVA_CRM_PASSWORD");
    }
    static QStringList names(const std::vector<cTovrinCRM::Contact>& contacts) {
        QStringList out;
        for (const cTovrinCRM::Contact& c : contacts)
            out << c.cells[1];
        return out;
    }

    crmtest::MySqlServer server;

private:
    bool m_hadPassword = false;
    QByteArray m_savedPassword;
};

TEST_F(CrmMySql, ListsTheServersContactsWithSixDigitIdsSortedByName) {
    cTovrinCRM crm;
    const auto contacts = crm.fGetAllContacts();
    ASSERT_TRUE(contacts.has_value()) << crmtest::boxTexts().join('|').toStdString();
    EXPECT_EQ(names(*contacts), crmtest::sampleNamesInListOrder());
    const cTovrinCRM::Contact& smith = (*contacts)[5];
    EXPECT_EQ(smith.cells[0], QStringLiteral("000042"));
    EXPECT_EQ(smith.rowTag, QStringLiteral("42"));
    EXPECT_EQ(smith.cells[2], QStringLiteral("Acme Ltd"));
    EXPECT_EQ(smith.cells[3], QStringLiteral("js@acme.test"));
    EXPECT_EQ(smith.cells[4], QStringLiteral("Client"));
    EXPECT_EQ(contacts->back().cells[0], QStringLiteral("1234567"));
    EXPECT_TRUE(crmtest::boxTexts().isEmpty());
    // The connection has a name of its own and the server's timeouts.
    EXPECT_TRUE(crm.dbCRM_MySQL().connectionName().startsWith(QStringLiteral("TovrinCRM")));
    EXPECT_TRUE(crm.dbCRM_MySQL().connectOptions().contains(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10")));
    EXPECT_TRUE(crm.dbCRM_MySQL().connectOptions().contains(QStringLiteral("MYSQL_OPT_READ_TIMEOUT=10")));
}

TEST_F(CrmMySql, ThePortIsTheLeadingNumberOfItsText) {
    crmtest::setCRMSettings(QString(), QStringLiteral("MySQL"), server.host,
                            QString::number(server.port) + QStringLiteral("abc"));
    cTovrinCRM crm;
    const auto contacts = crm.fGetAllContacts();
    ASSERT_TRUE(contacts.has_value());
    EXPECT_EQ(contacts->size(), crmtest::sampleContacts().size());
    EXPECT_EQ(crm.dbCRM_MySQL().port(), server.port);
    EXPECT_EQ(mGeneralSettings::GETpPort(), QString::number(server.port) + QStringLiteral("abc"));
}

TEST_F(CrmMySql, AWrongPasswordShowsTheMySQLError) {
    qputenv("KESTOVA_CRM_PASSWORD", "not-the-password");
    cTovrinCRM crm;
    EXPECT_FALSE(crm.fGetAllContacts().has_value());
    EXPECT_EQ(crmtest::boxTexts(), QStringList{kMySQLError});
}

TEST_F(CrmMySql, AMissingTableShowsTheMySQLError) {
    QString error;
    ASSERT_TRUE(crmtest::adminExec(server, {QStringLiteral("RENAME TABLE bas_con_main TO bas_con_main_away")},
                                   &error))
        << error.toStdString();
    // The table comes back however the test ends.
    struct Restore {
        const crmtest::MySqlServer& server;
        ~Restore() {
            crmtest::adminExec(server, {QStringLiteral("RENAME TABLE bas_con_main_away TO bas_con_main")});
        }
    } restore{server};
    cTovrinCRM crm;
    EXPECT_FALSE(crm.fGetAllContacts().has_value());
    EXPECT_EQ(crmtest::boxTexts(), QStringList{kMySQLError});
}

TEST_F(CrmMySql, TheLogonsDebugBoxAndLogLinesNeverHoldThePassword) {
    AppState().pDebug = true;
    AppState().SETpSystemLoggingLevel(QStringLiteral("99"));
    const QString where = server.host.toUpper() + QLatin1Char(':') + QString::number(server.port);
    {
        cTovrinCRM crm;
        ASSERT_TRUE(crm.fGetAllContacts().has_value());
    }
    EXPECT_EQ(crmtest::boxTexts(), QStringList{QStringLiteral("TovrinCRM Logon: ") + where});
    EXPECT_EQ(crmtest::boxCaptions(), QStringList{QStringLiteral("DEBUG / TEST:")});
    ASSERT_FALSE(testsupport::systemLog().isEmpty());
    EXPECT_TRUE(testsupport::systemLog().first().contains(QStringLiteral("TovrinCRM Logon: ") + where));

    // A refused logon with the default password: its reason is logged, the password is not.
    qunsetenv("KESTOVA_CRM_PASSWORD");
    testsupport::presenter().clear();
    {
        cTovrinCRM crm;
        EXPECT_FALSE(crm.fGetAllContacts().has_value());
    }
    EXPECT_EQ(crmtest::boxTexts(), (QStringList{QStringLiteral("TovrinCRM Logon: ") + where, kMySQLError}));
    EXPECT_TRUE(testsupport::systemLog().join('\n').contains(QStringLiteral("Access denied")));
    for (const QString& secret : {server.password, cTovrinCRM::GETpCRMPassword()}) {
        for (const QString& line : testsupport::systemLog())
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        for (const auto& box : testsupport::presenter().boxes())
            EXPECT_FALSE(box.text.contains(secret) || box.caption.contains(secret));
    }
}

TEST_F(CrmMySql, TheWindowListsTheServersContactsAndDropsItsConnectionOnClosing) {
    wTovrinCRM* window = wTovrinCRM::instance();
    QApplication::processEvents();
    EXPECT_EQ(window->lstContacts()->ListCount(), static_cast<int>(crmtest::sampleContacts().size()));
    EXPECT_EQ(window->lstContacts()->Cell(0, 1), QStringLiteral("Able"));
    EXPECT_EQ(window->lstContacts()->Cell(0, 0), QStringLiteral("001234"));
    EXPECT_EQ(window->lstContacts()->RowTag(0), QStringLiteral("1234"));
    EXPECT_EQ(crmtest::crmConnectionNames().size(), 1);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wTovrinCRM::exists());
    EXPECT_TRUE(crmtest::crmConnectionNames().isEmpty());
}

} // namespace
