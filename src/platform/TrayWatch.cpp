#include "TrayWatch.h"

#include "XcbQueries.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMetaObject>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <string>
#include <vector>

// Reads the events of Qt's own X connection, whose root windows already listen for structure
// notifications (Qt follows the tray itself once it has an item docked): an arrival costs no
// connection or round trip of our own.
class TrayWatch::SelectionFilter : public QAbstractNativeEventFilter {
public:
    SelectionFilter(TrayWatch* watch, xcb_connection_t* connection) : m_watch(watch)
    {
        m_manager = XcbQueries::atom(connection, "MANAGER");
        // One tray selection per screen of the display; the announcement names the one taken.
        const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
        for (int screen = 0; screen < screens; ++screen) {
            const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
            const xcb_atom_t selection = XcbQueries::atom(connection, name.c_str());
            if (selection != XCB_ATOM_NONE)
                m_traySelections.push_back(selection);
        }
    }

    bool isUsable() const { return m_manager != XCB_ATOM_NONE && !m_traySelections.empty(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // A selection manager's announcement: the time, then the selection it took.
        if (client->type != m_manager || client->format != 32)
            return false;
        for (const xcb_atom_t selection : m_traySelections) {
            if (client->data.data32[1] == selection) {
                QMetaObject::invokeMethod(m_watch, &TrayWatch::trayMayHaveAppeared,
                                          Qt::QueuedConnection);
                break;
            }
        }
        return false; // Qt reads it too
    }

private:
    TrayWatch* m_watch;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> m_traySelections;
};

TrayWatch::TrayWatch(QObject* parent) : QObject(parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
        auto filter = std::make_unique<SelectionFilter>(this, x11->connection());
        if (filter->isUsable()) {
            QCoreApplication::instance()->installNativeEventFilter(filter.get());
            m_selectionFilter = std::move(filter);
        }
    }
    // The watcher hears of the name from the bus's own signal, without a call that waits.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        m_serviceWatcher = new QDBusServiceWatcher(watcherService(), bus,
                                                   QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_serviceWatcher, &QDBusServiceWatcher::serviceRegistered, this,
                &TrayWatch::trayMayHaveAppeared, Qt::QueuedConnection);
    }
}

TrayWatch::~TrayWatch()
{
    if (m_selectionFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_selectionFilter.get());
}
