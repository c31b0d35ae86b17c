#include "LoopbackHttpServer.h"

#include <QTcpSocket>

namespace {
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

LoopbackHttpServer::LoopbackHttpServer(int lifetimeMs) {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, &LoopbackHttpServer::shutDown);
    m_lifetime.start(lifetimeMs);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    shutDown();
}

QUrl LoopbackHttpServer::base() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

QUrl LoopbackHttpServer::url(const QString& path) const {
    return base().resolved(QUrl(path));
}

void LoopbackHttpServer::route(const QByteArray& path, const Response& response) {
    m_routes.insert(path, response);
}

void LoopbackHttpServer::shutDown() {
    m_server.close();
    for (const auto& socket : m_sockets) {
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    }
    m_sockets.clear();
}

void LoopbackHttpServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::onReadable(QTcpSocket* socket) {
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray path = words.value(1);
    m_requests.append(path);

    Response response;
    if (m_routes.contains(path)) {
        response = m_routes.value(path);
    } else {
        response.status = 404;
        response.body = "not here";
    }
    if (response.mode == Response::Mode::Silent)
        return;

    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (response.mode == Response::Mode::Stall) {
        // The part comes a little after the headers, as from a slow line (Qt reports
        // progress at most every 100 ms after the headers).
        const QByteArray part = response.body.left(response.sendBytes);
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(300, this, [guard, part] {
            if (guard)
                guard->write(part);
        });
        return;
    }
    socket->write(response.body);
    socket->disconnectFromHost();
}
