#include "SingleInstance.h"

#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray reopenLine = QByteArrayLiteral("reopen");
const QByteArray activationTokenKey = QByteArrayLiteral("xdg-activation-token");
const QByteArray startupIdKey = QByteArrayLiteral("desktop-startup-id");
// A request is a few short lines; a peer that sends more, or never ends, is cut off.
constexpr qsizetype longestRequest = 4096;
constexpr int requestTimeoutMs = 2000;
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

SingleInstance::SingleInstance(QString socketName, QObject* parent)
    : QObject(parent), m_socketName(std::move(socketName))
{
}

SingleInstance::~SingleInstance()
{
    // Stop answering before the lock goes, so the next holder never finds a live socket.
    if (m_server)
        m_server->close();
    if (m_lockFd >= 0) {
        // Removed while still held: a later launch that opened it meanwhile finds on taking
        // the lock that the file is gone from its name, and tries again on a new one.
        ::unlink(QFile::encodeName(lockFileName()).constData());
        ::close(m_lockFd);
    }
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

// The lock is the kernel's advisory lock on the file: nothing is written to it, so taking it
// costs no disk flush, and it goes with the process however that ends, so a copy that was
// killed or crashed never leaves a lock that holds.
bool SingleInstance::tryLock()
{
    if (m_lockFd >= 0)
        return true;
    m_lockUnusable = false;
    const QByteArray path = QFile::encodeName(lockFileName());
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            m_lockUnusable = true;
            return false;
        }
        // Only a file of this user's decides: in a shared folder anyone may leave one there.
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
            ::close(fd);
            m_lockUnusable = true;
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            ::close(fd);
            m_lockUnusable = reason != EWOULDBLOCK;
            return false;
        }
        // A holder that ended removed the file after this launch opened it: a lock on a file
        // no longer at the name guards nothing.
        struct stat named {};
        if (::stat(path.constData(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino) {
            m_lockFd = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

bool SingleInstance::holdsLock() const
{
    return m_lockFd >= 0;
}

SingleInstance::Start SingleInstance::start(int patienceMs, const WindowActivation::Tokens& tokens)
{
    const QDeadlineTimer deadline(patienceMs);
    for (;;) {
        if (tryLock()) {
            listen();
            return Start::running;
        }
        // No lock can be made (an unwritable folder), or the one there is another user's (the
        // shared temporary folder, where anyone may leave one): the socket alone decides, and
        // a socket found there is never cleared.
        if (m_lockUnusable) {
            if (notifyRunningInstance(tokens))
                return Start::handedOver;
            listen();
            return Start::unguarded;
        }
        if (notifyRunningInstance(tokens))
            return Start::handedOver;
        if (deadline.hasExpired())
            return Start::unanswered;
        // The holder is between taking the lock and answering: a moment at most.
        QThread::msleep(retryMs);
    }
}

bool SingleInstance::notifyRunningInstance(const WindowActivation::Tokens& tokens) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(requestMessage(tokens));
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
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            answer(socket);
    });
    return true;
}

// A request ends with an empty line, or, from an earlier version that sends no such line,
// with the end of the connection.
void SingleInstance::answer(QLocalSocket* socket)
{
    auto received = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    const auto finish = [this, socket, received, answered] {
        if (*answered)
            return;
        *answered = true;
        if (const std::optional<WindowActivation::Tokens> tokens = parseRequest(*received))
            emit reopenRequested(*tokens);
        socket->disconnectFromServer();
    };
    const auto read = [socket, received, answered, finish] {
        if (*answered)
            return;
        *received += socket->readAll();
        if (received->size() > longestRequest) {
            received->clear();
            finish();
        } else if (received->startsWith('\n') || received->contains("\n\n")) {
            finish();
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    connect(socket, &QLocalSocket::disconnected, this, [read, finish] {
        read();
        finish();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(requestTimeoutMs, socket, [socket, finish] {
        finish();
        socket->abort();
    });
    if (socket->bytesAvailable() > 0)
        read();
}

QByteArray SingleInstance::requestMessage(const WindowActivation::Tokens& tokens)
{
    QByteArray message = reopenLine + '\n';
    if (WindowActivation::isUsable(tokens.activationToken))
        message += activationTokenKey + ' ' + tokens.activationToken + '\n';
    if (WindowActivation::isUsable(tokens.startupId))
        message += startupIdKey + ' ' + tokens.startupId + '\n';
    return message + '\n';
}

std::optional<WindowActivation::Tokens> SingleInstance::parseRequest(const QByteArray& message)
{
    const QList<QByteArray> lines = message.split('\n');
    if (lines.isEmpty() || lines.front().trimmed() != reopenLine)
        return std::nullopt;
    WindowActivation::Tokens tokens;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            break;
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            continue;
        const QByteArray key = line.left(space);
        const QByteArray value = line.mid(space + 1);
        if (!WindowActivation::isUsable(value))
            continue;
        if (key == activationTokenKey)
            tokens.activationToken = value;
        else if (key == startupIdKey)
            tokens.startupId = value;
    }
    return tokens;
}
