#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// Keeps one running copy of the application per user: a second launch asks the running copy
// to show its window again and then ends. The rendezvous is a local socket in the user's
// runtime folder, named after the preferences file, so separate homes (tests) never meet.
// Who runs is decided by a lock file beside the socket, taken before anything reads the
// user's files: two launches at the same moment cannot both win it.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket for the current user's preferences.
    static QString defaultSocketName();

    enum class Start {
        running,    // this copy holds the lock and answers later launches
        handedOver, // another copy runs and took the request to show itself
        unguarded,  // no lock can be made here (no writable folder): runs without one
        unanswered, // another live copy holds the lock and does not answer
    };
    // Takes the lock and starts answering, or else hands over to the copy that holds it. A copy
    // that holds the lock but is not yet answering (it is starting) is waited for, up to
    // `patienceMs`; a lock left by a copy that was killed is taken over.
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
    bool ownLockFile() const;

    QString m_socketName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
