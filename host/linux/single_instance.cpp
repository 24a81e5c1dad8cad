#include "single_instance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace merivo::host {

namespace {
const QByteArray bringToFrontRequest = "front\n";
} // namespace

SingleInstance::SingleInstance(const QString& databasePath, QObject* parent)
    : QObject(parent)
    , m_lock(databasePath) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim() {
    if (!m_lock.tryLock())
        return handOver() ? Claim::HandedOver : Claim::Unreachable;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a program that crashed: the lock is ours, so nobody listens there.
    QLocalServer::removeServer(m_lock.handOverName());
    m_server->listen(m_lock.handOverName());
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(bringToFrontRequest.trimmed()) && m_bringToFront)
                    m_bringToFront();
                socket->disconnectFromServer();
            });
        }
    });
    return Claim::First;
}

// The first program may still be starting and not listen yet: it is given a few seconds.
bool SingleInstance::handOver() {
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_lock.handOverName());
        if (socket.waitForConnected(500)) {
            socket.write(bringToFrontRequest);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.waitForDisconnected(1000);
            return sent;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace merivo::host
