#include "MainWindow.h"

#include "look/Palette.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// The window's background colour: the theme's window token, as under the board.
QColor windowColor()
{
    return Palette::window();
}

// The content shown before the dashboard provides its own.
class EmptyContentView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), windowColor());
    }
};

// Moves and resizes come in bursts while the user drags; write the frame once they settle.
constexpr int frameSaveDelayMs = 500;

// A saved frame counts as on a screen when at least this much of it is visible on one.
constexpr int minimumVisibleExtent = 64;

// A snapshot run is a development capture of the window at its own frame, the same on any
// machine: it is never fitted to the screen it runs on (often a small virtual one).
bool isSnapshotRun()
{
    return qEnvironmentVariableIsSet("PLAXA_SNAPSHOT");
}

} // namespace

const QString MainWindow::frameKey = PreferenceKeys::mainWindowFrame;

MainWindow::MainWindow(QWidget* parent) : MainWindow(WindowSystem::current(), parent) {}

MainWindow::MainWindow(const WindowSystem::Abilities& windowSystem, QWidget* parent)
    : QMainWindow(parent), m_windowSystem(windowSystem)
{
    setWindowTitle(QStringLiteral("Vantobel"));
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
    setMouseTracking(true);
    setContentView(new EmptyContentView);

    m_clock.start();
    m_frameSaveTimer.setSingleShot(true);
    m_frameSaveTimer.setInterval(frameSaveDelayMs);
    connect(&m_frameSaveTimer, &QTimer::timeout, this, &MainWindow::saveFrame);
}

void MainWindow::attachMenuBar(QMenuBar* bar)
{
    setMenuBar(bar);
    m_menuBarHeight = bar && !bar->isNativeMenuBar() ? bar->sizeHint().height() : 0;
    setMinimumSize(minimumFrameSize());
    resize(defaultFrameSize());
}

QSize MainWindow::defaultFrameSize() const
{
    return defaultSize + QSize(0, m_menuBarHeight);
}

QSize MainWindow::minimumFrameSize() const
{
    return minimumContentSize + QSize(0, m_menuBarHeight);
}

void MainWindow::setContentView(QWidget* view)
{
    setCentralWidget(view); // deletes the previous content
}

QWidget* MainWindow::contentView() const
{
    return centralWidget();
}

void MainWindow::restoreFrame()
{
    m_fittedFrame.reset();
    m_settling = true;
    const std::optional<QString> text = UserDefaults::standard().stringValue(frameKey);
    const std::optional<QRect> saved = text ? parseFrame(*text) : std::nullopt;
    m_restoredSaved = saved && screenShowing(*saved);
    if (isSnapshotRun()) {
        m_settling = false;
        if (m_restoredSaved) {
            setGeometry(QRect(saved->topLeft(), saved->size().expandedTo(minimumSize())));
        } else {
            resize(defaultFrameSize());
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
        }
        return;
    }
    if (!m_windowSystem.placesWindows) {
        // Only a size is the window's to ask for; a place stored on another desktop means
        // nothing here.
        m_restoredSaved = saved.has_value();
        const QSize wanted = saved ? saved->size() : defaultFrameSize();
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) {
            resize(wanted.expandedTo(minimumFrameSize()));
            return;
        }
        const QRect room = roomOn(*screen);
        fitInto(room, QRect(room.topLeft(), wanted));
        if (saved && (saved->width() > room.width() || saved->height() > room.height()))
            m_fittedFrame = geometry();
        return;
    }
    if (const QScreen* screen = m_restoredSaved ? screenShowing(*saved) : nullptr) {
        const QRect room = roomOn(*screen);
        const QRect placed = fitInto(room, *saved);
        if (!room.contains(*saved))
            m_fittedFrame = placed;
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(defaultFrameSize());
        return;
    }
    const Placement placement = centredOn(*screen, defaultFrameSize());
    setMinimumSize(placement.minimum);
    resize(placement.geometry.size());
    // Placed by its frame, as a new window is.
    move(placement.geometry.topLeft() - (geometry().topLeft() - frameGeometry().topLeft()));
}

void MainWindow::saveFrame()
{
    m_frameSaveTimer.stop();
    QRect frame = currentFrame();
    if (isFittedFrame(frame))
        return; // the stored frame stays the user's
    m_fittedFrame.reset();
    if (!m_windowSystem.placesWindows) {
        // The place the window system gives is made up (often the origin): the stored one
        // stays for a desktop that tells the truth.
        const std::optional<QString> text = UserDefaults::standard().stringValue(frameKey);
        const std::optional<QRect> stored = text ? parseFrame(*text) : std::nullopt;
        if (stored)
            frame.moveTopLeft(stored->topLeft());
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            frame.moveTopLeft(centredOn(*screen, frame.size()).geometry.topLeft());
    }
    UserDefaults::standard().setString(frameKey, frameText(frame));
}

bool MainWindow::isFittedFrame(const QRect& frame) const
{
    if (!m_fittedFrame)
        return false;
    return m_windowSystem.placesWindows ? frame == *m_fittedFrame
                                        : frame.size() == m_fittedFrame->size();
}

MainWindow::Placement MainWindow::centredOn(const QScreen& screen, QSize size) const
{
    const QRect room = roomOn(screen);
    QRect centred(QPoint(), size);
    centred.moveCenter(room.center());
    return fitted(centred, room, minimumFrameSize());
}

MainWindow::Placement MainWindow::fitted(const QRect& wanted, const QRect& available, QSize minimum)
{
    Placement placement;
    placement.minimum = minimum.boundedTo(available.size());
    const QSize size = wanted.size().expandedTo(placement.minimum).boundedTo(available.size());
    // The room holds the size, so the right and bottom bounds never pass the left and top.
    const int x = std::clamp(wanted.x(), available.left(), available.right() + 1 - size.width());
    const int y = std::clamp(wanted.y(), available.top(), available.bottom() + 1 - size.height());
    placement.geometry = QRect(QPoint(x, y), size);
    return placement;
}

void MainWindow::setFloating(bool floating)
{
    if (floating == isFloating())
        return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (wasVisible)
        show();
}

bool MainWindow::isFloating() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QString MainWindow::frameText(const QRect& frame)
{
    return QString::number(frame.x()) + QLatin1Char(' ') + QString::number(frame.y()) +
           QLatin1Char(' ') + QString::number(frame.width()) + QLatin1Char(' ') +
           QString::number(frame.height());
}

std::optional<QRect> MainWindow::parseFrame(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Some window systems tell the frame as soon as the native window is made.
    if (m_settling && fitFrameToScreen() && m_restoredSaved)
        m_fittedFrame = geometry();
    QWindow* handle = windowHandle();
    if (m_watchingHandle || !handle)
        return;
    m_watchingHandle = true;
    handle->installEventFilter(this);
    // The fixed minimum on a screen that holds it; less on one that does not. The room of the
    // screen the window is on is followed as well: it may change under the window.
    connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
        fitMinimumTo(screen);
        watchRoomOf(screen);
    });
    watchRoomOf(handle->screen());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // An X window manager tells the frame it adds only once it has mapped the window, and may
    // move or resize a fitted window while it does: the frame, too, must then lie within the
    // screen, and the frame the window first shows at counts as the placement. Only changes
    // after that are the user's.
    if (m_settling && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        m_settling = false;
        if ((fitFrameToScreen() && m_restoredSaved) || m_fittedFrame)
            m_fittedFrame = currentFrame();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    noteNormalFrame();
    scheduleFrameSave();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    noteNormalFrame();
    scheduleFrameSave();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // xfwm4 gives back the normal size before it says the state is normal.
    noteNormalFrame();
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    constexpr Qt::WindowStates notNormal = Qt::WindowMaximized | Qt::WindowFullScreen;
    if ((windowState() & notNormal) && !(change->oldState() & notNormal))
        m_normalFrames.leftNormal(m_clock.elapsed());
}

void MainWindow::noteNormalFrame()
{
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_normalFrames.seen(geometry(), m_clock.elapsed());
}

void MainWindow::NormalFrames::seen(const QRect& geometry, qint64 at)
{
    if (!m_frames.empty() && m_frames.back().geometry == geometry)
        return;
    if (m_frames.size() == kept)
        m_frames.erase(m_frames.begin());
    m_frames.push_back({geometry, at});
}

void MainWindow::NormalFrames::leftNormal(qint64 at)
{
    while (m_frames.size() > 1 && at - m_frames.back().at < changeMomentMs)
        m_frames.pop_back();
}

std::optional<QRect> MainWindow::NormalFrames::restoring(const QRect& geometry,
                                                         const QRect& room) const
{
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame) {
        if (frame->geometry.size() != geometry.size() &&
            !(room.isValid() && frame->geometry.contains(room)))
            return frame->geometry;
    }
    return std::nullopt;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window only hides; it is shown again on reopen.
    if (isVisible())
        saveFrame();
    event->accept();
}

QRect MainWindow::currentFrame() const
{
    // A maximised or full-screen window is remembered at its normal frame. Qt's own guess takes
    // the geometry the window has as its state changes, which xfwm4 has made the maximised one.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        const QScreen* screen = this->screen();
        return m_normalFrames.restoring(geometry(), screen ? roomOn(*screen) : QRect())
            .value_or(normalGeometry());
    }
    return geometry();
}

QScreen* MainWindow::screenShowing(const QRect& frame)
{
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect visible = screen->availableGeometry().intersected(frame);
        if (visible.width() < minimumVisibleExtent || visible.height() < minimumVisibleExtent)
            continue;
        const qint64 area = qint64(visible.width()) * visible.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

QRect MainWindow::roomOn(const QScreen& screen) const
{
    // Known once the window system has framed the window; until then the frame takes none.
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    return screen.availableGeometry().adjusted(
        inner.left() - outer.left(), inner.top() - outer.top(), inner.right() - outer.right(),
        inner.bottom() - outer.bottom());
}

bool MainWindow::fitFrameToScreen()
{
    const QScreen* screen = this->screen();
    if (!screen || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return false;
    const QRect room = roomOn(*screen);
    if (!m_windowSystem.placesWindows) {
        // The window system places the window: only its size is fitted.
        if (width() <= room.width() && height() <= room.height())
            return false;
        fitInto(room, QRect(room.topLeft(), size()));
        return true;
    }
    if (room.contains(geometry()))
        return false;
    fitInto(room, geometry());
    return true;
}

QRect MainWindow::fitInto(const QRect& room, const QRect& wanted)
{
    const Placement placement = fitted(wanted, room, minimumFrameSize());
    setMinimumSize(placement.minimum);
    // Where the window system places windows, only the size is the window's to ask for.
    if (m_windowSystem.placesWindows)
        setGeometry(placement.geometry);
    else
        resize(placement.geometry.size());
    return placement.geometry;
}

void MainWindow::fitMinimumTo(const QScreen* screen)
{
    setMinimumSize(screen ? minimumFrameSize().boundedTo(roomOn(*screen).size())
                          : minimumFrameSize());
}

void MainWindow::watchRoomOf(const QScreen* screen)
{
    disconnect(m_roomWatch);
    if (screen)
        m_roomWatch =
            connect(screen, &QScreen::availableGeometryChanged, this, &MainWindow::refitToRoom);
}

void MainWindow::refitToRoom()
{
    // Asked before the new minimum can grow the window off the fitted frame.
    QRect wanted = geometry();
    const bool atFittedFrame = isFittedFrame(currentFrame());
    const QScreen* screen = this->screen();
    fitMinimumTo(screen);
    if (!screen || m_settling || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // A change the user made just before is stored before a fitted frame can stand in for it.
    if (m_frameSaveTimer.isActive() && !atFittedFrame)
        saveFrame();
    if (atFittedFrame) {
        const std::optional<QString> text = UserDefaults::standard().stringValue(frameKey);
        if (const std::optional<QRect> stored = text ? parseFrame(*text) : std::nullopt) {
            if (m_windowSystem.placesWindows)
                wanted = *stored;
            else
                wanted.setSize(stored->size());
        }
    }
    const QRect room = roomOn(*screen);
    const Placement placement = fitted(wanted, room, minimumFrameSize());
    const auto asWanted = [this, &wanted](const QRect& frame) {
        return m_windowSystem.placesWindows ? frame == wanted : frame.size() == wanted.size();
    };
    if (asWanted(placement.geometry) && wanted == geometry())
        return;
    const QRect placed = fitInto(room, wanted);
    if (asWanted(placed))
        m_fittedFrame.reset();
    else
        m_fittedFrame = currentFrame();
}

void MainWindow::scheduleFrameSave()
{
    if (isVisible())
        m_frameSaveTimer.start();
}
