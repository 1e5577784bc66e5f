#pragma once

#include <QObject>

#include <memory>

class QDBusServiceWatcher;

// Tells when a desktop tray may have appeared: on X11 when a tray manager takes a screen's
// tray selection (it says so with a MANAGER message on the root window), on any desktop when a
// StatusNotifierItem host's watcher takes its name on the session bus. It only hears of such
// arrivals, without waiting on either; whether a tray item can now be shown is the caller's to
// ask. Nothing is watched where neither exists (no X connection, no session bus).
class TrayWatch : public QObject {
    Q_OBJECT
public:
    explicit TrayWatch(QObject* parent = nullptr);
    ~TrayWatch() override;

    // The name a StatusNotifierItem host's watcher owns while the host runs.
    static QString watcherService() { return QStringLiteral("org.kde.StatusNotifierWatcher"); }

signals:
    // Queued after the announcement, so that Qt has read it too by the time this arrives.
    void trayMayHaveAppeared();

private:
    class SelectionFilter;
    std::unique_ptr<SelectionFilter> m_selectionFilter;
    QDBusServiceWatcher* m_serviceWatcher = nullptr;
};
