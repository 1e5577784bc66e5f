/*
 * Runs the kiosk player in its own black window and ties the two lifetimes together: the
 * constructor builds window, player and layout, then show() places the window, starts the player,
 * and only after that installs the key filter and the sleep inhibition. Escape, Ctrl+W, the
 * player's onClose and a close of the window itself all lead to close(), where m_didClose lets the
 * teardown run once. The controller is a child of the window, which deletes itself on closing, so
 * pointers between them are QPointers and are tested before use.
 */
#include "KioskPlayerWindowController.h"

#include "platform/DisplaySleepInhibitor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The screen of the window the user works in, else the one under the pointer, else the
// primary screen.
QScreen* chosenScreen()
{
    if (QWidget* active = QApplication::activeWindow(); active && active->screen())
        return active->screen();
    // screenAt() gives null when the pointer lies in a gap between screens, so the primary screen
    // remains as the last resort.
    if (QScreen* pointer = QGuiApplication::screenAt(QCursor::pos()))
        return pointer;
    return QGuiApplication::primaryScreen();
}

// The top of the chain of windows the active one belongs to: the main window, also when a
// secondary window of it has the focus.
QWidget* startingWindow()
{
    QWidget* window = QApplication::activeWindow();
    // A dialog opened from a secondary window of the main window takes two rounds: first to the
    // secondary window, then to the main one, which has no parent.
    while (window && window->parentWidget())
        window = window->parentWidget()->window();
    // A kiosk window is never taken as owner, since it deletes itself when closed; null then means
    // no transient parent.
    return qobject_cast<KioskWindow*>(window) ? nullptr : window;
}

QRect screenFrame()
{
    const QScreen* screen = chosenScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1440, 900);
}

} // namespace

KioskWindow::KioskWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kiosk"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    // Without tracking, Qt delivers mouse moves to this window only while a button is held.
    setMouseTracking(true);
}

void KioskWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_controller)
        m_controller->updateTransientParent();
}

void KioskWindow::closeEvent(QCloseEvent* event)
{
    // A close that began at the window runs the controller's teardown first; one that began in
    // close() finds didClose() already true and is just accepted.
    if (m_controller && !m_controller->didClose())
        m_controller->close();
    event->accept();
}

KioskPlayerWindowController::KioskPlayerWindowController(
    std::vector<WidgetSpec> panels, KioskConfig config, KioskPlayerView::TileProvider tileProvider,
    std::function<void()> onClose, std::unique_ptr<DisplaySleepInhibitor> inhibitor,
    KioskPlayerView::Clock clock)
    : m_owner(startingWindow()), m_inhibitor(std::move(inhibitor)), m_onClose(std::move(onClose))
{
    auto* window = new KioskWindow;
    m_window = window;
    window->setController(this);
    // The window owns the controller: both go when the closed window is deleted.
    setParent(window);
    window->setGeometry(screenFrame());

    auto* player = new KioskPlayerView(std::move(panels), std::move(config),
                                       std::move(tileProvider), std::move(clock), window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(player);
    // The callback holds the controller weakly, because both are children of the window and the
    // player may still exist when the controller is gone.
    QPointer<KioskPlayerWindowController> self = this;
    player->onClose = [self] {
        if (self)
            self->close();
    };
    m_playerView = player;
}

KioskPlayerWindowController::~KioskPlayerWindowController()
{
    // Covers deletion without close(); after a close() both flags are false and nothing is
    // released twice.
    if (m_monitoring)
        qApp->removeEventFilter(this);
    if (m_inhibiting && m_inhibitor)
        m_inhibitor->release();
}

void KioskPlayerWindowController::show()
{
    if (!m_window || !m_playerView || m_didClose)
        return;
    QScreen* screen = chosenScreen();
    const QRect frame = screen ? screen->geometry() : m_window->geometry();
    m_window->setGeometry(frame);
    // windowHandle() is null until the native window exists, and the screen has to be set on it
    // before going full screen.
    m_window->createWinId();
    if (screen && m_window->windowHandle())
        m_window->windowHandle()->setScreen(screen);
    m_window->showFullScreen();
    updateTransientParent();
    // Applies the layout now, so the player already has its geometry when start() runs.
    m_window->layout()->activate();
    m_window->raise();
    m_window->activateWindow();
    m_playerView->setFocus(Qt::ActiveWindowFocusReason);

    m_playerView->start();
    if (m_didClose) // an empty playlist closes at once
        return;
    if (!m_monitoring) {
        qApp->installEventFilter(this);
        m_monitoring = true;
    }
    if (m_inhibitor && !m_inhibiting) {
        m_inhibitor->inhibit(QStringLiteral("Kiosk slideshow is playing"));
        m_inhibiting = true;
    }
}

void KioskPlayerWindowController::close()
{
    if (m_didClose) {
        if (m_window && m_window->isVisible())
            m_window->close();
        return;
    }
    // Set before anything else, because closing the window below comes back through closeEvent().
    m_didClose = true;
    if (m_playerView)
        m_playerView->stop();
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
    if (m_inhibiting) {
        m_inhibitor->release();
        m_inhibiting = false;
    }
    if (m_window)
        m_window->close();
    // Moved out before the call, so the callback cannot run a second time and stays alive in the
    // local while it runs.
    if (std::function<void()> callback = std::exchange(m_onClose, nullptr))
        callback();
}

void KioskPlayerWindowController::updateTransientParent()
{
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (!handle)
        return;
    // Full screen it covers its screen on its own; in a window it is one of the main window's.
    const bool fullScreen = m_window->windowState() & Qt::WindowFullScreen;
    QWindow* parent =
        !fullScreen && m_owner && m_owner->isVisible() ? m_owner->windowHandle() : nullptr;
    if (handle->transientParent() != parent)
        handle->setTransientParent(parent);
}

bool KioskPlayerWindowController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The filter sits on the application and sees the events of every object, so other types are
    // dropped first.
    if (type != QEvent::KeyPress && type != QEvent::MouseMove)
        return false;
    // Widgets only: the same event also passes by way of its native window.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_window || widget->window() != m_window || !m_playerView)
        return false;
    if (type == QEvent::MouseMove) {
        // The move is only observed: returning false still delivers it to the widget under the
        // pointer.
        m_playerView->showControlsTemporarily(false);
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    // Tested before the modifiers, so Escape closes with any of them held.
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if ((modifiers & Qt::ControlModifier) && key->key() == Qt::Key_W) {
        close();
        return true;
    }
    // Every other combination goes on, so the application's shortcuts keep working.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Shift is not among the modifiers passed on above, so Shift+Space pauses just as Space does.
    switch (key->key()) {
    case Qt::Key_Right:
        m_playerView->next();
        return true;
    case Qt::Key_Left:
        m_playerView->previous();
        return true;
    case Qt::Key_Space:
        m_playerView->togglePause();
        return true;
    default:
        return false;
    }
}
