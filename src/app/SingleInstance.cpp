#include "SingleInstance.h"

#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace {

const QByteArray reopenMessage = QByteArrayLiteral("reopen\n");
constexpr int connectTimeoutMs = 500;
constexpr int retryMs = 20;

} // namespace

bool SingleInstance::ownLockFile() const
{
    const QFileInfo file(lockFileName());
    // Gone meanwhile: the next try tells.
    return !file.exists() || file.ownerId() == uint(geteuid());
}

SingleInstance::SingleInstance(QString socketName, QObject* parent)
    : QObject(parent), m_socketName(std::move(socketName)),
      m_lock(std::make_unique<QLockFile>(lockFileName()))
{
    // The lock lasts as long as the copy runs: it is stale only when its process is gone,
    // never because it is old.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    // Stop answering before the lock goes, so the next holder never finds a live socket.
    if (m_server)
        m_server->close();
    m_lock->unlock();
}

QString SingleInstance::defaultSocketName()
{
    // The user's private runtime folder when the session has one; the socket itself only
    // admits the user either way.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(UserDefaults::standard().filePath().toUtf8(),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    return folder + QStringLiteral("/vantobel-") + QString::fromLatin1(key) +
           QStringLiteral(".sock");
}

QString SingleInstance::lockFileName() const
{
    return m_socketName + QStringLiteral(".lock");
}

bool SingleInstance::tryLock()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
}

bool SingleInstance::holdsLock() const
{
    return m_lock->isLocked();
}

SingleInstance::Start SingleInstance::start(int patienceMs)
{
    const QDeadlineTimer deadline(patienceMs);
    bool cleared = false;
    for (;;) {
        if (tryLock()) {
            listen();
            return Start::running;
        }
        // No lock can be made (an unwritable folder), or the one there is another user's (the
        // shared temporary folder, where anyone may leave one): the socket alone decides, and
        // a socket found there is never cleared.
        if (m_lock->error() != QLockFile::LockFailedError || !ownLockFile()) {
            if (notifyRunningInstance())
                return Start::handedOver;
            listen();
            return Start::unguarded;
        }
        if (notifyRunningInstance())
            return Start::handedOver;
        if (deadline.hasExpired()) {
            // A lock file whose process is alive under the same name, or that a killed
            // process left half written, and nobody answering: the file can go only when no
            // process holds it any more (the holder keeps an advisory lock on it).
            if (!cleared && m_lock->removeStaleLockFile()) {
                cleared = true;
                continue;
            }
            return Start::unanswered;
        }
        // The holder is between taking the lock and answering: a moment at most.
        QThread::msleep(retryMs);
    }
}

bool SingleInstance::notifyRunningInstance() const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(reopenMessage);
    const bool sent = socket.waitForBytesWritten(connectTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::listen()
{
    if (m_server)
        return m_server->isListening();
    // With access options Qt makes its socket aside and renames it over whatever is at the
    // name, a live copy's socket included. Only the holder of the lock may replace a socket
    // (one there now was left by a copy that has ended); without the lock a socket found
    // there belongs to a copy that may still run.
    if (holdsLock())
        QLocalServer::removeServer(m_socketName);
    else if (QFileInfo::exists(m_socketName))
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketName))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(reopenMessage.trimmed()))
                    emit reopenRequested();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}
