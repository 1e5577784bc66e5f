#include "BoardSettling.h"

#include "dashboard/DashboardViewController.h"
#include "header/HeaderStatusController.h"

#include <utility>

namespace BoardSettling {

bool hasSettled(DashboardViewController& dashboard)
{
    const BoardStore& store = dashboard.store();
    for (const WidgetSpec& spec : store.activeWidgets()) {
        if (spec.refreshInterval() <= 0)
            continue; // never loads
        const LoadState state = store.state(spec.id);
        if (state.isIdle() || state.isLoading())
            return false;
    }
    const HeaderStatusController* header = dashboard.headerStatusController();
    return !header || header->hasSettled();
}

Watch::Watch(DashboardViewController& dashboard, int limitMs, std::function<void()> then,
             QObject* parent)
    : QObject(parent), m_dashboard(dashboard), m_then(std::move(then))
{
    // Queued: the tiles of the change are replaced and laid out before the look.
    connect(&dashboard, &DashboardViewController::loadProgressed, this, &Watch::check,
            Qt::QueuedConnection);
    m_limit.setSingleShot(true);
    m_limit.setTimerType(Qt::PreciseTimer);
    connect(&m_limit, &QTimer::timeout, this, &Watch::finish);
    m_limit.start(limitMs);
    // A board that has nothing left to load settles without any change.
    QTimer::singleShot(0, this, &Watch::check);
}

void Watch::check()
{
    if (!m_finished && hasSettled(m_dashboard))
        QTimer::singleShot(0, this, &Watch::finish);
}

void Watch::finish()
{
    if (std::exchange(m_finished, true))
        return;
    m_limit.stop();
    disconnect(&m_dashboard, nullptr, this, nullptr);
    m_then();
}

} // namespace BoardSettling
