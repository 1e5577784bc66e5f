#include "SingleInstance.h"

#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray reopenMessage = QByteArrayLiteral("reopen\n");
constexpr int connectTimeoutMs = 500;
constexpr int retryMs = 20;
// A local socket's path, with its closing zero, fills at most sockaddr_un's 108 bytes.
constexpr qsizetype maximumSocketPathBytes = 107;

// A real folder of this user's that nobody else may change and that can be written now:
// access() also refuses a folder on a read-only mount, which the mode bits do not show.
bool isPrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
           ::access(native.constData(), W_OK | X_OK) == 0;
}

// Makes the folder open to the user alone where it is missing; one that is there already is
// taken only as isPrivateFolder() finds it, never changed (it may be someone else's link).
bool makePrivateFolder(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return isPrivateFolder(path);
}

// An XDG base folder: only an absolute path counts, as the base directory rules say.
QString baseFolder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : fallback;
}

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
    const QByteArray key = QCryptographicHash::hash(UserDefaults::standard().filePath().toUtf8(),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    const QString fileName =
        QStringLiteral("vantobel-") + QString::fromLatin1(key) + QStringLiteral(".sock");
    QString folder = privateFolder(fileName);
    if (folder.isEmpty()) {
        folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (folder.isEmpty())
            folder = QDir::tempPath();
    }
    return folder + QLatin1Char('/') + fileName;
}

QString SingleInstance::privateFolder(const QString& fileName)
{
    const auto fits = [&](const QString& folder) {
        return QFile::encodeName(folder + QLatin1Char('/') + fileName).size() <=
               maximumSocketPathBytes;
    };
    // The session's own folder for sockets, which nothing but the session makes.
    const QString runtime = baseFolder("XDG_RUNTIME_DIR", QString());
    if (!runtime.isEmpty() && fits(runtime) && isPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    // Else, as the runtime folder would be, a local folder that a restart clears; last the
    // cache home, which may be on a network drive and outlives restarts.
    // (The temporary folder's path is empty when it does not exist.)
    const QString temporary = QDir::tempPath();
    const QString fallbacks[] = {
        temporary.isEmpty()
            ? QString()
            : temporary + QStringLiteral("/vantobel-") + QString::number(::geteuid()),
        baseFolder("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache")) +
            QStringLiteral("/vantobel"),
    };
    for (const QString& folder : fallbacks) {
        if (!folder.isEmpty() && fits(folder) && makePrivateFolder(folder))
            return QDir::cleanPath(folder);
    }
    return QString();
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

bool SingleInstance::lockNamesAProcess() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock->getLockInfo(&pid, &host, &application);
}

SingleInstance::Start SingleInstance::start(int patienceMs)
{
    const QDeadlineTimer deadline(patienceMs);
    bool cleared = false;
    bool namedNoProcess = false;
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
        // A lock that names no process was left half written by a copy that ended while
        // making it: nobody will answer, so it goes at once. A live holder is without its
        // number only between making the file and writing it, so the file must be found so
        // on two looks a retry apart, and the holder's advisory lock on it must be free.
        const bool namesNone = !lockNamesAProcess();
        if (namesNone && namedNoProcess && !cleared && m_lock->removeStaleLockFile()) {
            cleared = true;
            continue;
        }
        namedNoProcess = namesNone;
        if (deadline.hasExpired()) {
            // A lock file whose process is alive under the same name (a number used again
            // after the copy was killed) and nobody answering: the file can go only when no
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
