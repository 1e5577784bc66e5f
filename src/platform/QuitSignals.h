#pragma once

#include <QObject>

#include <csignal>
#include <vector>

class QSocketNotifier;

// The signals by which the system asks a process to end (SIGTERM from a stopped service or a
// logout, SIGHUP when the terminal or the session goes, SIGINT from Ctrl+C), taken in on the
// thread that makes this object, from its event loop, so that the app can quit as its own
// Quit does. The handler itself only notes the signal and writes its number to a pipe the
// loop watches: nothing else is safe inside a signal handler.
//
// Once one of them has come, a later SIGTERM or SIGINT ends the process at once, as the
// signal would have without a handler: a quit that hangs (a disk that never answers) can still
// be stopped. A later SIGHUP asks for the quit already under way and changes nothing. A signal
// that was ignored when the process started (nohup, a background job of a script) stays
// ignored. One at a time per process; the signals' earlier handling is put back when it goes.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signals taken over; empty when the pipe could not be made.
    std::vector<int> watched() const;

signals:
    // Once, for the first of the signals.
    void quitRequested(int signalNumber);

private:
    void takeSignals();

    struct Replaced {
        int number = 0;
        struct sigaction before {};
    };
    std::vector<Replaced> m_replaced;
    QSocketNotifier* m_notifier = nullptr;
    bool m_requested = false;
};
