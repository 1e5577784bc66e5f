#include "StatusItemController.h"

#include "look/PopupMenus.h"
#include "look/Symbols.h"
#include "platform/TrayWatch.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

QIcon dotIcon(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(4, 4, 8, 8));
    return QIcon(pixmap);
}

QIcon trayImage()
{
    // A tray cannot tint the symbol to its own colours, so it is drawn in a grey that reads
    // on light and dark panels alike.
    QIcon icon;
    for (int side : {16, 22, 32, 48}) {
        const QImage image = Symbols::image(QStringLiteral("square.grid.2x2.fill"), side * 0.75,
                                            QFont::Normal, QColor(0x9A, 0x9A, 0xA0));
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

StatusItemController::StatusItemController(QObject* parent)
    : StatusItemController(WindowSystem::current(), parent)
{
}

StatusItemController::StatusItemController(const WindowSystem::Abilities& windowSystem,
                                           QObject* parent)
    : QObject(parent), m_windowSystem(windowSystem), m_menu(std::make_unique<QMenu>())
{
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItemController::rebuildMenu);
    // Watching starts before the first look, so that a tray starting in between is not missed.
    // Qt 6.4 keeps its first answer about a StatusNotifierItem host for the whole run: there a
    // host that starts later is seen only as an X11 tray (an XEmbed one, or a host's XEmbed
    // proxy), and on Wayland not at all; later Qt versions ask the bus again.
    m_trayWatch = new TrayWatch(this);
    connect(m_trayWatch, &TrayWatch::trayMayHaveAppeared, this,
            &StatusItemController::makeTrayIcon);
    makeTrayIcon();
    rebuildMenu();
}

void StatusItemController::makeTrayIcon()
{
    if (m_tray || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(trayImage(), this);
    m_tray->setToolTip(QStringLiteral("Vantobel"));
    m_tray->setContextMenu(m_menu.get());
    // A plain click opens the same menu, as the item's one purpose, by the pointer. Where the
    // pointer's place is unknown (Wayland) a menu of our own, which has no window to belong to
    // there, would open as a window of its own in the middle of the screen: the tray's own
    // showing of the menu is then the only one.
    if (m_windowSystem.globalPointer) {
        connect(m_tray, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger)
                        m_menu->popup(QCursor::pos());
                });
    }
    m_tray->show();
    // Qt follows a tray that restarts once the item is there.
    m_trayWatch->deleteLater();
    m_trayWatch = nullptr;
}

StatusItemController::~StatusItemController()
{
    if (m_tray)
        m_tray->hide();
}

void StatusItemController::addInfo(const QString& text, const std::optional<QColor>& color)
{
    QAction* item = m_menu->addAction(text);
    item->setEnabled(false);
    if (color) {
        item->setIcon(dotIcon(*color));
        item->setData(*color);
    }
}

void StatusItemController::rebuildMenu()
{
    m_menu->clear();
    const std::optional<MenuSummary> summary = summaryProvider ? summaryProvider() : std::nullopt;
    bool shownData = false;
    if (summary) {
        if (summary->weather) {
            addInfo(summary->place ? *summary->place + QStringLiteral(" · ") + *summary->weather
                                   : *summary->weather,
                    std::nullopt);
            shownData = true;
        }
        for (const MenuSummary::Market& market : summary->markets) {
            addInfo(market.symbol + QStringLiteral("  ") + market.change,
                    market.up ? upColor() : downColor());
            shownData = true;
        }
        if (summary->stale)
            addInfo(QStringLiteral("Showing cached data"), staleColor());
    }
    if (!shownData)
        addInfo(QStringLiteral("No data yet"), std::nullopt);
    m_menu->addSeparator();
    // Opening a window, or quitting, waits until the menu has closed: the next opening clears
    // the items, and a command may ask first.
    auto command = [this](const QString& title, std::function<void()> StatusItemController::*run) {
        PopupMenus::addCallback(m_menu.get(), title, this, run);
    };
    command(QStringLiteral("Open Vantobel"), &StatusItemController::onOpen);
    command(QStringLiteral("Refresh"), &StatusItemController::onRefresh);
    m_menu->addSeparator();
    command(quitTitle(), &StatusItemController::onQuit);
}
