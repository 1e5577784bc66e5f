#include "platform/Keychain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <condition_variable>
#include <mutex>

namespace Keychain {
namespace {

using Outcome = Store::Outcome;
using Clock = std::chrono::steady_clock;

struct Answer {
    Outcome outcome = Outcome::Failed;
    QByteArray data;
};

// One call's answer, shared by the waiting caller and the keychain thread, which may still
// answer after the caller has given up waiting.
class Pending {
public:
    void finish(Outcome outcome, QByteArray data)
    {
        const std::lock_guard lock(m_mutex);
        if (m_answer)
            return;
        m_answer = Answer{outcome, std::move(data)};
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

class SecretServiceStore final : public Store {
public:
    void read(const QString& service, const QString& account, Done done) override
    {
        auto* job = new QKeychain::ReadPasswordJob(service);
        prepare(job, account);
        QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* finished) {
            switch (finished->error()) {
            case QKeychain::NoError:
                done(Outcome::Done,
                     static_cast<QKeychain::ReadPasswordJob*>(finished)->binaryData());
                break;
            case QKeychain::EntryNotFound:
                done(Outcome::NotFound, {});
                break;
            default:
                done(Outcome::Failed, {});
            }
        });
        job->start();
    }

    void write(const QString& service, const QString& account, const QByteArray& utf8,
               Done done) override
    {
        // The Secret Service's text form ends at a NUL: rather than store a cut value, refuse.
        if (utf8.contains('\0')) {
            done(Outcome::Failed, {});
            return;
        }
        auto* job = new QKeychain::WritePasswordJob(service);
        prepare(job, account);
        job->setTextData(QString::fromUtf8(utf8));
        connectDone(job, std::move(done), false);
        job->start();
    }

    void remove(const QString& service, const QString& account, Done done) override
    {
        auto* job = new QKeychain::DeletePasswordJob(service);
        prepare(job, account);
        connectDone(job, std::move(done), true);
        job->start();
    }

private:
    static void prepare(QKeychain::Job* job, const QString& account)
    {
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(account);
    }

    static void connectDone(QKeychain::Job* job, Done done, bool missingIsDone)
    {
        QObject::connect(
            job, &QKeychain::Job::finished, job, [done, missingIsDone](QKeychain::Job* finished) {
                const bool ok = finished->error() == QKeychain::NoError ||
                                (missingIsDone && finished->error() == QKeychain::EntryNotFound);
                done(ok ? Outcome::Done : Outcome::Failed, {});
            });
    }
};

// The thread on which every keyring job runs, with its own event loop, so that callers on any
// thread (the main thread included) can simply wait for the answer. It is stopped when the
// application object goes away.
class KeychainThread {
public:
    using Operation = std::function<void(Store&, Store::Done)>;

    static KeychainThread& instance()
    {
        static KeychainThread* const thread = new KeychainThread;
        return *thread;
    }

    void setStore(std::shared_ptr<Store> store, std::chrono::milliseconds wait)
    {
        const std::lock_guard lock(m_mutex);
        m_store = store ? std::move(store) : secretService();
        m_wait = wait;
    }

    Answer run(const Operation& operation)
    {
        std::shared_ptr<Store> store;
        std::chrono::milliseconds wait;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_running)
                return {};
            store = m_store;
            wait = m_wait;
        }
        const auto deadline = Clock::now() + wait;
        auto pending = std::make_shared<Pending>();
        auto start = [store, operation, pending] {
            operation(*store, [pending](Outcome outcome, QByteArray data) {
                pending->finish(outcome, std::move(data));
            });
        };

        if (QThread::currentThread() == &m_thread) {
            // Called from a job on this very thread: waiting for the thread would wait
            // forever, so run the job here and turn the event loop until it answers.
            start();
            QEventLoop loop;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
                if (pending->answer() || Clock::now() >= deadline)
                    loop.quit();
            });
            tick.start(10);
            if (!pending->answer())
                loop.exec();
            return pending->answer().value_or(Answer{});
        }

        if (!QMetaObject::invokeMethod(m_context, start, Qt::QueuedConnection))
            return {};
        return pending->waitUntil(deadline).value_or(Answer{});
    }

private:
    KeychainThread() : m_store(secretService())
    {
        m_thread.setObjectName(QStringLiteral("Keychain"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_running = QCoreApplication::instance() != nullptr;
        if (!m_running)
            return;
        m_thread.start();
        qAddPostRoutine([] { instance().stop(); });
    }

    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_running = false;
        }
        m_thread.quit();
        m_thread.wait();
    }

    QThread m_thread;
    QObject* m_context = nullptr;
    std::mutex m_mutex;
    std::shared_ptr<Store> m_store;
    std::chrono::milliseconds m_wait = timeout;
    bool m_running = false;
};

Answer run(const KeychainThread::Operation& operation)
{
    return KeychainThread::instance().run(operation);
}

} // namespace

std::optional<QString> value(const QString& account, const QString& service)
{
    // Captured by value: the job may outlive this call when the keyring is slow to answer.
    const Answer answer = run([account, service](Store& store, Store::Done done) {
        store.read(service, account, std::move(done));
    });
    if (answer.outcome != Outcome::Done)
        return std::nullopt;
    // Strict: bytes that are not UTF-8 read as nothing rather than as replacement
    // characters, and a leading byte-order mark is part of the value.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(answer.data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool set(const QString& value, const QString& account, const QString& service)
{
    const QByteArray utf8 = value.toUtf8();
    return run([account, service, utf8](Store& store, Store::Done done) {
               store.write(service, account, utf8, std::move(done));
           }).outcome == Outcome::Done;
}

bool deleteItem(const QString& account, const QString& service)
{
    return run([account, service](Store& store, Store::Done done) {
               store.remove(service, account, std::move(done));
           }).outcome == Outcome::Done;
}

std::shared_ptr<Store> secretService()
{
    return std::make_shared<SecretServiceStore>();
}

void replaceStoreForTesting(std::shared_ptr<Store> store, std::chrono::milliseconds wait)
{
    KeychainThread::instance().setStore(std::move(store), wait);
}

} // namespace Keychain
