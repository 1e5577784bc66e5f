#pragma once

#include "TempHome.h"
#include "Waiting.h"
#include "kinds/CoreKinds.h"
#include "model/JsonCoder.h"
#include "platform/Keychain.h"
#include "services/ServiceError.h"
#include "store/DashboardStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace storetest {

// Runs the event loop until `done` holds or two seconds have passed.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 2000)
{
    return Waiting::until(done, timeoutMs);
}

inline QDateTime epoch()
{
    return QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc());
}

// Stands in for the services: answers on the worker thread with `respond`, counts calls,
// and in hold mode keeps each call waiting until the test lets it go.
class FakeDispatcher {
public:
    std::function<WidgetPayload(const WidgetSpec&)> respond =
        [](const WidgetSpec&) -> WidgetPayload { throw ServiceError::empty(); };

    WidgetPayload operator()(const WidgetSpec& spec, const FetchContext& context)
    {
        std::unique_lock lock(m_mutex);
        m_calls.push_back(spec.id);
        m_contexts.push_back(context);
        ++m_running;
        m_maxRunning = std::max(m_maxRunning, m_running);
        const quint64 ticket = m_nextTicket++;
        m_waiting[ticket] = spec.id;
        m_changed.notify_all();
        Waiting::wake();
        m_changed.wait(lock, [&] { return !m_hold || m_open || m_released.count(ticket); });
        --m_running;
        m_waiting.erase(ticket);
        auto respond = m_respond.count(ticket) ? m_respond[ticket] : this->respond;
        lock.unlock();
        // A test waiting for the call to end is woken; its result is posted right after.
        Waiting::wake();
        return respond(spec);
    }

    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_hold = true;
    }
    // Lets the oldest waiting call for this widget go, answering with `answer` when given;
    // false when none is waiting.
    bool release(const QUuid& id, std::function<WidgetPayload(const WidgetSpec&)> answer = {})
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [ticket, waitingID] : m_waiting) {
            if (waitingID != id || m_released.count(ticket))
                continue;
            if (answer)
                m_respond[ticket] = std::move(answer);
            m_released.insert(ticket);
            m_changed.notify_all();
            return true;
        }
        return false;
    }
    bool releaseNewest(const QUuid& id, std::function<WidgetPayload(const WidgetSpec&)> answer)
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_waiting.rbegin(); it != m_waiting.rend(); ++it) {
            if (it->second != id || m_released.count(it->first))
                continue;
            m_respond[it->first] = std::move(answer);
            m_released.insert(it->first);
            m_changed.notify_all();
            return true;
        }
        return false;
    }
    void releaseAll()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    int calls() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_calls.size());
    }
    int callsFor(const QUuid& id) const
    {
        std::lock_guard lock(m_mutex);
        return int(std::count(m_calls.begin(), m_calls.end(), id));
    }
    std::vector<QUuid> calledIDs() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::vector<FetchContext> contexts() const
    {
        std::lock_guard lock(m_mutex);
        return m_contexts;
    }
    int running() const
    {
        std::lock_guard lock(m_mutex);
        return m_running;
    }
    int maxRunning() const
    {
        std::lock_guard lock(m_mutex);
        return m_maxRunning;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QUuid> m_calls;
    std::vector<FetchContext> m_contexts;
    std::map<quint64, std::function<WidgetPayload(const WidgetSpec&)>> m_respond;
    std::set<quint64> m_released;
    std::map<quint64, QUuid> m_waiting;
    quint64 m_nextTicket = 0;
    int m_running = 0;
    int m_maxRunning = 0;
    bool m_hold = false;
    bool m_open = false;
};

// A keyring in memory that can be told to refuse writes.
class MemoryKeyring final : public Keychain::Store {
public:
    std::map<std::pair<QString, QString>, QByteArray> items;
    std::atomic<bool> refuseWrites = false;
    std::atomic<bool> neverAnswer = false;
    std::atomic<int> writes = 0;

    void read(const QString& service, const QString& account, Done done) override
    {
        const auto it = items.find({service, account});
        if (it == items.end())
            done(Outcome::NotFound, {});
        else
            done(Outcome::Done, it->second);
    }
    void write(const QString& service, const QString& account, const QByteArray& utf8,
               Done done) override
    {
        ++writes;
        if (neverAnswer)
            return;
        if (refuseWrites) {
            done(Outcome::Failed, {});
            return;
        }
        items[{service, account}] = utf8;
        done(Outcome::Done, {});
    }
    void remove(const QString& service, const QString& account, Done done) override
    {
        items.erase({service, account});
        done(Outcome::Done, {});
    }
};

// A private home, a fake clock, random source, keyring and dispatcher; stores made here
// share them.
class StoreFixture : public ::testing::Test {
protected:
    TempHome home;
    std::shared_ptr<MemoryKeyring> keyring = std::make_shared<MemoryKeyring>();
    QDateTime clock = epoch();
    // The monotonic clock, nowhere near the wall clock's numbers: a due time read on the
    // wrong one is far off.
    std::chrono::milliseconds elapsed = std::chrono::hours(100);
    // Where in [low, high] the random source answers: 0 the low end, 1 the high end.
    double randomAt = 0;
    std::vector<std::pair<double, double>> randomRanges;
    std::shared_ptr<FakeDispatcher> dispatcher = std::make_shared<FakeDispatcher>();
    std::vector<bool> contextOnMainThread;
    FetchContext context = [] {
        FetchContext c;
        c.headerPlace = Place{QStringLiteral("Oslo"), 59.91, 10.75};
        c.headerCelsius = false;
        return c;
    }();
    std::unique_ptr<DashboardStore> store;

    StoreFixture() { Keychain::replaceStoreForTesting(keyring, std::chrono::milliseconds(500)); }
    ~StoreFixture() override
    {
        dispatcher->releaseAll();
        store.reset();
        Keychain::replaceStoreForTesting(nullptr);
    }

    // Reading a file of the store waits for its writes first.
    QString path(const QString& name) const
    {
        if (store)
            store->flushWrites();
        return QDir(home.dataDir()).filePath(name);
    }
    QByteArray fileBytes(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeCollection(const DashboardCollection& collection) const
    {
        writeFile(QStringLiteral("dashboard.json"), DashboardDocument::fileBytes(collection));
    }

    DashboardStore::Dependencies dependencies()
    {
        DashboardStore::Dependencies deps;
        deps.clock = [this] { return clock; };
        deps.monotonic = [this] { return elapsed; };
        deps.random = [this](double low, double high) {
            randomRanges.emplace_back(low, high);
            return low + (high - low) * randomAt;
        };
        auto fake = dispatcher;
        deps.dispatcher = [fake](const WidgetSpec& spec, const FetchContext& ctx) {
            return (*fake)(spec, ctx);
        };
        deps.context = [this] {
            contextOnMainThread.push_back(QThread::currentThread() ==
                                          QCoreApplication::instance()->thread());
            return context;
        };
        // Only the test's own ticks and the first one of start().
        deps.tickInterval = std::chrono::hours(1);
        // The families' own front-page check, decks and fortunes, as the app fills them in.
        fillFamilyDependencies(deps);
        return deps;
    }

    DashboardStore& makeStore()
    {
        if (store)
            dispatcher->releaseAll();
        store.reset();
        store = std::make_unique<DashboardStore>(dependencies());
        return *store;
    }

    // Time passes on both clocks.
    void advance(double seconds)
    {
        const qint64 ms = qint64(seconds * 1000);
        clock = clock.addMSecs(ms);
        elapsed += std::chrono::milliseconds(ms);
    }
    // The wall clock is set back or forward; no time passes.
    void setWallClock(double seconds) { clock = clock.addMSecs(qint64(seconds * 1000)); }
    double secondsUntilDue(const QUuid& id) const
    {
        const auto schedule = store->schedule(id);
        return schedule ? double((schedule->next - elapsed).count()) / 1000.0 : -1e9;
    }
    // Waits until no load of the store is running.
    bool settle() const
    {
        return waitFor([&] { return store->inFlightCount() == 0; });
    }
    // Waits until `count` more fetch results than `before` have come back to the store.
    bool returned(quint64 before, quint64 count = 1) const
    {
        return waitFor([&] { return store->returnedFetches() >= before + count; });
    }
};

inline WidgetSpec widget(WidgetKind kind, std::optional<WidgetConfig> config = std::nullopt)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::move(config)};
}

inline DashboardBoard board(const QString& name, std::vector<WidgetSpec> widgets,
                            BoardKind kind = BoardKind::grid)
{
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Main"), std::move(widgets)};
    return DashboardBoard{QUuid::createUuid(), name, DashboardLayout{{std::move(section)}}, kind,
                          std::nullopt};
}

inline DashboardCollection collection(std::vector<DashboardBoard> boards, qint64 version = 2)
{
    const QUuid active = boards.empty() ? QUuid() : boards.front().id;
    return DashboardCollection{std::move(boards), active, version};
}

inline WeatherSnapshot weatherAt(qint64 temp, const QDateTime& updated)
{
    WeatherSnapshot weather;
    weather.temp = temp;
    weather.high = temp + 3;
    weather.low = temp - 3;
    weather.updated = updated;
    return weather;
}

} // namespace storetest
