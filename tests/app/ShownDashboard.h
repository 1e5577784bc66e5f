#pragma once

#include "app/AppWindows.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/MemoryBoardStore.h"
#include "settings/WidgetEditors.h"

#include "FakeKeychain.h"
#include "TempHome.h"

#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>

#include <unistd.h>

// The dashboard on the real window factory, in a home of its own, shown at the first size of
// its window: what the tests of its secondary windows open them from.
struct ShownDashboard {
    ShownDashboard() : ShownDashboard(webEngineReady(), std::make_unique<AppWindows>()) {}

    // The first widget of the board that has a settings window.
    std::optional<QUuid> configurableWidget()
    {
        const std::vector<WidgetSpec> widgets = dashboard.store().activeWidgets();
        const auto found = std::find_if(widgets.begin(), widgets.end(), [](const WidgetSpec& w) {
            return WidgetEditors::hasEditor(w.kind);
        });
        return found == widgets.end() ? std::nullopt : std::optional<QUuid>(found->id);
    }

    TempHome home;
    FakeKeychain keychain;
    AppWindows* factory;
    DashboardViewController dashboard;
    QWidget* main;

private:
    ShownDashboard(bool, std::unique_ptr<AppWindows> windows)
        : factory(windows.get()),
          dashboard(std::make_unique<MemoryBoardStore>(), std::move(windows)),
          main(dashboard.view()->window())
    {
        factory->setStore(&dashboard.store());
        main->resize(1320, 860);
        main->show();
    }

    // The page engine's sandbox does not start as root.
    static bool webEngineReady()
    {
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return true;
    }
};
