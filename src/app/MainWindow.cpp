#include "MainWindow.h"

#include "look/Palette.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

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

} // namespace

const QString MainWindow::frameKey = PreferenceKeys::mainWindowFrame;

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Vantobel"));
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
    setMouseTracking(true);
    setContentView(new EmptyContentView);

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
    const std::optional<QString> text = UserDefaults::standard().stringValue(frameKey);
    if (const std::optional<QRect> saved = text ? parseFrame(*text) : std::nullopt;
        saved && isOnAScreen(*saved)) {
        setGeometry(saved->x(), saved->y(), std::max(saved->width(), minimumWidth()),
                    std::max(saved->height(), minimumHeight()));
        return;
    }
    resize(defaultFrameSize());
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame(QPoint(), defaultFrameSize());
    frame.moveCenter(available.center());
    // On a screen smaller than the window keep the top left reachable.
    frame.moveTopLeft(
        QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    move(frame.topLeft());
}

void MainWindow::saveFrame()
{
    m_frameSaveTimer.stop();
    UserDefaults::standard().setString(frameKey, frameText(currentFrame()));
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

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    scheduleFrameSave();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    scheduleFrameSave();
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
    // A maximised or full-screen window is remembered at its normal frame.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return normalGeometry();
    return geometry();
}

bool MainWindow::isOnAScreen(const QRect& frame)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        const QRect visible = screen->availableGeometry().intersected(frame);
        return visible.width() >= minimumVisibleExtent && visible.height() >= minimumVisibleExtent;
    });
}

void MainWindow::scheduleFrameSave()
{
    if (isVisible())
        m_frameSaveTimer.start();
}
