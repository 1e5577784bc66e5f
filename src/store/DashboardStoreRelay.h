#pragma once

#include "store/DashboardStore.h"

#include <QMetaObject>

#include <mutex>

// The one way from a worker back to the store. A post made after detach() is dropped; one
// made before reaches the store on a later turn of the main loop, or is discarded with the
// store's other pending events if the store goes first.
class DashboardStore::Relay {
public:
    explicit Relay(DashboardStore* store) : m_store(store) {}

    template <class F> void post(F&& f)
    {
        std::lock_guard lock(m_mutex);
        if (m_store)
            QMetaObject::invokeMethod(m_store, std::forward<F>(f), Qt::QueuedConnection);
    }

    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_store = nullptr;
    }

private:
    std::mutex m_mutex;
    DashboardStore* m_store;
};
