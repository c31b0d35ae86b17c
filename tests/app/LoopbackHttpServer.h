#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <memory>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 for tests. It answers GET requests from a table of
// paths, can stay silent or stop sending midway, and shuts itself down after `lifetimeMs`
// at the latest (or when it is destroyed).
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        enum class Mode {
            Whole,  // status line, headers and the whole body, then the connection closes
            Silent, // accepts the request and never answers
            Stall,  // headers announcing the whole body, then (a moment later, in two pieces) only its
                    // first `sendBytes`
        };
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Whole;
        qint64 sendBytes = 0;
        QByteArray location; // a Location header (for redirects)
    };

    // A server of its own making: a key and a certificate for 127.0.0.1 signed by itself.
    struct Identity {
        QSslCertificate certificate;
        QSslKey key;
    };
    static Identity selfSignedIdentity();

    explicit LoopbackHttpServer(int lifetimeMs = 30000);
    // An HTTPS server with that identity.
    explicit LoopbackHttpServer(const Identity& identity, int lifetimeMs = 30000);
    ~LoopbackHttpServer() override;

    // The address of the server's root: http(s)://127.0.0.1:<port>/
    QUrl base() const;
    QUrl url(const QString& path) const;
    void route(const QByteArray& path, const Response& response);
    // The paths asked for, in order.
    const QList<QByteArray>& requests() const { return m_requests; }
    void shutDown();

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);

    void start(int lifetimeMs);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QTimer m_lifetime;
    QHash<QByteArray, Response> m_routes;
    QList<QByteArray> m_requests;
    QList<QPointer<QTcpSocket>> m_sockets;
};
