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
#include <QCursor>
#include <QScopeGuard>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The box text every MySQL failure below must show.
const QString kMySQLError = QStringLiteral("Error: Cannot Connect to TovrinCRM [MySQL] ...");

// A proxy on loopback between the program and the test server that stalls in the middle of
// the contacts' answer: it forwards both ways until the program sends the contacts select,
// then lets through the answer's column count and five column descriptions (and the end
// marker after them, where the server sends one) and holds back every row, keeping the
// connection open: a server that stops answering while it answers.
class StallingProxy {
public:
    // Binds a loopback socket to port 0 and reads back the port the system chose. On any failure
    // the constructor returns with m_port 0 and no thread; the test checks for this with port() >
    // 0.
    explicit StallingProxy(const crmtest::MySqlServer& server) : m_server(server) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listen, 4) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe(m_stop) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    // A byte written to the stop pipe wakes the thread's poll, and the thread is then joined. The
    // write's result is ignored, and the sockets are closed only after the join.
    ~StallingProxy() {
        if (m_thread.joinable()) {
            const char stop = 'x';
            (void)!::write(m_stop[1], &stop, 1);
            m_thread.join();
        }
        for (int fd : {m_listen, m_stop[0], m_stop[1]})
            if (fd >= 0)
                ::close(fd);
    }
    StallingProxy(const StallingProxy&) = delete;
    StallingProxy& operator=(const StallingProxy&) = delete;

    int port() const { return m_port; }
    bool stalled() const { return m_stalled; }
    // The shape of the application's override cursor when the rows were held back (the
    // program is then waiting for them); -1 for none.
    int cursorWhileStalled() const { return m_cursor; }

private:
    // Takes the whole MySQL packet (3-byte length, sequence byte, payload) at the front of
    // `buffer`, when it has arrived.
    static bool takePacket(QByteArray& buffer, QByteArray* packet) {
        // The 3-byte length is little-endian and excludes the 4-byte header. Bytes 05 00 00 07
        // followed by five payload bytes give a 9-byte packet; anything past it stays in the
        // buffer.
        if (buffer.size() < 4)
            return false;
        const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
        const qsizetype length = qsizetype(b[0]) | qsizetype(b[1]) << 8 | qsizetype(b[2]) << 16;
        if (buffer.size() < 4 + length)
            return false;
        *packet = buffer.left(4 + length);
        buffer.remove(0, 4 + length);
        return true;
    }
    // Loops because send may take only part of the buffer. MSG_NOSIGNAL makes a closed peer return
    // an error instead of raising SIGPIPE. Any error, or zero bytes sent, returns false.
    static bool sendAll(int fd, const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    // inet_pton reads only numeric IPv4 text, so the server's host must be an address and not a
    // name. Returns -1 when the socket, the address or the connect fails.
    int connectUpstream() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(m_server.port));
        if (fd < 0 || ::inet_pton(AF_INET, m_server.host.toLatin1().constData(), &address.sin_addr) != 1 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        return fd;
    }
    // m_cursor is stored before m_stalled is set. Both are atomic, so once stalled() reads true,
    // cursorWhileStalled() already holds the shape.
    void stall() {
        // The program's GUI thread is blocked reading the rows while this runs.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        m_cursor = cursor ? int(cursor->shape()) : -1;
        m_stalled = true;
    }

    // Serves a single client. A stop request before any connection ends the thread at once.
    void run() {
        pollfd waiting[2] = {{m_listen, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(waiting, 2, -1) <= 0 || waiting[1].revents)
            return;
        const int client = ::accept(m_listen, nullptr, nullptr);
        // The upstream connection opens only once the program has connected, so the server's
        // greeting and the logon both pass through the proxy.
        const int upstream = connectUpstream();
        QByteArray fromClient, fromServer, packet;
        bool queried = false;
        int answerPackets = 0;
        char chunk[16384];
        // If either connection failed, the loop is skipped and the thread just closes what it
        // opened.
        while (client >= 0 && upstream >= 0) {
            pollfd fds[3] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(fds, 3, -1) <= 0 || fds[2].revents)
                break;
            if (fds[0].revents) {
                const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
                if (n <= 0 || !sendAll(upstream, QByteArray(chunk, n)))
                    break; // the program gave up and closed its end
                // Client bytes are forwarded at once. They are parsed into packets only to spot
                // the contacts query.
                fromClient.append(chunk, n);
                // A command packet whose first byte is 3 is a query.
                while (takePacket(fromClient, &packet))
                    if (packet.size() > 4 && packet[4] == 3 && packet.contains("bas_con_main"))
                        queried = true;
            }
            if (fds[1].revents) {
                const ssize_t n = ::recv(upstream, chunk, sizeof chunk, 0);
                if (n <= 0)
                    break;
                // Before the query, server bytes pass through unparsed as they come. After it,
                // they are parsed packet by packet.
                if (!queried) {
                    if (!sendAll(client, QByteArray(chunk, n)))
                        break;
                    continue;
                }
                fromServer.append(chunk, n);
                // After the stall, remaining packets stay in fromServer and later server bytes
                // pile up there. Nothing more reaches the program, while both connections stay
                // open.
                while (!m_stalled && takePacket(fromServer, &packet)) {
                    // Packets 0 to 5: the column count and the descriptions; packet 6 is the
                    // descriptions' end marker (0xFE, under 9 bytes) or already the first row.
                    const bool header = answerPackets < 6;
                    const bool endMarker = answerPackets == 6 && packet.size() < 4 + 9 &&
                                           static_cast<unsigned char>(packet[4]) == 0xFE;
                    // The first packet that is neither header nor end marker is a row. It is held
                    // back, and it triggers the stall.
                    if ((header || endMarker) && !sendAll(client, packet))
                        break;
                    if (!header)
                        stall();
                    ++answerPackets;
                }
            }
        }
        for (int fd : {client, upstream})
            if (fd >= 0)
                ::close(fd);
    }

    // Held by value, so the proxy keeps its own copy of the server's host and port.
    const crmtest::MySqlServer m_server;
    int m_listen = -1;
    int m_stop[2] = {-1, -1};
    int m_port = 0;
    // Atomic because the proxy thread writes these while the test thread reads them.
    std::atomic<bool> m_stalled{false};
    std::atomic<int> m_cursor{-1};
    std::thread m_thread;
};

class CrmMySql : public testing::Test {
protected:
    // Fills the server with the sample contacts and sets the password variable to the server's
    // password. The settings point at the server over MySQL with an empty CRM path. The previous
    // variable is saved so TearDown can restore it.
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

// The MySQL road must give the same order, padding and row tags as the SQLite road for the same
// sample.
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

// A port text with trailing letters still connects on its leading number. The setting keeps the
// text as it was typed.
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
    // Renames the table away instead of dropping it, so the sample data survives for the tests
    // after this one.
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
    // Turns on debug boxes and raises the system logging level, so the logon both shows a box and
    // writes a log line.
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
    // Neither the server's password nor the default appears in any log line, box text or box
    // caption.
    for (const QString& secret : {server.password, cTovrinCRM::GETpCRMPassword()}) {
        for (const QString& line : testsupport::systemLog())
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        for (const auto& box : testsupport::presenter().boxes())
            EXPECT_FALSE(box.text.contains(secret) || box.caption.contains(secret));
    }
}

TEST_F(CrmMySql, AServerThatStopsAnsweringDuringTheReadIsAFailedReadUnderTheWaitCursor) {
    // The CRM settings point at the proxy's port, so the program's reads pass through it.
    StallingProxy proxy(server);
    ASSERT_GT(proxy.port(), 0);
    crmtest::setCRMSettings(QString(), QStringLiteral("MySQL"), server.host, QString::number(proxy.port()));
    bool waitCursorAtWarning = true;
    // Records whether an override cursor is still set at the moment the error box is shown.
    testsupport::presenter().onShow = [&](const platform::MessageBoxSpec&) {
        waitCursorAtWarning = QGuiApplication::overrideCursor() != nullptr;
    };
    const auto forget = qScopeGuard([] { testsupport::presenter().onShow = nullptr; });

    // The read time-out (10 s) ends the wait for the rows.
    wTovrinCRM* window = wTovrinCRM::instance();
    // The checks below expect the listing, its stall and the failed read to be finished once this
    // returns.
    QApplication::processEvents();
    EXPECT_TRUE(proxy.stalled());
    EXPECT_EQ(proxy.cursorWhileStalled(), int(Qt::WaitCursor));
    EXPECT_EQ(crmtest::boxTexts(), QStringList{kMySQLError});
    EXPECT_FALSE(waitCursorAtWarning);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A failed read leaves the contact list empty.
    EXPECT_EQ(window->lstContacts()->ListCount(), 0);
    // Closing and then delivering deferred deletes destroys the window before the next test runs.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CrmMySql, TheWindowListsTheServersContactsAndDropsItsConnectionOnClosing) {
    wTovrinCRM* window = wTovrinCRM::instance();
    QApplication::processEvents();
    // The window shows every sample contact. Row 0 is the first name in list order, with its
    // padded id and unpadded tag.
    EXPECT_EQ(window->lstContacts()->ListCount(), static_cast<int>(crmtest::sampleContacts().size()));
    EXPECT_EQ(window->lstContacts()->Cell(0, 1), QStringLiteral("Able"));
    EXPECT_EQ(window->lstContacts()->Cell(0, 0), QStringLiteral("001234"));
    EXPECT_EQ(window->lstContacts()->RowTag(0), QStringLiteral("1234"));
    // An open window holds exactly one CRM connection. After closing and deletion there is none
    // left.
    EXPECT_EQ(crmtest::crmConnectionNames().size(), 1);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wTovrinCRM::exists());
    EXPECT_TRUE(crmtest::crmConnectionNames().isEmpty());
}

} // namespace
