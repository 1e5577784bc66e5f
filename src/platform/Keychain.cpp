#include "platform/Keychain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace Keychain {
namespace {

using Outcome = Store::Outcome;
using Clock = std::chrono::steady_clock;

// How long a call whose prompt has ended is given for its answer to arrive.
constexpr std::chrono::milliseconds lastLookDelay{2000};

struct Answer {
    Outcome outcome = Outcome::Failed;
    QByteArray data;
    bool givenUp = false; // unanswered at the limit: a write may still land later
};

// One call's answer, shared by the waiting caller and the keychain thread, which may still
// answer after the caller has given up waiting.
class Pending {
public:
    void finish(Answer answer)
    {
        const std::lock_guard lock(m_mutex);
        if (m_answer)
            return;
        m_answer = std::move(answer);
        m_answered.notify_all();
    }

    std::optional<Answer> waitUntil(Clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        m_answered.wait_until(lock, deadline, [this] { return m_answer.has_value(); });
        return m_answer;
    }

    std::optional<Answer> answer()
    {
        const std::lock_guard lock(m_mutex);
        return m_answer;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<Answer> m_answer;
};

// The thread on which every keyring job runs, with its own event loop, one job at a time:
// the keyring answers its calls in turn anyway, and a queue of our own lets a call that its
// caller gave up on before its turn be dropped, and tells whether the current one is held.
// Every call ends: at the time limit (a timer of this thread, on the monotonic clock) the store
// says whether someone will still answer it (a prompt is open); if not, the call is given up
// and the queue goes on, whether or not the keyring's library ever calls back. It is stopped
// when the application quits, without waiting for the keyring.
class KeychainThread {
public:
    using Operation = std::function<void(Store&, Store::Done)>;
    using Finish = std::function<void(Answer)>;
    using Flag = std::shared_ptr<std::atomic<bool>>;

    static KeychainThread& instance()
    {
        static KeychainThread* const thread = new KeychainThread;
        return *thread;
    }

    // A call the old store still holds is given up: its caller hears a failure, a late answer
    // is dropped, and the queue goes on with the new store.
    void setStore(std::shared_ptr<Store> store, std::chrono::milliseconds wait)
    {
        Finish abandoned;
        bool running = false;
        {
            const std::lock_guard lock(m_mutex);
            m_store = store ? std::move(store) : secretService();
            m_wait = wait;
            if (m_busy) {
                abandoned = std::exchange(m_current, nullptr);
                m_busy = false;
                m_held = false;
                ++m_serial;
            }
            running = m_running;
        }
        if (abandoned)
            abandoned(Answer{});
        if (running)
            QMetaObject::invokeMethod(
                m_context, [this] { startNext(); }, Qt::QueuedConnection);
    }

    std::chrono::milliseconds wait()
    {
        const std::lock_guard lock(m_mutex);
        return m_wait;
    }

    bool isWaiting()
    {
        const std::lock_guard lock(m_mutex);
        return m_busy && m_held;
    }

    bool onThisThread() const { return QThread::currentThread() == &m_thread; }

    // Queues a call; `finish` runs once, on the keychain thread, with the store's answer (or a
    // failure when the thread stops first). False when the thread is not running.
    bool enqueue(Operation operation, Finish finish, Flag withdrawn = {})
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_running)
                return false;
            m_queue.push_back({std::move(operation), std::move(finish), std::move(withdrawn)});
        }
        QMetaObject::invokeMethod(
            m_context, [this] { startNext(); }, Qt::QueuedConnection);
        return true;
    }

    // A call made from a job on this very thread: waiting for the queue would wait forever,
    // so it runs here at once and the event loop turns until it answers.
    std::optional<Answer> runInline(const Operation& operation)
    {
        std::shared_ptr<Store> store;
        std::chrono::milliseconds limit;
        {
            const std::lock_guard lock(m_mutex);
            store = m_store;
            limit = m_wait;
        }
        const auto deadline = Clock::now() + limit;
        auto pending = std::make_shared<Pending>();
        operation(*store, [pending](Outcome outcome, QByteArray data) {
            pending->finish(Answer{outcome, std::move(data)});
        });
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (pending->answer() || Clock::now() >= deadline)
                loop.quit();
        });
        tick.start(10);
        if (!pending->answer())
            loop.exec();
        return pending->answer();
    }

    void stop()
    {
        std::deque<Job> left;
        Finish current;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_running)
                return;
            m_running = false;
            left.swap(m_queue);
            current = std::exchange(m_current, nullptr);
            m_busy = false;
            m_held = false;
        }
        // Whoever waits hears a failure now, rather than when the keyring lets go.
        if (current)
            current(Answer{});
        for (Job& job : left)
            job.finish(Answer{});
        m_thread.quit();
        // A job stuck inside the keyring's library must not hold the quit; the thread then
        // ends with the process.
        m_thread.wait(QDeadlineTimer(1000));
    }

private:
    struct Job {
        Operation operation;
        Finish finish;
        Flag withdrawn;
    };

    KeychainThread() : m_store(secretService())
    {
        m_thread.setObjectName(QStringLiteral("Keychain"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QCoreApplication* app = QCoreApplication::instance();
        m_running = app != nullptr;
        if (!m_running)
            return;
        Events::instance();
        m_thread.start();
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { instance().stop(); });
        qAddPostRoutine([] { instance().stop(); });
    }

    // On the keychain thread.
    void startNext()
    {
        Job job;
        std::shared_ptr<Store> store;
        quint64 serial = 0;
        std::chrono::milliseconds limit;
        {
            const std::lock_guard lock(m_mutex);
            if (m_busy || !m_running)
                return;
            while (!m_queue.empty() && m_queue.front().withdrawn && *m_queue.front().withdrawn)
                m_queue.pop_front();
            if (m_queue.empty())
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
            m_held = false;
            m_lookedAgain = false;
            serial = ++m_serial;
            m_current = std::move(job.finish);
            store = m_store;
            limit = m_wait;
        }
        job.operation(*store, [this, serial](Outcome outcome, QByteArray data) {
            QMetaObject::invokeMethod(
                m_context,
                [this, serial, outcome, data = std::move(data)] {
                    finished(serial, Answer{outcome, data});
                },
                Qt::QueuedConnection);
        });
        armLimit(serial, limit);
    }

    void armLimit(quint64 serial, std::chrono::milliseconds limit)
    {
        QTimer::singleShot(limit, Qt::PreciseTimer, m_context,
                           [this, serial] { limitPassed(serial); });
    }

    // On the keychain thread: the call of `serial` is unanswered at the limit. Held by someone
    // who will answer, it is waited for (and asked about again after each limit); otherwise it
    // is given up.
    void limitPassed(quint64 serial)
    {
        std::shared_ptr<Store> store;
        std::chrono::milliseconds limit;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_busy || serial != m_serial)
                return;
            store = m_store;
            limit = m_wait;
        }
        const std::optional<Outcome> givenUp = store->unanswered();
        Finish finish;
        bool lastLook = false;
        bool nowHeld = false;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_busy || serial != m_serial)
                return; // answered meanwhile
            if (!givenUp) {
                nowHeld = !m_held;
                m_held = true;
                m_lookedAgain = false;
            } else if (m_held && !m_lookedAgain) {
                // A prompt that has just ended: its answer is on its way.
                m_lookedAgain = lastLook = true;
            } else {
                finish = std::exchange(m_current, nullptr);
                m_busy = false;
                m_held = false;
            }
        }
        if (nowHeld)
            emit Events::instance().waiting();
        if (!givenUp)
            return armLimit(serial, limit);
        if (lastLook)
            return armLimit(serial, std::min(limit, lastLookDelay));
        if (finish)
            finish(Answer{*givenUp, {}, true});
        // Callers queued behind it may have said that they wait: the keyring is free again.
        emit Events::instance().answeredAgain();
        startNext();
    }

    // On the keychain thread: the store answered the job of `serial`.
    void finished(quint64 serial, const Answer& answer)
    {
        Finish finish;
        bool wasWaiting = false;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_busy || serial != m_serial)
                return;
            finish = std::exchange(m_current, nullptr);
            wasWaiting = m_held;
            m_busy = false;
            m_held = false;
        }
        if (finish)
            finish(answer);
        if (wasWaiting)
            emit Events::instance().answeredAgain();
        startNext();
    }

    QThread m_thread;
    QObject* m_context = nullptr;
    std::mutex m_mutex;
    std::shared_ptr<Store> m_store;
    std::chrono::milliseconds m_wait = timeout;
    bool m_running = false;
    std::deque<Job> m_queue;
    bool m_busy = false;
    bool m_held = false; // the current call is held past the limit by someone who will answer
    bool m_lookedAgain = false; // the one more look after its holder let go is due
    quint64 m_serial = 0;
    Finish m_current;
};

std::atomic<bool> refusingOnMainThread = false;
// How long past the limit a waiting caller still listens: the store may take this long to say
// whether the call is held (it asks the bus, each question with a short limit of its own).
constexpr std::chrono::milliseconds giveUpGrace{4000};

// A call that waits, up to the time limit: nothing when the keyring did not answer in time.
std::optional<Answer> waitFor(const KeychainThread::Operation& operation)
{
    if (refusingOnMainThread) {
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread()) {
            static std::once_flag told;
            std::call_once(
                told, [] { qWarning("Keychain: a waiting call on the main thread was refused"); });
            return Answer{};
        }
    }
    KeychainThread& thread = KeychainThread::instance();
    if (thread.onThisThread())
        return thread.runInline(operation);
    // Behind a call the keyring holds, this one would only wait out its limit in the queue.
    if (thread.isWaiting())
        return std::nullopt;
    // A moment past the limit, so that a call made at once hears how the keychain thread ended
    // it (given up, or held) rather than running out first.
    const std::chrono::milliseconds wait = thread.wait();
    const auto deadline = Clock::now() + wait + std::min(wait, giveUpGrace);
    auto pending = std::make_shared<Pending>();
    auto withdrawn = std::make_shared<std::atomic<bool>>(false);
    if (!thread.enqueue(
            operation, [pending](const Answer& answer) { pending->finish(answer); }, withdrawn))
        return Answer{};
    std::optional<Answer> answer = pending->waitUntil(deadline);
    if (!answer)
        *withdrawn = true; // still queued: never made
    return answer;
}

// A call whose answer comes back on the calling thread, through `context`.
void callLater(KeychainThread::Operation operation, QObject* context,
               std::function<void(const Answer&)> done)
{
    // The relay belongs to the calling thread and outlives the call, so the answer can always
    // be posted to it; `context` may go meanwhile.
    auto* relay = new QObject;
    const QPointer<QObject> guard(context);
    auto deliver = [relay, guard, done = std::move(done)](const Answer& answer) {
        QMetaObject::invokeMethod(
            relay,
            [relay, guard, done, answer] {
                if (guard)
                    done(answer);
                relay->deleteLater();
            },
            Qt::QueuedConnection);
    };
    if (!KeychainThread::instance().enqueue(std::move(operation), deliver))
        deliver(Answer{});
}

Result resultOf(const Answer& answer)
{
    switch (answer.outcome) {
    case Outcome::Done:
        return Result::Done;
    case Outcome::NotFound:
        return Result::NotFound;
    case Outcome::NoKeyring:
        return Result::NoKeyring;
    case Outcome::Failed:
        break;
    }
    return Result::Failed;
}

Reading decoded(const Answer& answer)
{
    if (answer.outcome != Outcome::Done)
        return {resultOf(answer), {}};
    // Strict: bytes that are not UTF-8 read as nothing rather than as replacement
    // characters, and a leading byte-order mark is part of the value.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(answer.data);
    if (decoder.hasError())
        return {Result::Failed, {}};
    return {Result::Done, text};
}

// A write or a removal: a missing item is no answer of theirs.
Result changeResult(const Answer& answer)
{
    const Result result = resultOf(answer);
    return result == Result::NotFound ? Result::Failed : result;
}

// Captured by value: the job may outlive the call when the keyring is slow to answer.
KeychainThread::Operation readOperation(const QString& account, const QString& service)
{
    return [account, service](Store& store, Store::Done done) {
        store.read(service, account, std::move(done));
    };
}

KeychainThread::Operation writeOperation(const QString& value, const QString& account,
                                         const QString& service)
{
    return [account, service, utf8 = value.toUtf8()](Store& store, Store::Done done) {
        store.write(service, account, utf8, std::move(done));
    };
}

KeychainThread::Operation removeOperation(const QString& account, const QString& service)
{
    return [account, service](Store& store, Store::Done done) {
        store.remove(service, account, std::move(done));
    };
}

KeychainThread::Operation itemOperation(const Batch::Item& item)
{
    return item.value ? writeOperation(*item.value, item.account, item.service)
                      : removeOperation(item.account, item.service);
}

} // namespace

QString waitingText()
{
    return QStringLiteral("Waiting for the keyring\u2026");
}

QString noKeyringText()
{
    return QStringLiteral("No keyring is running (Secret Service), so nothing was saved. Start "
                          "the desktop keyring (GNOME Keyring or KWallet) and try again.");
}

QString refusedText(Result result, const QString& otherwise)
{
    return result == Result::NoKeyring ? noKeyringText() : otherwise;
}

QString keyringNeededText()
{
    return QStringLiteral("No keyring is running (Secret Service), and this widget keeps its "
                          "secret there. Start the desktop keyring (GNOME Keyring or KWallet).");
}

Reading read(const QString& account, const QString& service)
{
    const std::optional<Answer> answer = waitFor(readOperation(account, service));
    if (!answer)
        return {Result::NoAnswer, {}};
    return decoded(*answer);
}

std::optional<QString> value(const QString& account, const QString& service)
{
    return read(account, service).found();
}

bool set(const QString& value, const QString& account, const QString& service)
{
    return store(value, account, service) == Result::Done;
}

Result store(const QString& value, const QString& account, const QString& service)
{
    const std::optional<Answer> answer = waitFor(writeOperation(value, account, service));
    return answer ? changeResult(*answer) : Result::NoAnswer;
}

bool deleteItem(const QString& account, const QString& service)
{
    const std::optional<Answer> answer = waitFor(removeOperation(account, service));
    return answer && answer->outcome == Outcome::Done;
}

void read(const QString& account, const QString& service, QObject* context,
          std::function<void(Reading)> done)
{
    callLater(readOperation(account, service), context,
              [done = std::move(done)](const Answer& answer) { done(decoded(answer)); });
}

void write(const QString& value, const QString& account, const QString& service, QObject* context,
           std::function<void(Result)> done)
{
    callLater(writeOperation(value, account, service), context,
              [done = std::move(done)](const Answer& answer) { done(changeResult(answer)); });
}

void remove(const QString& account, const QString& service, QObject* context,
            std::function<void(Result)> done)
{
    callLater(removeOperation(account, service), context,
              [done = std::move(done)](const Answer& answer) { done(changeResult(answer)); });
}

bool isWaiting()
{
    return KeychainThread::instance().isWaiting();
}

Events& Events::instance()
{
    static Events* const events = [] {
        auto* made = new Events;
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *events;
}

// One batch on its way: the earlier values read so far and the writes made, with the anchor
// that the asynchronous calls answer through. It holds itself until the keyring has answered
// its last call.
struct BatchRun {
    Batch batch;
    std::unique_ptr<QObject> anchor = std::make_unique<QObject>();
    std::function<void(Batch::Outcome)> done;
    QPointer<QObject> context;
    bool withdrawn = false;
    // Withdrawn, or nobody left to hear the outcome: what was written goes back.
    bool abandoned() const { return withdrawn || !context; }
    std::vector<std::optional<QString>> earlier; // of the writes made
    std::shared_ptr<BatchRun> self;

    void next(std::size_t index)
    {
        if (abandoned())
            return putBack();
        if (index == batch.writes.size())
            return finished();
        const Batch::Item& item = batch.writes[index];
        read(item.account, item.service, anchor.get(), [this, index](const Reading& reading) {
            if (abandoned())
                return putBack();
            if (reading.result == Result::Failed || reading.result == Result::NoKeyring)
                return refused(index, reading.result);
            const Batch::Item& item = batch.writes[index];
            callLater(itemOperation(item), anchor.get(),
                      [this, index, previous = reading.found()](const Answer& answer) {
                          // Given up, the write may still land: its earlier value goes back
                          // too.
                          if (answer.outcome == Outcome::Done || answer.givenUp)
                              earlier.push_back(previous);
                          if (answer.outcome != Outcome::Done)
                              return refused(index, changeResult(answer));
                          next(index + 1);
                      });
        });
    }

    void finished()
    {
        if (abandoned())
            return putBack();
        report({Result::Done, 0});
        // Old items go last and quietly: nothing refers to them any more.
        for (const Batch::Item& item : batch.forget)
            KeychainThread::instance().enqueue(removeOperation(item.account, item.service),
                                               [](const Answer&) {});
        release();
    }

    void refused(std::size_t index, Result result)
    {
        report({result, index});
        putBack();
    }

    void report(const Batch::Outcome& outcome)
    {
        if (!withdrawn && context && done)
            done(outcome);
        done = nullptr;
    }

    // Queued after everything this batch wrote, so each earlier value lands last.
    void putBack()
    {
        for (std::size_t i = earlier.size(); i-- > 0;) {
            Batch::Item item = batch.writes[i];
            item.value = earlier[i];
            KeychainThread::instance().enqueue(itemOperation(item), [](const Answer&) {});
        }
        release();
    }

    void release()
    {
        // Freed once the call that got here has returned.
        QTimer::singleShot(0, QCoreApplication::instance(), [keep = std::move(self)] {});
    }
};

Batch::Handle Batch::start(QObject* context, std::function<void(Outcome)> done) const
{
    auto run = std::make_shared<BatchRun>();
    run->batch = *this;
    run->done = std::move(done);
    run->context = context;
    run->self = run;
    run->next(0);
    return run;
}

void Batch::withdraw(const Handle& handle)
{
    if (handle)
        handle->withdrawn = true;
}

Batch::Outcome Batch::runWaiting() const
{
    std::vector<Item> made; // with their earlier values, to put back
    const auto putBack = [&made] {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            KeychainThread::instance().enqueue(itemOperation(*it), [](const Answer&) {});
    };
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const Item& item = writes[i];
        const Reading previous = Keychain::read(item.account, item.service);
        if (previous.result != Result::Done && previous.result != Result::NotFound) {
            putBack();
            return {previous.result, i};
        }
        const std::optional<Answer> answer = waitFor(itemOperation(item));
        if (!answer || answer->outcome != Store::Outcome::Done) {
            // Unanswered or given up, the write may still land: what is put back is queued
            // behind it.
            if (!answer || answer->givenUp)
                made.push_back({item.account, item.service, previous.found()});
            putBack();
            return {answer ? changeResult(*answer) : Result::NoAnswer, i};
        }
        made.push_back({item.account, item.service, previous.found()});
    }
    for (const Item& item : forget)
        (void)deleteItem(item.account, item.service);
    return {Result::Done, 0};
}

void replaceStoreForTesting(std::shared_ptr<Store> store, std::chrono::milliseconds wait)
{
    KeychainThread::instance().setStore(std::move(store), wait);
}

void refuseWaitingOnMainThread()
{
    refusingOnMainThread = true;
}

} // namespace Keychain
