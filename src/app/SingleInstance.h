#pragma once

#include "platform/WindowActivation.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;
class QLocalSocket;

// Keeps one running copy of the application per user: a second launch asks the running copy
// to show its window again and then ends. The rendezvous is a local socket in a folder only
// the user can change (the runtime folder, or another where that cannot be written), named
// after the preferences file, so separate homes (tests) never meet. Who runs is decided by a
// lock file beside the socket, taken before anything reads the user's files: two launches at
// the same moment cannot both win it. The request carries the tokens the launcher gave the
// later launch, so that the running copy may come forward with them.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket for the current user's preferences, in privateFolder(); where there is no
    // such folder, in the runtime folder as it is (the launch then runs unguarded).
    static QString defaultSocketName();
    // The folder for the lock and the socket: the first of the user's runtime folder, a
    // "vantobel-<uid>" folder in the temporary folder and a "vantobel" folder in the cache
    // home that is a real folder (not a link), the user's own, writable by nobody else and
    // writable now (a read-only mount is not), with room for a socket path ending in
    // `fileName`. The last two are made, open to the user alone, when missing. Empty when no
    // folder will do.
    static QString privateFolder(const QString& fileName);

    enum class Start {
        running,    // this copy holds the lock and answers later launches
        handedOver, // another copy runs and took the request to show itself
        unguarded,  // no lock can be made here (no writable folder): runs without one
        unanswered, // another live copy holds the lock and does not answer
    };
    // Takes the lock and starts answering, or else hands over to the copy that holds it, with
    // `tokens`. A copy that holds the lock but is not yet answering (it is starting) is waited
    // for, up to `patienceMs`; the lock of a copy that has ended, however it ended, is free at
    // once.
    static constexpr int defaultPatienceMs = 5000;
    Start start(int patienceMs = defaultPatienceMs, const WindowActivation::Tokens& tokens = {});

    // Takes the lock without waiting; true when this copy holds it now.
    bool tryLock();
    bool holdsLock() const;
    // Asks a running copy to show itself, with the tokens where they are usable; true when
    // one took the request.
    bool notifyRunningInstance(const WindowActivation::Tokens& tokens = {}) const;
    // Starts answering later launches; false when the socket could not be set up. Only the
    // holder of the lock answers, and only it clears a socket left behind: the socket of a
    // live copy is never taken.
    bool listen();

    QString socketName() const { return m_socketName; }
    QString lockFileName() const;

    // The request as it goes over the socket: the line "reopen", a line per usable token
    // ("xdg-activation-token <token>", "desktop-startup-id <id>") and an empty line. A copy
    // of an earlier version looks only for "reopen" and ignores the rest.
    static QByteArray requestMessage(const WindowActivation::Tokens& tokens);
    // The tokens of a request; nothing when it is not one. Lines it does not know, and tokens
    // that are not usable, are left out: a request from an earlier version has none.
    static std::optional<WindowActivation::Tokens> parseRequest(const QByteArray& message);

signals:
    void reopenRequested(const WindowActivation::Tokens& tokens);

private:
    void answer(QLocalSocket* socket);

    QString m_socketName;
    int m_lockFd = -1;           // the lock file, held, while this copy holds the lock
    bool m_lockUnusable = false; // the last try found no lock of this user's can be made here
    QLocalServer* m_server = nullptr;
};
