/*
 * Checks a product page on the update server and, if the user accepts, downloads the archive.
 * sCheckVersion fetches the page synchronously through fFetchPage, reads version, url, name and
 * description with fParseKey, and asks the user before calling sUpdate. sUpdate starts an
 * asynchronous request whose readyRead and finished handlers write through a QSaveFile and report
 * through signals. m_reply marks a running download and m_file the open archive; both are cleared
 * before sFinishDownload emits downloadEnded. Each fetched address and each redirect is first
 * checked with fIsAcceptableAddress, and a checker handed over by sRunCheck deletes itself when
 * its download ends.
 */
#include "app/cAutoUpdate.h"

#include "app/mCodebaseStd.h"
#include "app/mProgramInfo.h"
#include "platform/FileDialogs.h"
#include "platform/Folders.h"
#include "platform/MessagePresenter.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <climits>
#include <cmath>

namespace {
const QString kLineEnd = QStringLiteral("\n");

// Gives 0 when the reply carries no HTTP status, and callers count that as success because they
// test only for 400 or more.
int httpStatus(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Every request follows a redirect only to an address that could have been asked for directly.
QNetworkRequest guardedRequest(const QUrl& address) {
    QNetworkRequest request(address);
    // With this policy Qt holds each redirect until redirectAllowed is emitted, so a redirect is
    // followed only after the handler attached by checkRedirects approves it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

void checkRedirects(QNetworkReply* reply, bool plainLoopbackAllowed) {
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, plainLoopbackAllowed](const QUrl& target) {
                         // The target is judged by the same rule as a first request; the abort
                         // ends the reply with an error, which the finished handlers treat as a
                         // failure.
                         if (cAutoUpdate::fIsAcceptableAddress(target, plainLoopbackAllowed))
                             emit reply->redirectAllowed();
                         else
                             reply->abort();
                     });
}
} // namespace

// The default checker accepts plain http nowhere.
cAutoUpdate::cAutoUpdate(QObject* parent) : QObject(parent), m_base(updateServerBase()) {}

cAutoUpdate::cAutoUpdate(const QUrl& base, QObject* parent)
    : QObject(parent), m_base(base), m_plainLoopbackAllowed(true) {}

// Disconnecting first keeps the finished handler, which touches m_file and emits signals, from
// running for this abort on an object being destroyed.
cAutoUpdate::~cAutoUpdate() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QUrl cAutoUpdate::updateServerBase() {
    return QUrl(QStringLiteral("https://www.kestova.app/autoupdate/"));
}

void cAutoUpdate::sRunCheck(std::unique_ptr<cAutoUpdate> checker, QWidget* window, const QString& key,
                            bool showAll) {
    checker->sCheckVersion(window, key, showAll);
    // isDownloading is true only when sCheckVersion reached sUpdate and its request began; in
    // every other case the unique_ptr deletes the checker on return.
    if (checker->isDownloading()) {
        // The download window holds the checker from here on; it goes when the download ends.
        checker->m_selfOwned = true;
        // release() gives up ownership without deleting; sFinishDownload later calls deleteLater
        // because m_selfOwned is set.
        checker.release();
    }
}

bool cAutoUpdate::fIsAcceptableAddress(const QUrl& url, bool plainLoopbackAllowed) {
    // A relative or hostless address such as "/x.zip" is refused before the scheme is looked at.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return true;
    if (scheme != QStringLiteral("http") || !plainLoopbackAllowed)
        return false;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

QString cAutoUpdate::fParseKey(const QString& key, const QString& source) {
    const QString open = QStringLiteral("<") + key + QStringLiteral(">");
    const QString close = QStringLiteral("</") + key + QStringLiteral(">");
    // Both tags are searched from the start on their own: with source "<version>2.1</version>" and
    // key "version", p is 0, start is 9 and q is 12, giving "2.1".
    const qsizetype p = source.indexOf(open, 0, Qt::CaseInsensitive);
    const qsizetype q = source.indexOf(close, 0, Qt::CaseInsensitive);
    if (p < 0 || q < 0)
        return {};
    const qsizetype start = p + open.size();
    // A closing tag that comes before the opening one, as in "</version><version>", yields an
    // empty value rather than a negative length.
    if (q < start)
        return {};
    return source.mid(start, q - start);
}

bool cAutoUpdate::fIsNewerVersion(const QString& published, const QString& own) {
    // Plain text comparison: "2.1" against "2.0" differs at '1' versus '0' and counts as newer;
    // equal strings are not newer.
    return QString::compare(published, own, Qt::CaseInsensitive) > 0;
}

QString cAutoUpdate::fMegabytes(qint64 bytes) {
    // The sign is handled by recursion, so -1572864 gives "-1.5".
    if (bytes < 0)
        return QStringLiteral("-") + fMegabytes(-bytes);
    // Rounds to hundredths of a mebibyte before splitting: 1572864 bytes gives 150, so the whole
    // part is "1" and the padded fraction "50" is chopped to "5"; 1048576 gives fraction "00",
    // chopped to empty, so the result is just "1".
    const long long hundredths = std::llround(double(bytes) * 100.0 / 1048576.0);
    QString text = QString::number(hundredths / 100);
    QString fraction = QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? text : text + QLatin1Char('.') + fraction;
}

QString cAutoUpdate::fFetchPage(const QUrl& address) const {
    if (!fIsAcceptableAddress(address, m_plainLoopbackAllowed))
        return {};
    // A client of its own for the page, separate from the one that downloads.
    QNetworkAccessManager client;
    QNetworkReply* reply = client.get(guardedRequest(address));
    checkRedirects(reply, m_plainLoopbackAllowed);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer aborts a stalled request after pPageTimeoutMs; the abort finishes the reply, which
    // quits the loop, so the wait does not run past the timeout.
    timeout.start(pPageTimeoutMs);
    // A reply already finished has already sent its finished signal, so the loop is skipped; user
    // input is excluded so the window does not react during the wait.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timeout.stop();
    QString page;
    // An aborted, failed or HTTP-error reply gives an empty page, which sCheckVersion reports as
    // unavailable.
    if (reply->error() == QNetworkReply::NoError && httpStatus(reply) < 400)
        page = QString::fromUtf8(reply->readAll());
    // The reply is deleted here, before its manager on this stack frame goes out of scope.
    delete reply;
    return page;
}

void cAutoUpdate::sShowStopDialog(const QString& message, const QString& explanation) const {
    platform::MessageBoxSpec request;
    request.caption = message;
    request.text = explanation;
    request.icon = platform::MessageIcon::Stop;
    request.buttons = {QStringLiteral("Close")};
    request.defaultButton = 0;
    request.cancelButton = 0;
    platform::showMessage(request);
}

void cAutoUpdate::sCheckVersion(QWidget* window, const QString& key, bool showAll) {
    const QUrl address = m_base.resolved(QUrl(key + QStringLiteral(".html")));
    const QString page = fFetchPage(address);

    UpdateVersion = fParseKey(QStringLiteral("version"), page);
    const QString heading = QStringLiteral("Version Download for ") + key.toUpper() + kLineEnd;
    // An empty version covers both a failed fetch and a page without the tag.
    if (UpdateVersion.isEmpty()) {
        if (showAll)
            sShowStopDialog(heading + QStringLiteral("Currently Unavailable ..."),
                            QStringLiteral("Please Try Again Later ..."));
        return;
    }
    if (!fIsNewerVersion(UpdateVersion, mProgramInfo::GETpProgramVersion())) {
        if (showAll)
            sShowStopDialog(heading + QStringLiteral("You Currently Have the Latest Version ..."),
                            QStringLiteral("Please Try Again at a Later Date ..."));
        return;
    }

    UpdateURL = fParseKey(QStringLiteral("url"), page);
    UpdateName = fParseKey(QStringLiteral("name"), page);
    UpdateDescription = fParseKey(QStringLiteral("description"), page);

    platform::MessageBoxSpec offer;
    offer.caption = QStringLiteral("Version Available:  ") + UpdateVersion;
    offer.text = UpdateName + kLineEnd + QStringLiteral("Version: ") + UpdateVersion + kLineEnd + kLineEnd +
                 UpdateDescription;
    offer.icon = platform::MessageIcon::Stop;
    offer.buttons = {QStringLiteral("Download Now"), QStringLiteral("Cancel")};
    offer.defaultButton = 0;
    offer.cancelButton = 1;
    // showMessage returns the index of the chosen button; anything but 0, the cancel button
    // included, stops here.
    if (platform::showMessage(offer) != 0)
        return;
    // The archive address comes from the page, so it gets the same check as the page; StrictMode
    // makes a malformed address invalid and thus refused.
    if (!fIsAcceptableAddress(QUrl(UpdateURL, QUrl::StrictMode), m_plainLoopbackAllowed)) {
        sRefuseAddress();
        return;
    }

    platform::ensureDesktopFolder(); // the save dialog opens there
    SaveItem = platform::fileDialogs().saveFile(
        window, QStringLiteral("Select the Save Location"),
        platform::desktopFolder() + QLatin1Char('/') + key + QStringLiteral(".zip"), QString());
    // An empty path means the save dialog was cancelled.
    if (SaveItem.isEmpty())
        return;
    sUpdate(SaveItem, window);
}

void cAutoUpdate::sRefuseAddress() const {
    const QString text =
        QStringLiteral("Download Refused: the Address of the Archive Is Not a Secure (https) Address ...");
    mCodebaseStd::sDisplayWarningMessage(text + QLatin1Char('\r') + UpdateURL);
}

void cAutoUpdate::sUpdate(const QString& file, QWidget* /*window*/) {
    const QUrl address(UpdateURL, QUrl::StrictMode);
    if (!fIsAcceptableAddress(address, m_plainLoopbackAllowed)) {
        sRefuseAddress();
        return;
    }
    // m_file and m_reply hold one download at a time, so a running one is stopped and its partial
    // file discarded first.
    if (m_reply)
        sCloseConnection();

    emit downloadStarted(UpdateName);

    // The archive goes to a temporary file beside the target and replaces it only once it
    // has arrived whole. The platform keeps no type and creator codes, so none are set.
    m_file = std::make_unique<QSaveFile>(file);
    // No request is sent on failure, so isDownloading stays false; the QSaveFile's error code goes
    // out through downloadFailed.
    if (!m_file->open(QIODevice::WriteOnly)) {
        const int code = int(m_file->error());
        m_file.reset();
        Event_Error(code);
        return;
    }
    // Both are reset per download because the handlers accumulate into them.
    m_writeFailed = false;
    m_received = 0;

    QNetworkReply* reply = m_http.get(guardedRequest(address));
    m_reply = reply;
    checkRedirects(reply, m_plainLoopbackAllowed);
    // Progress is reported at every arrival of data. Qt's own progress signal is throttled and
    // drops the report of data that arrives shortly after the previous one, so a download that
    // stalls could go on showing less than has arrived (or no progress at all).
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        sWriteArrived(reply);
        sReportProgress(reply);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // A reply that is no longer m_reply belongs to a download already closed and is ignored.
        if (m_reply != reply)
            return;
        m_reply = nullptr;
        // deleteLater, not delete, because this runs inside the reply's own finished signal.
        reply->deleteLater();
        // Drains data that came with the end of the reply so the file and the last progress report
        // are complete.
        if (sWriteArrived(reply))
            sReportProgress(reply);
        const int status = httpStatus(reply);
        // The order decides which code is reported: a failed write first, since it aborted the
        // reply and the network error would hide it, then an HTTP status of 400 or more, then a
        // network error, and only then commit, which puts the temporary file in place of the
        // target.
        if (m_writeFailed) {
            const int code = int(m_file->error());
            sDiscardFile();
            Event_Error(code);
        } else if (status >= 400) {
            sDiscardFile();
            Event_Error(status);
        } else if (reply->error() != QNetworkReply::NoError) {
            sDiscardFile();
            Event_Error(int(reply->error()));
        } else if (!m_file->commit()) {
            const int code = int(m_file->error());
            m_file.reset();
            Event_Error(code);
        } else {
            m_file.reset();
            Event_DownloadComplete();
        }
        // Runs on every outcome after m_reply is cleared, so receivers of downloadEnded see
        // isDownloading false.
        sFinishDownload();
    });
}

bool cAutoUpdate::sWriteArrived(QNetworkReply* reply) {
    const QByteArray data = reply->readAll();
    // Every byte that arrived is counted, error page included, so progress follows the transfer.
    m_received += data.size();
    if (data.isEmpty())
        return false;
    // Arrival is still reported without writing: an error page is never written, and after a
    // failed write the rest is dropped.
    if (httpStatus(reply) >= 400 || m_writeFailed || !m_file)
        return true;
    // A short write marks the download failed and aborts the reply, whose finished handler then
    // discards the file.
    if (m_file->write(data) != data.size()) {
        m_writeFailed = true;
        if (reply->isRunning())
            reply->abort();
    }
    return true;
}

void cAutoUpdate::sReportProgress(QNetworkReply* reply) {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Example: 524288 bytes of a 1048576-byte body gives (524288, 1048576); without a
    // Content-Length header the total is -1.
    Event_ReceiveProgress(m_received, length.isValid() ? length.toLongLong() : -1);
}

void cAutoUpdate::sCloseConnection() {
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // Disconnected before the abort so the finished handler does not also report a failure for a
    // cancelled download.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    sDiscardFile();
    sFinishDownload();
}

void cAutoUpdate::sDiscardFile() {
    if (!m_file)
        return;
    // cancelWriting makes the QSaveFile drop its temporary file, so the target keeps whatever it
    // held before.
    m_file->cancelWriting();
    m_file.reset();
}

void cAutoUpdate::sFinishDownload() {
    emit downloadEnded();
    // Only a checker released by sRunCheck deletes itself; deleteLater lets the running handler
    // return first.
    if (m_selfOwned)
        deleteLater();
}

void cAutoUpdate::Event_DownloadComplete() {
    emit downloadCompleted();
}

void cAutoUpdate::Event_Error(int code) {
    emit downloadFailed(code);
}

void cAutoUpdate::Event_ReceiveProgress(qint64 received, qint64 total) {
    emit downloadProgress(received, total);
}
