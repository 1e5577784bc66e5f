#include "QuitSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int quitSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP};

// Made once and never closed: a handler may still run on another thread while a watcher goes,
// and a number closed and reused would send its byte into someone else's file.
int signalPipe[2] = {-1, -1};

// The first signal since the watcher was made; 0 for none.
std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written inside a signal handler");

bool openPipe()
{
    if (signalPipe[0] >= 0)
        return true;
    // Non-blocking: a full pipe (the loop not reading) must never hold the handler.
    return pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

// Async-signal-safe calls only.
extern "C" void onQuitSignal(int number)
{
    const int savedErrno = errno;
    if (firstSignal.exchange(number) != 0 && number != SIGHUP) {
        // The second: ended as by the signal itself, once this handler returns (the signal is
        // blocked until then).
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(number, &byDefault, nullptr);
        raise(number);
    } else {
        const char byte = char(number);
        [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    if (!openPipe())
        return;
    // What an earlier watcher left unread is not a request to this one.
    char left[64];
    while (read(signalPipe[0], left, sizeof left) > 0) {
    }
    firstSignal.store(0);
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::takeSignals);
    for (const int number : quitSignalNumbers) {
        Replaced replaced{number, {}};
        if (sigaction(number, nullptr, &replaced.before) != 0 ||
            replaced.before.sa_handler == SIG_IGN)
            continue;
        struct sigaction handling {};
        handling.sa_handler = &onQuitSignal;
        sigemptyset(&handling.sa_mask);
        // System calls the signal lands in go on: the other threads are not told about it.
        handling.sa_flags = SA_RESTART;
        if (sigaction(number, &handling, nullptr) == 0)
            m_replaced.push_back(replaced);
    }
}

QuitSignals::~QuitSignals()
{
    for (const Replaced& replaced : m_replaced)
        sigaction(replaced.number, &replaced.before, nullptr);
}

std::vector<int> QuitSignals::watched() const
{
    std::vector<int> numbers;
    numbers.reserve(m_replaced.size());
    for (const Replaced& replaced : m_replaced)
        numbers.push_back(replaced.number);
    return numbers;
}

void QuitSignals::takeSignals()
{
    char numbers[64];
    int first = 0;
    ssize_t count = 0;
    while ((count = read(signalPipe[0], numbers, sizeof numbers)) > 0) {
        if (!first)
            first = numbers[0];
    }
    if (!first || m_requested)
        return;
    m_requested = true;
    emit quitRequested(first);
}
