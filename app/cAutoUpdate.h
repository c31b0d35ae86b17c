#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class QSaveFile;
class QWidget;

// The update checker: asks the program's web server for the page of a product, reads the
// published version from it, tells the user the outcome and, on request, downloads the new
// archive into a file the user picks while the download window shows the progress.
//
// Every address goes over HTTPS with Qt's certificate checks. The archive is written through
// a QSaveFile, so a download that fails or is cancelled leaves no partial file behind and
// never spoils a file that was already there.
class cAutoUpdate : public QObject {
    Q_OBJECT
public:
    // A checker that asks the program's own update server.
    explicit cAutoUpdate(QObject* parent = nullptr);
    // A checker that asks the server under `base` instead. Only for a server on this machine:
    // plain http is accepted for a loopback host (127.0.0.0/8, ::1, localhost) and nowhere else.
    explicit cAutoUpdate(const QUrl& base, QObject* parent = nullptr);
    ~cAutoUpdate() override;

    // The address of the program's update server, under which the page of a product lies.
    static QUrl updateServerBase();
    // How long the page request waits for its answer, by default.
    static constexpr int kPageTimeoutMs = 5000;
    // How long this checker's page request waits for its answer.
    int GETpPageTimeoutMs() const { return pPageTimeoutMs; }
    void SETpPageTimeoutMs(int ms) { pPageTimeoutMs = ms; }

    // Runs a check with `checker` for the window: if a download starts, the checker lives on
    // until the download ends and then deletes itself; otherwise it is deleted on return.
    static void sRunCheck(std::unique_ptr<cAutoUpdate> checker, QWidget* window, const QString& key,
                          bool showAll);

    // The check: fetches the product page of `key`, compares its version with the program's
    // and shows the outcome (every outcome when `showAll`, else only a newer version).
    void sCheckVersion(QWidget* window, const QString& key, bool showAll);
    // The value of the element `key` in `source`: the text between the first opening tag and
    // the first closing tag (tags found ignoring letter case), unchanged; empty when a tag is
    // missing or the closing tag comes before the end of the opening one.
    static QString fParseKey(const QString& key, const QString& source);
    // True when the published version sorts after the own version (text order, letter case ignored).
    static bool fIsNewerVersion(const QString& published, const QString& own);
    // Starts the download of the archive into `file` (the download window follows it through
    // the signals below).
    void sUpdate(const QString& file, QWidget* window);
    // Stops a running download (the partial file is discarded).
    void sCloseConnection();

    // Mebibytes to at most two decimal places, without trailing zeros (1572864 gives "1.5").
    static QString fMegabytes(qint64 bytes);
    // True when `url` may be fetched: https, or plain http to a loopback host when
    // `plainLoopbackAllowed`.
    static bool fIsAcceptableAddress(const QUrl& url, bool plainLoopbackAllowed);

    bool isDownloading() const { return m_reply != nullptr; }

signals:
    // The progress of a download, for whoever shows it (the checker knows no window).
    // A download of the release `name` starts.
    void downloadStarted(const QString& name);
    // What has arrived so far against the announced length (-1 when the server gave none).
    void downloadProgress(qint64 received, qint64 total);
    // The download failed with a file, network or HTTP error code.
    void downloadFailed(int code);
    // The archive arrived whole and is in place.
    void downloadCompleted();
    // The download has ended: completed, failed or cancelled.
    void downloadEnded();

private:
    // Handlers of the download's events.
    void Event_DownloadComplete();
    void Event_Error(int code);
    void Event_ReceiveProgress(qint64 received, qint64 total);

    QString fFetchPage(const QUrl& address) const;
    void sShowStopDialog(const QString& message, const QString& explanation) const;
    void sFinishDownload();
    void sDiscardFile();
    // Writes what has arrived of the archive (nothing of an error page); false when nothing
    // had arrived.
    bool sWriteArrived(QNetworkReply* reply);
    // Shows the amount that has arrived so far against the announced length.
    void sReportProgress(QNetworkReply* reply);
    void sRefuseAddress() const;

    QString UpdateVersion;
    QString UpdateURL;
    QString UpdateName;
    QString UpdateDescription;
    QString SaveItem;
    int pPageTimeoutMs = kPageTimeoutMs;

    QUrl m_base;
    bool m_plainLoopbackAllowed = false;
    bool m_selfOwned = false;
    bool m_writeFailed = false;
    qint64 m_received = 0;
    QNetworkAccessManager m_http;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
};
