/*
 * Exercises the update checker end to end against a loopback HTTP server. The pure helpers (tag
 * parsing, version order, megabyte text, address rules) are called directly. The fixture tests
 * route a page and an archive on the server, run a check, then read what the recorded presenter
 * and file dialogs saw and what landed in the temp folder. Answers to message boxes and the save
 * dialog are queued before each check, because the check takes them as it shows each dialog. The
 * fixture pins the program's own version at 1.2.0, and its teardown cancels any download window so
 * the next test starts without one.
 */
#include "LoopbackHttpServer.h"
#include "ProgramVersion.h"
#include "app/cAutoUpdate.h"
#include "app/mCodeBaseGlv.h"
#include "app/mProgramInfo.h"
#include "app/ui/wAutoUpdate.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Response = LoopbackHttpServer::Response;
// Path the checker fetches for kKey under the "autoupdate/" base. DialogForEachPublishedVersion
// checks that the last request equals it, so the page name is the key followed by ".html".
const QByteArray kPagePath = "/autoupdate/Kestova_osx.html";
// Key passed to sRunCheck; it also names the proposed zip file and, in upper case, appears in the
// "Version Download for ..." captions.
const QString kKey = QStringLiteral("Kestova_osx");

// Builds an update page holding the four tags the checker reads (name, version, url and
// description), each on its own line. The default archive address is https but is never fetched,
// so tests that cancel the offer need only pass a version.
QByteArray page(const QString& version, const QString& url = QStringLiteral("https://example.invalid/a.zip"),
                const QString& name = QStringLiteral("Kestova 9"),
                const QString& description = QStringLiteral("Fixes.")) {
    return (QStringLiteral("<html><body>\n<name>") + name + QStringLiteral("</name>\n<version>") + version +
            QStringLiteral("</version>\n<url>") + url + QStringLiteral("</url>\n<description>") +
            description + QStringLiteral("</description>\n</body></html>"))
        .toUtf8();
}

// Wraps a body into a complete response with the given status; a 404 still carries its body, which
// lets a test show that a body behind an error status is ignored.
Response whole(const QByteArray& body, int status = 200) {
    Response r;
    r.status = status;
    r.body = body;
    return r;
}

// Fills the archive with a deterministic pattern rather than leaving it uninitialised, so the
// saved file can be compared byte for byte with what the server sent and a lost or reordered chunk
// shows up.
QByteArray archiveBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// A 1 MiB archive of which only the first 64 KiB ever arrive.
Response slowArchive() {
    // Stall mode sends only sendBytes of the body and then keeps the connection open, so the
    // download stays in progress until a test cancels it; 65536 of 1048576 bytes is what the
    // progress text shows as "0.06 MB of 1 MB".
    Response stall;
    stall.body = archiveBytes(1048576);
    stall.mode = Response::Mode::Stall;
    stall.sendBytes = 65536;
    return stall;
}

// Returns an empty array when the file cannot be opened, so a missing target reads the same as an
// empty one; tests that must tell them apart also call QFile::exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture for tests that run a whole check. Each test owns one loopback server but shares the
// process-wide presenter, file-dialog recorder and download window, which SetUp and TearDown put
// into a known state.
class UpdateCheck : public testing::Test {
protected:
    // Pins the own version at 1.2.0 so published versions such as 1.2.1 or 1.1.9 fall on a known
    // side.
    void SetUp() override { mProgramInfo::SETpVersionNumbers(1, 2, 0); }
    void TearDown() override {
        // A window left open by a test still holds its checker; Cancel stops any download and
        // closes it, and the deferred deletes flushed next destroy both before the next test asks
        // wAutoUpdate::exists().
        if (wAutoUpdate::exists())
            wAutoUpdate::instance()->btnCancel_Action();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Restores the built version numbers so tests outside this fixture see the real version.
        mProgramInfo::SETpVersionNumbers(KESTOVA_VERSION_MAJOR, KESTOVA_VERSION_MINOR, KESTOVA_VERSION_PATCH);
    }

    // Runs the check the way the program does, against the loopback server.
    void check(bool showAll, int pageTimeoutMs = cAutoUpdate::kPageTimeoutMs) {
        // Points the checker at the loopback server instead of updateServerBase(), so the page
        // request lands on the routes the test set up.
        auto checker = std::make_unique<cAutoUpdate>(server.url(QStringLiteral("autoupdate/")));
        checker->SETpPageTimeoutMs(pageTimeoutMs);
        // sFollow gets the raw pointer while this function still holds it, before the move below
        // hands the checker to sRunCheck.
        wAutoUpdate::sFollow(checker.get());
        // Tests read the dialogs right after check returns, and the time-limit test times this
        // call, so the page fetch and its dialogs finish inside sRunCheck; a download that follows
        // goes on in the event loop, which tests wait on with qWaitFor.
        cAutoUpdate::sRunCheck(std::move(checker), nullptr, kKey, showAll);
    }

    // Serves a newer version whose archive lies at `archivePath` on the server.
    void offerArchive(const QString& archivePath) {
        // 1.3.0 is newer than the pinned 1.2.0, so the check always offers the download; the
        // archive address is on the same loopback server.
        server.route(kPagePath, whole(page(QStringLiteral("1.3.0"), server.url(archivePath).toString())));
    }

    // Offers the archive at `archivePath`, answers "Download Now" and the save dialog with
    // `target`, and returns the download window (null when none opened).
    wAutoUpdate* startDownload(const QString& archivePath, const QString& target) {
        // Answers are queued before check because the offer and then the save dialog take them, in
        // that order, during the call.
        offerArchive(archivePath);
        testsupport::presenter().answerNext("Download Now");
        testsupport::fileDialogs().answerNext(target);
        check(true);
        // Null when the check finished without opening a download window.
        return wAutoUpdate::exists() ? wAutoUpdate::instance() : nullptr;
    }

    // Routing a path again replaces its response, which the looping tests rely on to serve a
    // different page for each case; requests() lists the paths asked for, in order.
    LoopbackHttpServer server;
};

} // namespace

// The expected values show the rules. Tag names match without regard to case, and the value runs
// from the end of the first opening tag to the first closing tag after it. Whitespace and line
// breaks inside are kept, and a missing or misplaced tag gives an empty string.
TEST(UpdateParseKey, ValueBetweenFirstOpeningAndFirstClosingTag) {
    struct Case {
        const char* source;
        const char* expected;
    };
    // In "<version>1<version>2</version>" the second opening tag is plain text, since only the
    // first closing tag ends the value; "<versions>" does not match because the name must be
    // followed directly by the bracket.
    const Case cases[] = {
        {"<version>1.2.3</version>", "1.2.3"},
        {"junk <VERSION>2.0</Version> more", "2.0"},
        {"<version>a</version><version>b</version>", "a"},
        {"<version> 1.0\nbeta </version>", " 1.0\nbeta "},
        {"<version></version>", ""},
        {"no tags at all", ""},
        {"<version>1.0 without end", ""},
        {"1.0</version> without start", ""},
        {"</version>x<version>y", ""},
        {"<version>1<version>2</version>", "1<version>2"},
        {"<versions>1.0</versions>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(cAutoUpdate::fParseKey(QStringLiteral("version"), QString::fromUtf8(c.source)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(UpdateVersionOrder, TextOrderIgnoringCaseNotNumbers) {
    struct Case {
        const char* published;
        const char* own;
        bool newer;
    };
    const Case cases[] = {
        {"1.10.0", "1.9.0", false}, {"2.0", "1.9.9", true},     {"1.2.1", "1.2.0", true},
        {"1.2.0", "1.2.0", false},  {"1.1.9", "1.2.0", false},  {"1.2.0B", "1.2.0b", false},
        {"1.2.0c", "1.2.0B", true}, {"1.2.0.1", "1.2.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.published) + " against " + c.own);
        EXPECT_EQ(cAutoUpdate::fIsNewerVersion(QString::fromUtf8(c.published), QString::fromUtf8(c.own)),
                  c.newer);
    }
}

TEST(UpdateProgress, MegabytesToTwoPlacesWithoutTrailingZeros) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"},          {1572864, "1.5"}, {1048576, "1"},
        {65536, "0.06"},   {5242, "0"},      {5243, "0.01"},
        {2359296, "2.25"}, {10485760, "10"}, {1048576LL * 4096 + 1, "4096"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(cAutoUpdate::fMegabytes(bytes), QString::fromUtf8(text));
    }
}

// Without the allowance only https is accepted, whatever the case of the scheme. With it, plain
// http is also accepted when the host is a numeric loopback address (any 127.x.x.x or [::1]), but
// not the name localhost nor other private addresses. Other schemes, relative addresses and the
// empty address are refused either way.
TEST(UpdateAddresses, HttpsOnlyAndPlainHttpOnlyToLoopbackWhenAllowed) {
    struct Case {
        const char* url;
        bool allowed;         // without the loopback allowance
        bool allowedLoopback; // with it
    };
    const Case cases[] = {
        {"https://www.kestova.app/autoupdate/x.zip", true, true},
        {"HTTPS://127.0.0.1:8443/x.zip", true, true},
        {"http://www.kestova.app/x.zip", false, false},
        {"http://127.0.0.1:8080/x.zip", false, true},
        {"http://127.8.0.1/x.zip", false, true},
        {"http://[::1]:8080/x.zip", false, true},
        {"http://localhost/x.zip", false, false},
        {"http://10.0.0.1/x.zip", false, false},
        {"ftp://127.0.0.1/x.zip", false, false},
        {"file:///tmp/x.zip", false, false},
        {"/relative/x.zip", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // StrictMode parsing leaves invalid text as an invalid QUrl instead of repairing it.
        const QUrl url(QString::fromUtf8(c.url), QUrl::StrictMode);
        EXPECT_EQ(cAutoUpdate::fIsAcceptableAddress(url, false), c.allowed);
        EXPECT_EQ(cAutoUpdate::fIsAcceptableAddress(url, true), c.allowedLoopback);
    }
    EXPECT_EQ(cAutoUpdate::updateServerBase().scheme(), QStringLiteral("https"));
    EXPECT_TRUE(cAutoUpdate::updateServerBase().path().endsWith(QStringLiteral("/autoupdate/")));
}

// Each published version is checked from the menu (showAll true) and at start-up. Against the
// pinned 1.2.0, anything not newer, including "1.10.0" by text order, gives a Close-only "latest
// version" box from the menu and nothing at start-up. A newer version gives the offer either way.
TEST_F(UpdateCheck, DialogForEachPublishedVersion) {
    struct Case {
        const char* published;
        bool showAll;
        const char* caption; // empty: no dialog
        const char* explanation;
    };
    const Case cases[] = {
        {"1.2.0", true, "Version Download for KESTOVA_OSX\nYou Currently Have the Latest Version ...",
         "Please Try Again at a Later Date ..."},
        {"1.2.0", false, "", ""},
        {"1.1.9", true, "Version Download for KESTOVA_OSX\nYou Currently Have the Latest Version ...",
         "Please Try Again at a Later Date ..."},
        {"1.10.0", true, "Version Download for KESTOVA_OSX\nYou Currently Have the Latest Version ...",
         "Please Try Again at a Later Date ..."},
        {"1.1.9", false, "", ""},
        {"1.2.1", true, "Version Available:  1.2.1", "Kestova 9\nVersion: 1.2.1\n\nFixes."},
        {"1.2.1", false, "Version Available:  1.2.1", "Kestova 9\nVersion: 1.2.1\n\nFixes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.published) + (c.showAll ? " from the menu" : " at start-up"));
        auto& rec = testsupport::presenter();
        rec.clear();
        server.route(kPagePath, whole(page(QString::fromUtf8(c.published))));
        // Button index 1 is Cancel in the offer, so the check ends without a save dialog.
        rec.answerNext(1); // "Cancel" in the offer
        check(c.showAll);

        // The page is fetched in every case, even at start-up when nothing is shown.
        EXPECT_EQ(server.requests().last(), kPagePath);
        const auto boxes = rec.boxes();
        // An empty caption marks the cases where no box at all may appear.
        if (*c.caption == '\0') {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.explanation));
        EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Stop);
        // Offers are told apart by their caption, and only they carry the Download Now and Cancel
        // pair.
        const bool offer = QString::fromUtf8(c.caption).startsWith(QStringLiteral("Version Available"));
        EXPECT_EQ(boxes[0].buttons,
                  offer ? QStringList({QStringLiteral("Download Now"), QStringLiteral("Cancel")})
                        : QStringList({QStringLiteral("Close")}));
        EXPECT_TRUE(testsupport::fileDialogs().requests().empty()) << "cancelled offer: no save dialog";
        // Cancelling the offer must also leave no download window behind.
        EXPECT_FALSE(wAutoUpdate::exists());
    }
}

// Every way the page can fail to yield a version gives the "Currently Unavailable" box from the
// menu and silence at start-up: no tags, a tag never closed, an empty body, an error status even
// with a valid version in the body, or a redirect to a file address.
TEST_F(UpdateCheck, UnavailableWhenThePageHoldsNoVersion) {
    Response redirectAway;
    redirectAway.status = 302;
    // The redirect points off the server to a file address; the expected result is the same as for
    // a page with no version.
    redirectAway.location = "file:///etc/hostname";
    const std::pair<const char*, Response> cases[] = {
        {"a page without tags", whole("<html>nothing to see</html>")},
        {"a malformed tag", whole("<version>1.3.0<version>")},
        {"an empty page", whole("")},
        {"a page that is not there", whole("<version>9.0</version>", 404)},
        {"a redirect to a file", redirectAway},
    };
    for (const auto& [what, response] : cases) {
        SCOPED_TRACE(what);
        for (const bool showAll : {true, false}) {
            auto& rec = testsupport::presenter();
            rec.clear();
            server.route(kPagePath, response);
            check(showAll);
            const auto boxes = rec.boxes();
            if (!showAll) {
                EXPECT_TRUE(boxes.empty());
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption,
                      QStringLiteral("Version Download for KESTOVA_OSX\nCurrently Unavailable ..."));
            EXPECT_EQ(boxes[0].text, QStringLiteral("Please Try Again Later ..."));
            EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Stop);
            EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("Close")});
        }
    }
}

// Runs without the fixture, against a server whose self-signed certificate no trust store vouches
// for.
TEST(UpdateCheckHttps, ServerWhoseCertificateIsNotTrustedIsNotBelieved) {
    const auto identity = LoopbackHttpServer::selfSignedIdentity();
    ASSERT_FALSE(identity.certificate.isNull());
    ASSERT_FALSE(identity.key.isNull());
    LoopbackHttpServer server(identity);
    server.route(kPagePath, whole(page(QStringLiteral("99.0"))));
    ASSERT_EQ(server.base().scheme(), QStringLiteral("https"));

    // The server works: a client that accepts any certificate gets the page.
    QNetworkAccessManager lenient;
    std::unique_ptr<QNetworkReply> reply(
        lenient.get(QNetworkRequest(server.url(QStringLiteral("autoupdate/Kestova_osx.html")))));
    // Ignoring the errors from inside the sslErrors handler lets this client finish the handshake;
    // the reply is the receiver, so the connection ends with it.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(),
                     [&reply] { reply->ignoreSslErrors(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
    ASSERT_TRUE(reply->readAll().contains("<version>99.0</version>"));
    // One request proves the server answers over TLS, so the check below can fail on trust alone.
    ASSERT_EQ(server.requests().size(), 1);

    // The checker keeps Qt's certificate checks: a certificate nobody vouches for gets no hearing.
    cAutoUpdate::sRunCheck(std::make_unique<cAutoUpdate>(server.url(QStringLiteral("autoupdate/"))), nullptr,
                           kKey, true);
    const auto boxes = testsupport::presenter().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption,
              QStringLiteral("Version Download for KESTOVA_OSX\nCurrently Unavailable ..."));
    // Still one request: the checker's handshake failed before any HTTP request reached the
    // server.
    EXPECT_EQ(server.requests().size(), 1) << "no request went over the untrusted connection";
}

// A redirect to another path on the same server is followed, and the page found there drives the
// offer, here 1.2.5 against the pinned 1.2.0.
TEST_F(UpdateCheck, FollowsARedirectOnTheSameServer) {
    Response redirect;
    redirect.status = 302;
    redirect.location = server.url(QStringLiteral("autoupdate/moved.html")).toEncoded();
    server.route(kPagePath, redirect);
    server.route("/autoupdate/moved.html", whole(page(QStringLiteral("1.2.5"))));
    testsupport::presenter().answerNext(1);
    check(true);
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(testsupport::presenter().boxes()[0].caption, QStringLiteral("Version Available:  1.2.5"));
}

TEST_F(UpdateCheck, ServerThatNeverAnswersGivesUnavailableAfterThePageTimeLimit) {
    // A default-built checker waits 5000 ms; check lowers that to 400 ms so the test runs quickly.
    EXPECT_EQ(cAutoUpdate().GETpPageTimeoutMs(), 5000) << "the program waits five seconds for the page";
    Response silent;
    // Silent mode accepts the request and never answers, so only the page time limit ends the
    // wait.
    silent.mode = Response::Mode::Silent;
    server.route(kPagePath, silent);
    QElapsedTimer clock;
    clock.start();
    check(true, 400);
    const qint64 waited = clock.elapsed();
    // 360 rather than 400 leaves room for timer slack; the upper bound catches a check that hangs.
    EXPECT_GE(waited, 360);
    EXPECT_LT(waited, 10000);
    ASSERT_EQ(testsupport::presenter().boxes().size(), 1u);
    EXPECT_EQ(testsupport::presenter().boxes()[0].caption,
              QStringLiteral("Version Download for KESTOVA_OSX\nCurrently Unavailable ..."));
}

// The offer text is the name exactly as written, then "Version: " and the version, a blank line
// and the description. Blanks around the name and line breaks in the description survive, and an
// empty description still leaves the two line breaks.
TEST_F(UpdateCheck, OfferKeepsBlanksAndLineBreaksAndEndsInTwoBreaksWithoutDescription) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "  Big One \nVersion: 2.0\n\n"},
        {"line one\n  line two ", "  Big One \nVersion: 2.0\n\nline one\n  line two "},
    };
    for (const auto& [description, explanation] : cases) {
        auto& rec = testsupport::presenter();
        rec.clear();
        server.route(kPagePath,
                     whole(page(QStringLiteral("2.0"), QStringLiteral("https://example.invalid/a.zip"),
                                QStringLiteral("  Big One "), QString::fromUtf8(description))));
        // Answers by button text rather than index; check(false) still shows the offer because 2.0
        // is newer.
        rec.answerNext("Cancel");
        check(false);
        ASSERT_EQ(rec.boxes().size(), 1u);
        EXPECT_EQ(rec.boxes()[0].caption, QStringLiteral("Version Available:  2.0"));
        EXPECT_EQ(rec.boxes()[0].text, QString::fromUtf8(explanation));
        // Download Now, index 0, is the default button and Cancel, index 1, the cancel button.
        EXPECT_EQ(rec.boxes()[0].defaultButton, 0);
        EXPECT_EQ(rec.boxes()[0].cancelButton, 1);
    }
}

// No answer is queued for the save dialog, and the test expects that to end the check like Cancel.
// The dialog proposes the key plus ".zip" on the Desktop with no filter, and the archive is never
// requested.
TEST_F(UpdateCheck, SaveDialogOnDesktopProposesKeyZipAndCancelEndsTheCheck) {
    offerArchive(QStringLiteral("files/new.zip"));
    testsupport::presenter().answerNext("Download Now");
    check(true);
    const auto& requests = testsupport::fileDialogs().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, QStringLiteral("save"));
    EXPECT_EQ(requests[0].title, QStringLiteral("Select the Save Location"));
    EXPECT_EQ(requests[0].path, testsupport::homeDir() + QStringLiteral("/Desktop/Kestova_osx.zip"));
    EXPECT_TRUE(requests[0].filter.isEmpty());
    EXPECT_FALSE(wAutoUpdate::exists());
    EXPECT_FALSE(server.requests().contains("/files/new.zip"));
}

// The 1572864-byte (1.5 MB) archive downloads into the file name exactly as chosen, even with a
// space and another extension. The window closes on its own, no other file is left in the temp
// folder, and the only box is the offer.
TEST_F(UpdateCheck, DownloadCompletesIntoTheChosenFileAndClosesTheWindow) {
    const QByteArray archive = archiveBytes(1572864);
    server.route("/files/new.zip", whole(archive));
    const QString target = testsupport::tempDir() + QStringLiteral("/Chosen Name.bin");
    wAutoUpdate* window = startDownload(QStringLiteral("files/new.zip"), target);
    ASSERT_NE(window, nullptr);
    // The bold title label shows the name tag from the page.
    EXPECT_EQ(window->stTitle()->text(), QStringLiteral("Kestova 9"));
    // While the download runs the window holds the checker, which its Cancel would stop.
    EXPECT_NE(window->Updater(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return !wAutoUpdate::exists(); }, 10000));
    EXPECT_EQ(readFile(target), archive);
    EXPECT_EQ(QDir(testsupport::tempDir()).entryList(QDir::Files),
              QStringList{QStringLiteral("Chosen Name.bin")});
    EXPECT_EQ(testsupport::presenter().boxes().size(), 1u) << "only the offer; no message at the end";
}

// A 404 for the archive shows "Error: 404" in the window and keeps it open until Cancel; a new
// target is never created and an existing one keeps its old content.
TEST_F(UpdateCheck, DownloadAnswered404ShowsTheErrorAndLeavesNoFile) {
    const QString fresh = testsupport::tempDir() + QStringLiteral("/fresh.zip");
    const QString existing = testsupport::tempDir() + QStringLiteral("/existing.zip");
    QFile keep(existing);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("the earlier archive");
    keep.close();

    for (const QString& target : {fresh, existing}) {
        SCOPED_TRACE(target.toStdString());
        wAutoUpdate* window = startDownload(QStringLiteral("files/missing.zip"), target);
        ASSERT_NE(window, nullptr);
        QLabel* title = window->stTitle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->text() == QStringLiteral("Error: 404"); }, 10000))
            << title->text().toStdString();
        EXPECT_TRUE(wAutoUpdate::exists()) << "the window stays until Cancel";
        QTest::mouseClick(window->btnCancel(), Qt::LeftButton);
        // Cancel's deletions are deferred; flushing them here lets exists() report the result
        // before the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(wAutoUpdate::exists());
    }
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(readFile(existing), QByteArray("the earlier archive"));
    EXPECT_EQ(QDir(testsupport::tempDir()).entryList(QDir::Files),
              QStringList{QStringLiteral("existing.zip")});
}

// The target's folder does not exist, so opening the file fails before any request: the title
// shows the numeric QFileDevice::OpenError code and the window holds no checker.
TEST_F(UpdateCheck, TargetThatCannotBeWrittenShowsTheErrorAndFetchesNothing) {
    server.route("/files/new.zip", whole(archiveBytes(1000)));
    const QString target = testsupport::tempDir() + QStringLiteral("/no such folder/new.zip");
    wAutoUpdate* window = startDownload(QStringLiteral("files/new.zip"), target);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->stTitle()->text(), QStringLiteral("Error: %1").arg(int(QFileDevice::OpenError)));
    EXPECT_EQ(window->Updater(), nullptr);
    // Gives the event loop time for a request to reach the server, so its absence means none was
    // sent.
    QTest::qWait(50);
    EXPECT_FALSE(server.requests().contains("/files/new.zip"));
    EXPECT_FALSE(QFile::exists(target));
}

// Stops a download held half-way by the stalled archive. Cancel closes the window, deletes the
// checker, leaves no file (hidden ones included) and shows no further box.
TEST_F(UpdateCheck, CancelMidwayClosesTheWindowAndLeavesNoFile) {
    server.route("/files/slow.zip", slowArchive());
    wAutoUpdate* window =
        startDownload(QStringLiteral("files/slow.zip"), testsupport::tempDir() + "/slow.zip");
    ASSERT_NE(window, nullptr);
    // 65536 of 1048576 bytes reads as "0.06 MB of 1 MB"; on failure the message prints the bar and
    // the request count to tell a stalled transfer from one that never started.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->stProgress()->text() == QStringLiteral("0.06 MB of 1 MB"); }, 10000))
        << "progress text: [" << window->stProgress()->text().toStdString() << "] "
        << window->pbDownload()->value() << " of " << window->pbDownload()->maximum() << " requests "
        << server.requests().size();
    // Once a download runs the bar counts bytes, not the 100 steps it starts with.
    EXPECT_EQ(window->pbDownload()->maximum(), 1048576);
    EXPECT_EQ(window->pbDownload()->value(), 65536);
    // QPointer turns null when the checker is deleted, which is how the test sees it go with its
    // download.
    QPointer<cAutoUpdate> checker = window->Updater();
    ASSERT_TRUE(checker);
    EXPECT_TRUE(checker->isDownloading());

    QTest::mouseClick(window->btnCancel(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wAutoUpdate::exists());
    EXPECT_FALSE(checker) << "the checker goes with its download";
    EXPECT_TRUE(QDir(testsupport::tempDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(testsupport::presenter().boxes().size(), 1u) << "no message on Cancel";
}

// Closing the window by its frame does not stop the download. The next progress event opens a new
// window that shows all bytes so far, has no title text and is tied to the same checker, so its
// Cancel still ends the download.
TEST_F(UpdateCheck, ClosingTheWindowLeavesTheDownloadRunningAndItsNextEventReopensIt) {
    server.route("/files/slow.zip", slowArchive());
    const QString target = testsupport::tempDir() + QStringLiteral("/slow.zip");
    wAutoUpdate* first = startDownload(QStringLiteral("files/slow.zip"), target);
    ASSERT_NE(first, nullptr);
    QPointer<cAutoUpdate> checker = first->Updater();
    // close() rather than Cancel: the window goes but the checker keeps running.
    first->close();
    EXPECT_FALSE(wAutoUpdate::exists());
    ASSERT_TRUE(checker);
    EXPECT_TRUE(checker->isDownloading());

    ASSERT_TRUE(QTest::qWaitFor([] { return wAutoUpdate::exists(); }, 10000));
    wAutoUpdate* second = wAutoUpdate::instance();
    // The window opens at the first piece that arrives and then shows all that has come.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return second->stProgress()->text() == QStringLiteral("0.06 MB of 1 MB"); }, 10000))
        << "progress text: [" << second->stProgress()->text().toStdString() << "]";
    EXPECT_EQ(second->pbDownload()->value(), 65536);
    EXPECT_EQ(wAutoUpdate::instance(), second) << "later pieces reuse the reopened window";
    EXPECT_TRUE(second->stTitle()->text().isEmpty());
    EXPECT_EQ(second->Updater(), checker.data()) << "Cancel in the new window stops the download";
    QTest::mouseClick(second->btnCancel(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(checker);
    EXPECT_FALSE(wAutoUpdate::exists());
    EXPECT_TRUE(QDir(testsupport::tempDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Addresses that are not https, including an empty one and text that is not a URL, produce a
// second box, a warning, after Download Now and before any save dialog; no file and no window
// follow.
TEST_F(UpdateCheck, ArchiveAddressThatIsNotHttpsIsRefused) {
    // ftp to the loopback host is refused, matching fIsAcceptableAddress in the address table.
    const char* addresses[] = {"http://www.example.com/new.zip", "ftp://127.0.0.1/new.zip", "", "not a url"};
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        auto& rec = testsupport::presenter();
        rec.clear();
        server.route(kPagePath, whole(page(QStringLiteral("1.3.0"), QString::fromUtf8(address))));
        rec.answerNext(0);
        // The save-dialog answer is queued in case the dialog is shown; the end of the test
        // expects it never to be shown.
        testsupport::fileDialogs().answerNext(testsupport::tempDir() + QStringLiteral("/x.zip"));
        check(true);
        const auto boxes = rec.boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].caption, QStringLiteral("WARNING:"));
        EXPECT_TRUE(
            boxes[1].text.startsWith(QStringLiteral("Download Refused: the Address of the Archive Is Not a "
                                                    "Secure (https) Address ...")));
        EXPECT_FALSE(wAutoUpdate::exists());
    }
    EXPECT_TRUE(testsupport::fileDialogs().requests().empty()) << "refused before the save dialog";
    EXPECT_TRUE(QDir(testsupport::tempDir()).entryList(QDir::Files).isEmpty());
}

// instance() opens the window when none exists. For each platform code it is a fixed,
// non-resizable 400 by 160 form whose Cancel button is 20 pixels high for M and W and 30 for L;
// with no checker attached, Cancel only closes it.
TEST_F(UpdateCheck, DownloadWindowForm) {
    struct Case {
        const char* platformCode;
        int cancelHeight;
    };
    for (const Case c : {Case{"M", 20}, Case{"W", 20}, Case{"L", 30}}) {
        SCOPED_TRACE(c.platformCode);
        // The platform is set before instance() so the new window is laid out for that code.
        mCodeBaseGlv::SETpPlatform(QString::fromLatin1(c.platformCode));
        wAutoUpdate* window = wAutoUpdate::instance();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Downloading ..."));
        EXPECT_EQ(window->size(), QSize(400, 160));
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(window->stTitle()->geometry(), QRect(20, 38, 360, 20));
        EXPECT_TRUE(window->stTitle()->font().bold());
        EXPECT_TRUE(window->stTitle()->text().isEmpty());
        EXPECT_EQ(window->pbDownload()->geometry(), QRect(20, 70, 360, 20));
        EXPECT_EQ(window->pbDownload()->maximum(), 100);
        EXPECT_EQ(window->pbDownload()->value(), 0);
        EXPECT_EQ(window->stProgress()->geometry(), QRect(20, 92, 360, 20));
        EXPECT_EQ(window->stProgress()->font().pointSize(), 10);
        EXPECT_EQ(window->btnCancel()->geometry(), QRect(300, 124, 80, c.cancelHeight));
        EXPECT_EQ(window->btnCancel()->text(), QStringLiteral("Cancel"));
        EXPECT_FALSE(window->btnCancel()->isDefault());
        EXPECT_EQ(wAutoUpdate::instance(), window) << "one download window";
        EXPECT_EQ(window->Updater(), nullptr);
        QTest::mouseClick(window->btnCancel(), Qt::LeftButton); // no checker: only closes
        EXPECT_FALSE(wAutoUpdate::exists());
        // Flushing deferred deletes removes the closed window, so the next instance() builds a new
        // one for the next platform code.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
