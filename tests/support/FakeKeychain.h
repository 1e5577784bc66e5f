/*
 * Keeps secrets in a map and answers keychain calls from it, with switches that make it fail, stay
 * silent, report no keyring or hold calls back. FakeKeychain installs its store for as long as it
 * lives, while the test sets the switches and inspects items through `store`. Each call checks the
 * switches in one order: holding, silent, no keyring, then failing. One mutex guards all the state
 * and is let go before a callback runs.
 */
#pragma once

#include "platform/Keychain.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// An in-memory keychain for the length of one test; the desktop keyring is never touched.
class FakeKeychain {
public:
    // Answers come on the calling thread, before read(), write() or remove() returns, unless the
    // call is held or silenced.
    class Store final : public Keychain::Store {
    public:
        void read(const QString& service, const QString& account, Done done) override
        {
            std::unique_lock lock(m_mutex);
            // The lambda copies the arguments and calls the whole method again later, so a held
            // call meets the switches and items as they are at release, not as they were when it
            // was made.
            if (m_holding)
                return m_held.push_back([=, this] { read(service, account, done); });
            // `done` is dropped here, so a later setSilent(false) doesn't bring this answer back.
            if (m_silent)
                return;
            if (m_noKeyring)
                return answer(lock, done, Outcome::NoKeyring);
            if (m_failing)
                return answer(lock, done, Outcome::Failed);
            const auto it = m_items.find({service, account});
            if (it == m_items.end())
                return answer(lock, done, Outcome::NotFound);
            // The bytes are copied into answer()'s parameter while the mutex is still held, so a
            // later write can't change what `done` receives.
            answer(lock, done, Outcome::Done, it->second);
        }
        void write(const QString& service, const QString& account, const QByteArray& utf8,
                   Done done) override
        {
            std::unique_lock lock(m_mutex);
            if (m_holding)
                return m_held.push_back([=, this] { write(service, account, utf8, done); });
            if (m_silent)
                return;
            if (m_noKeyring)
                return answer(lock, done, Outcome::NoKeyring);
            // A refused write leaves the item's earlier value in place. Refusal goes by account
            // alone, under whatever service, and doesn't touch read() or remove().
            const bool refused = m_failing || m_refused.count(account) > 0;
            if (!refused)
                m_items[{service, account}] = utf8;
            answer(lock, done, refused ? Outcome::Failed : Outcome::Done);
        }
        void remove(const QString& service, const QString& account, Done done) override
        {
            std::unique_lock lock(m_mutex);
            if (m_holding)
                return m_held.push_back([=, this] { remove(service, account, done); });
            if (m_silent)
                return;
            if (m_noKeyring)
                return answer(lock, done, Outcome::NoKeyring);
            // Removing an item that isn't there still answers Done, unlike read(), which answers
            // NotFound.
            if (!m_failing)
                m_items.erase({service, account});
            answer(lock, done, m_failing ? Outcome::Failed : Outcome::Done);
        }

        // Held calls are the prompt's: someone will answer them. Silent ones nobody answers.
        std::optional<Outcome> unanswered() override
        {
            std::lock_guard lock(m_mutex);
            if (m_holding)
                return std::nullopt;
            // Holding is checked first, as in the calls, so it wins over an absent keyring. A
            // silent store has no case of its own and gives Failed.
            return m_noKeyring ? Outcome::NoKeyring : Outcome::Failed;
        }

        // Goes past the switches, as item() does, so a test can fill and inspect the store while
        // calls fail or are held.
        void put(const QString& service, const QString& account, const QByteArray& utf8)
        {
            std::lock_guard lock(m_mutex);
            m_items[{service, account}] = utf8;
        }
        std::optional<QByteArray> item(const QString& service, const QString& account) const
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_items.find({service, account});
            return it == m_items.end() ? std::nullopt : std::optional(it->second);
        }
        void setFailing(bool failing)
        {
            std::lock_guard lock(m_mutex);
            m_failing = failing;
        }
        // Writes to this account fail from now on.
        void refuseWrites(const QString& account)
        {
            std::lock_guard lock(m_mutex);
            m_refused.insert(account);
        }
        // A keyring that takes every request and never answers.
        void setSilent(bool silent)
        {
            std::lock_guard lock(m_mutex);
            m_silent = silent;
        }
        // No keyring on the bus: every call is answered so at once.
        void setNoKeyring(bool absent)
        {
            std::lock_guard lock(m_mutex);
            m_noKeyring = absent;
        }

        // A keyring whose prompt is open: it takes every request and answers none until
        // release(), which answers them as they stand then.
        void hold()
        {
            std::lock_guard lock(m_mutex);
            m_holding = true;
        }
        // Counts the calls waiting now; release() takes them all off before it runs the first.
        std::size_t heldCalls() const
        {
            std::lock_guard lock(m_mutex);
            return m_held.size();
        }
        void release()
        {
            std::vector<std::function<void()>> held;
            {
                std::lock_guard lock(m_mutex);
                m_holding = false;
                // The calls are taken out under the lock but run after it, because each locks the
                // same non-recursive mutex again. m_holding must be false by then or they would
                // queue anew. They run in order of arrival on the releasing thread; if a callback
                // calls hold(), the rest are held again.
                held.swap(m_held);
            }
            for (const auto& call : held)
                call();
        }

    private:
        static void answer(std::unique_lock<std::mutex>& lock, const Done& done, Outcome outcome,
                           QByteArray bytes = {})
        {
            // Unlocking first lets `done` call back into the store, which would otherwise
            // deadlock. The lock passed in must be owned.
            lock.unlock();
            done(outcome, std::move(bytes));
        }

        mutable std::mutex m_mutex;
        // Keyed by service and account together, so one account name under two services makes two
        // items.
        std::map<std::pair<QString, QString>, QByteArray> m_items;
        bool m_failing = false;
        bool m_silent = false;
        bool m_noKeyring = false;
        bool m_holding = false;
        std::vector<std::function<void()>> m_held;
        std::set<QString> m_refused;
    };

    explicit FakeKeychain(std::chrono::milliseconds wait = std::chrono::seconds(2))
    {
        // `store` is declared last, but its initializer runs before this body, so the pointer is
        // already set.
        Keychain::replaceStoreForTesting(store, wait);
    }
    ~FakeKeychain() { Keychain::replaceStoreForTesting(nullptr); }
    FakeKeychain(const FakeKeychain&) = delete;
    FakeKeychain& operator=(const FakeKeychain&) = delete;

    const std::shared_ptr<Store> store = std::make_shared<Store>();
};
