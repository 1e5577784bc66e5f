#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class DashboardViewController;

// When a capture of the window can be taken: every widget of the active board that loads at
// all has loaded or failed (one restored with its saved data counts as loaded), and the
// header has had its answers. Widgets that never come into sight never load, so a board of
// them settles only at the watch's limit.
namespace BoardSettling {

bool hasSettled(DashboardViewController& dashboard);

// Calls `then` once, on a later turn of the event loop: as soon as the board has settled,
// looked at whenever a load or a header refresh ends, or when `limitMs` has passed, whichever
// comes first. Goes with its parent.
class Watch : public QObject {
public:
    Watch(DashboardViewController& dashboard, int limitMs, std::function<void()> then,
          QObject* parent);

private:
    void check();
    void finish();

    DashboardViewController& m_dashboard;
    std::function<void()> m_then;
    QTimer m_limit;
    bool m_finished = false;
};

} // namespace BoardSettling
