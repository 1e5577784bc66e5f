#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps one running copy of the application per user: a second launch asks the running copy
// to show its window again and then ends. The rendezvous is a local socket in a folder only
// the user can change (the runtime folder, or another where that cannot be written), named
// after the preferences file, so separate homes (tests) never meet. Who runs is decided by a
// lock file beside the socket, taken before anything reads the user's files: two launches at
// the same moment cannot both win it.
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
    // Takes the lock and starts answering, or else hands over to the copy that holds it. A copy
    // that holds the lock but is not yet answering (it is starting) is waited for, up to
    // `patienceMs`; the lock of a copy that has ended, however it ended, is free at once.
    Start start(int patienceMs = 5000);

    // Takes the lock without waiting; true when this copy holds it now.
    bool tryLock();
    bool holdsLock() const;
    // Asks a running copy to show itself; true when one took the request.
    bool notifyRunningInstance() const;
    // Starts answering later launches; false when the socket could not be set up. Only the
    // holder of the lock answers, and only it clears a socket left behind: the socket of a
    // live copy is never taken.
    bool listen();

    QString socketName() const { return m_socketName; }
    QString lockFileName() const;

signals:
    void reopenRequested();

private:
    QString m_socketName;
    int m_lockFd = -1;           // the lock file, held, while this copy holds the lock
    bool m_lockUnusable = false; // the last try found no lock of this user's can be made here
    QLocalServer* m_server = nullptr;
};
