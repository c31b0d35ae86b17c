/*
 * Runs a throwaway HTTP or HTTPS server on the loopback address for tests. A QTcpServer or
 * QSslServer listens on a port the OS picks, and each accepted socket is tracked. Each socket's
 * readyRead feeds onReadable, which gathers the request up to the blank line that ends the
 * headers, records the path and answers from the route table. A single-shot timer armed in start
 * calls shutDown, which closes the listener and aborts every tracked socket; the destructor calls
 * it too. selfSignedIdentity builds the key and certificate for the HTTPS constructor, and routes
 * take effect for requests that arrive after they are added.
 */
#include "LoopbackHttpServer.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {
// Only the three codes given here get their usual phrase; any other number gets the word Status,
// so the status line still has three parts.
QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}
} // namespace

LoopbackHttpServer::Identity LoopbackHttpServer::selfSignedIdentity() {
    Identity identity;
    // On failure key or cert stays null, the block is skipped and the returned Identity holds a
    // null key and certificate.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (key && cert) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // The validity runs from an hour ago to an hour ahead, so the certificate is already valid
        // at start and outlasts the default 30 s lifetime.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equal to subject makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
            X509_add_ext(cert, san, -1);
            X509_EXTENSION_free(san);
        }
        X509_sign(cert, key, EVP_sha256());
        BIO* keyOut = BIO_new(BIO_s_mem());
        BIO* certOut = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(keyOut, key, nullptr, nullptr, 0, nullptr, nullptr);
        PEM_write_bio_X509(certOut, cert);
        // BIO_get_mem_data only points into the BIO's buffer; the QByteArray copies those bytes,
        // so the BIOs can be freed afterwards.
        const auto read = [](BIO* bio) {
            char* data = nullptr;
            const long size = BIO_get_mem_data(bio, &data);
            return QByteArray(data, int(size));
        };
        identity.key = QSslKey(read(keyOut), QSsl::Ec, QSsl::Pem);
        identity.certificate = QSslCertificate(read(certOut), QSsl::Pem);
        BIO_free(keyOut);
        BIO_free(certOut);
    }
    // Both free functions accept null, so this runs whether or not generation succeeded.
    X509_free(cert);
    EVP_PKEY_free(key);
    return identity;
}

LoopbackHttpServer::LoopbackHttpServer(int lifetimeMs) : m_server(std::make_unique<QTcpServer>()) {
    connect(m_server.get(), &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
    start(lifetimeMs);
}

// QSslServer emits pendingConnectionAvailable once the handshake is done, so onConnection only
// ever sees encrypted sockets.
LoopbackHttpServer::LoopbackHttpServer(const Identity& identity, int lifetimeMs) : m_tls(true) {
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(identity.certificate);
    config.setPrivateKey(identity.key);
    server->setSslConfiguration(config);
    connect(server.get(), &QSslServer::pendingConnectionAvailable, this, &LoopbackHttpServer::onConnection);
    m_server = std::move(server);
    start(lifetimeMs);
}

void LoopbackHttpServer::start(int lifetimeMs) {
    // Port 0 lets the OS choose a free port; base() reads the chosen one back through
    // serverPort().
    m_server->listen(QHostAddress::LocalHost, 0);
    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, &LoopbackHttpServer::shutDown);
    m_lifetime.start(lifetimeMs);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    shutDown();
}

QUrl LoopbackHttpServer::base() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_server->serverPort()));
}

QUrl LoopbackHttpServer::url(const QString& path) const {
    return base().resolved(QUrl(path));
}

// A second call for the same path replaces the earlier response. Keys are compared byte for byte
// with the request target, including any query string.
void LoopbackHttpServer::route(const QByteArray& path, const Response& response) {
    m_routes.insert(path, response);
}

// Entries are QPointers, which become null once a socket deleted itself on disconnect; hence the
// null check.
void LoopbackHttpServer::shutDown() {
    m_server->close();
    for (const auto& socket : m_sockets) {
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    }
    m_sockets.clear();
}

void LoopbackHttpServer::onConnection() {
    // One signal may stand for several queued connections, so the loop drains them all.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::onReadable(QTcpSocket* socket) {
    // Data may arrive over several readyRead calls, so the bytes so far are kept in a dynamic
    // property on the socket.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // Nothing is done until the header block is complete, and the answered flag makes any later
    // bytes on the same connection ignored.
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    // The request line "GET /a.bin HTTP/1.1" split on spaces gives "/a.bin" as the second word;
    // value(1) yields an empty array if there is none.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray path = words.value(1);
    // The path is recorded before lookup, so unrouted and silent requests also appear in
    // requests().
    m_requests.append(path);

    Response response;
    if (m_routes.contains(path)) {
        response = m_routes.value(path);
    } else {
        response.status = 404;
        response.body = "not here";
    }
    // A silent route writes nothing and leaves the socket open until the client gives up or
    // shutDown aborts it.
    if (response.mode == Response::Mode::Silent)
        return;

    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    // The length is always that of the whole body, even in Stall mode, so a stalled client keeps
    // waiting for bytes that never come.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (response.mode == Response::Mode::Stall) {
        // The part comes a little after the headers, as from a slow line, and in two pieces
        // close behind each other (as a busy line or the network stack may split it).
        const QByteArray part = response.body.left(response.sendBytes);
        // With sendBytes 7 the part is 7 bytes, sent as 3 and then 4; a sendBytes above the body
        // size sends the whole body.
        const qsizetype half = part.size() / 2;
        // The delayed writes go through a QPointer, so they do nothing if the socket was deleted
        // meanwhile; the server as context drops the timers if it is destroyed first.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(300, this, [guard, first = part.left(half)] {
            if (guard)
                guard->write(first);
        });
        QTimer::singleShot(320, this, [guard, rest = part.mid(half)] {
            if (guard)
                guard->write(rest);
        });
        // No disconnect here: the connection stays open short of the announced length until the
        // client times out or shutDown aborts it.
        return;
    }
    socket->write(response.body);
    // disconnectFromHost waits until the pending writes are flushed before closing.
    socket->disconnectFromHost();
}
