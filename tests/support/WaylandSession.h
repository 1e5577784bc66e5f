#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

// A Wayland desktop of one test's own: weston on its headless back end, drawing with pixman,
// listening on a socket in a runtime folder of its own, so tests that run at the same time
// never meet. Stopped with the object.
class HeadlessCompositor {
public:
    // One output of this size, in pixels.
    explicit HeadlessCompositor(QSize output = {1600, 1000});
    ~HeadlessCompositor();
    HeadlessCompositor(const HeadlessCompositor&) = delete;
    HeadlessCompositor& operator=(const HeadlessCompositor&) = delete;

    // Empty once it takes clients, else why it does not.
    QString problem() const { return m_problem; }
    QString runtimeDir() const { return m_runtime.path(); }
    QString socketName() const;
    // What the compositor has written so far, for a failure's message.
    QString log() const;
    // Makes a process of `environment` a Qt client of this compositor.
    void addTo(QProcessEnvironment& environment) const;

private:
    QTemporaryDir m_runtime;
    mutable QProcess m_weston;
    mutable QByteArray m_log;
    QString m_problem;
};

// A session bus of one test's own, which it hands to the processes it starts: what they
// register on it (a tray host, the accessibility bus) meets nothing of other tests.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the bus is up.
    QString address() const { return m_address; }
    void addTo(QProcessEnvironment& environment) const;

private:
    QProcess m_daemon;
    QString m_address;
};

namespace WaylandSession {

// Whether this program runs as a Wayland client (run again by runTestAgain()).
bool isWaylandClient();

// Runs the calling test again, in a new run of this program that is a client of a compositor
// of its own, on a session bus of its own, and fails the calling test with that run's output
// when the test fails or is skipped there.
void runTestAgain();

} // namespace WaylandSession
