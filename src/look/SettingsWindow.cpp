#include "SettingsWindow.h"

#include "look/Appearance.h"
#include "look/ClosureButton.h"
#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/TokenColours.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int screenMargin = 8;

} // namespace

SettingsWindow::SettingsWindow(const QString& title, QSize contentSize, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_contentSize(contentSize)
{
    setWindowTitle(title);
    setAutoFillBackground(true);
    TokenColours::set(this, {QPalette::Window}, PaletteToken::window);
    TokenColours::set(this, {QPalette::WindowText}, PaletteToken::textPrimary);
    // An open window follows a change of appearance at once.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        TokenColours::refresh(this);
        appearanceChanged();
    });
    setFixedSize(contentSize);
    center(nullptr);
}

void SettingsWindow::changeEvent(QEvent* event)
{
    // The palette also changes with the theme's surface, which keeps light or dark.
    if (event->type() == QEvent::ApplicationPaletteChange)
        TokenColours::refresh(this);
    QWidget::changeEvent(event);
}

void SettingsWindow::setContentSize(QSize size)
{
    m_contentSize = size;
    setFixedSize(size);
}

QPoint SettingsWindow::centeredOrigin(const QRect& parentFrame, QSize ownSize,
                                      const std::optional<QRect>& available)
{
    const int width = ownSize.width();
    const int height = ownSize.height();
    int x = parentFrame.x() + parentFrame.width() / 2 - width / 2;
    int y = parentFrame.y() + parentFrame.height() / 2 - height / 2;
    if (available) {
        const int maxX = available->x() + available->width();
        const int maxY = available->y() + available->height();
        x = std::min(maxX - width - screenMargin, std::max(x, available->x() + screenMargin));
        y = std::min(maxY - height - screenMargin, std::max(y, available->y() + screenMargin));
    }
    return {x, y};
}

void SettingsWindow::center(QWidget* parent)
{
    QWidget* host = parent ? parent->window() : nullptr;
    const QSize own = framedSize(*this, host == this ? nullptr : host);
    if (!host || host == this) {
        // Centred on the own screen, unclamped: the area itself is the parent.
        if (QScreen* screen = this->screen())
            move(centeredOrigin(screen->availableGeometry(), own, std::nullopt));
        return;
    }
    QScreen* screen = host->screen() ? host->screen() : this->screen();
    std::optional<QRect> available;
    if (screen)
        available = screen->availableGeometry();
    move(centeredOrigin(host->frameGeometry(), own, available));
}

QSize SettingsWindow::framedSize(const QWidget& window, const QWidget* host)
{
    const QSize framed = window.frameGeometry().size();
    if (!host || framed != window.size())
        return framed;
    return framed + (host->frameGeometry().size() - host->size());
}

void SettingsWindow::makeTransient(QWidget* window, QWidget* host)
{
    if (!window || !host || window == host)
        return;
    // Qt's X11 backend writes WM_TRANSIENT_FOR only for dialog-like types: a Qt::Window with a
    // parent is transient for Qt alone, and the window manager lets it fall behind.
    Qt::WindowFlags flags = window->windowFlags();
    if (window->parentWidget() == host && (flags & Qt::WindowType_Mask) == Qt::Dialog)
        return;
    // The flags as read hold the title-bar hints the window was given or got by default, so
    // a window with minimise and maximise buttons keeps them as a dialog.
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    window->setParent(host, flags);
}

ClosureButton* SettingsWindow::makeCancelButton()
{
    QPointer<SettingsWindow> self = this;
    auto* button = new ClosureButton(QStringLiteral("Cancel"), [self] {
        if (self)
            self->close();
    });
    button->setKeyEquivalent(QKeySequence(Qt::Key_Escape));
    return button;
}

ClosureButton* SettingsWindow::makeDefaultButton(const QString& title, std::function<void()> action)
{
    QPointer<SettingsWindow> self = this;
    auto* button = new ClosureButton(title, [self, action = std::move(action)] {
        if (self && action)
            action();
    });
    button->setKeyEquivalent(QKeySequence(Qt::Key_Return));
    return button;
}

QWidget* SettingsWindow::addFooter(int height, const std::vector<ClosureButton*>& rightToLeft)
{
    const int width = m_contentSize.width();
    auto* footer = new QWidget(this);
    footer->setGeometry(0, m_contentSize.height() - height, width, height);
    (new HairlineView(footer))->setGeometry(0, 0, width, 1);
    int right = width - 24;
    for (ClosureButton* button : rightToLeft) {
        button->setParent(footer);
        button->setMinimumWidth(72);
        const QSize size(std::max(72, button->sizeHint().width()), button->sizeHint().height());
        button->setGeometry(
            QRect(QPoint(right - size.width(), (height - size.height()) / 2), size));
        right -= size.width() + 10;
    }
    return footer;
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    windowWillClose();
    scheduleOnClose();
}

void SettingsWindow::scheduleOnClose()
{
    // The window as context: a window deleted before the event loop comes back runs nothing.
    QTimer::singleShot(0, this, [this] {
        std::function<void()> handler = std::move(onClose);
        onClose = nullptr;
        if (handler)
            handler();
    });
}
