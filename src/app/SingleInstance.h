#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps one running copy of the application per user: a second launch asks the running copy
// to show its window again and then ends. The rendezvous is a local socket in the user's
// runtime folder, named after the preferences file, so separate homes (tests) never meet.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket for the current user's preferences.
    static QString defaultSocketName();

    // Asks a running copy to show itself; true when one took the request.
    bool notifyRunningInstance() const;
    // Starts answering later launches; false when the socket could not be set up.
    bool listen();

    QString socketName() const { return m_socketName; }

signals:
    void reopenRequested();

private:
    QString m_socketName;
    QLocalServer* m_server = nullptr;
};
