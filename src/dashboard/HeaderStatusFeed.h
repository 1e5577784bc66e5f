#pragma once

#include "header/HeaderStatusController.h"

#include <memory>
#include <optional>

class DashboardViewController;

// The header capsule's status: fetched for the home place (or the first weather widget's, or
// a fallback) and handed on to the store, the strip and the clock tiles. Main thread only.
class HeaderStatusFeed {
public:
    explicit HeaderStatusFeed(DashboardViewController& owner);
    ~HeaderStatusFeed();

    // Starts fetching again with the stored place and unit; saves them when asked or when a
    // place is already stored.
    void setup(bool saveDefaults);
    // The status and the network, forced or as their interval allows.
    void refresh(bool forced);

    HeaderStatusController* controller() const { return m_controller.get(); }
    // The last record, handed to every new header.
    const std::optional<HeaderStatus>& status() const { return m_status; }

private:
    void statusChanged(const HeaderStatus& status, bool celsius);

    DashboardViewController& m_owner;
    std::unique_ptr<HeaderStatusController> m_controller;
    std::optional<HeaderStatus> m_status;
};
