/*
 * Shows an enlarged, passive copy of a dashboard tile in a frameless panel. The constructor
 * derives the sizes from the host window and its screen, builds the header, installs the tile
 * through setTile and then places the panel; showWindow puts it on screen. Esc, the close button
 * and loss of activation all lead to close(), whose close event reaches panelClosed(), and that
 * posts onClose to the event loop. A host window, if there is one, owns the panel and can delete
 * it first, which is why the panel is held in a guarded pointer.
 */
#include "WidgetFocusWindowController.h"

#include "look/Fonts.h"
#include "look/HairlineView.h"
#include "look/IconButton.h"
#include "look/Palette.h"
#include "look/SymbolView.h"
#include "look/Symbols.h"
#include "look/TileView.h"
#include "platform/AppTheme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace {

// One line of text in a palette colour.
class TextLine : public QWidget {
public:
    TextLine(const QString& text, const QFont& font, PaletteToken color, QWidget* parent)
        : QWidget(parent), m_text(text), m_font(font), m_color(color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Rounded up, because a box even a fraction narrower than the text would make paintEvent elide
    // it.
    qreal fittedWidth() const { return std::ceil(QFontMetricsF(m_font).horizontalAdvance(m_text)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(m_font);
        painter.setPen(Palette::color(m_color));
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
    QFont m_font;
    PaletteToken m_color;
};

// The one-point border a focus copy keeps although it is passive, drawn over it.
class TileBorder : public QWidget {
public:
    TileBorder(TileView* tile, QWidget* parent) : QWidget(parent), m_tile(tile)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The tile is deleted separately from its border, so a paint can still arrive after the
        // guarded pointer has become null.
        if (!m_tile)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TileView::Border border =
            TileView::border(m_tile->accent().resolve(), false, false,
                             ThemeChoice::current() == ThemeChoice::liquid, false);
        painter.setPen(QPen(border.color, 1));
        // The half-point inset centres the one-point pen inside the widget; on the bare rectangle
        // half of the stroke would be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                TileView::cornerRadius, TileView::cornerRadius);
    }

private:
    QPointer<TileView> m_tile;
};

QRectF primaryVisibleFrame()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return {};
}

} // namespace

FocusBackgroundView::FocusBackgroundView(QWidget* parent) : QWidget(parent) {}

void FocusBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(card, Palette::window());
    painter.setPen(QPen(Palette::tileStroke(), 1));
    painter.drawPath(card);
}

void FocusBackgroundView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours are read from the palette during painting, so a theme change needs a repaint and
    // no stored state.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

// The host's top-level window becomes the parent, so the panel stays tied to it and is destroyed
// with it.
FocusPanel::FocusPanel(const QSize& size, QWidget* host)
    : QWidget(host ? host->window() : nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Without this the corners outside the rounded card would be filled with the window
    // background.
    setAttribute(Qt::WA_TranslucentBackground);
    resize(size);
}

void FocusPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (onCancel)
            onCancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FocusPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The same event also reports that the panel became active, so the state is checked; a hidden
    // panel reports nothing.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() &&
        onResignActive)
        onResignActive();
}

void FocusPanel::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Runs after the base class has had its say, since an ignored event leaves the panel open.
    if (event->isAccepted() && onClosed)
        onClosed();
}

qreal WidgetFocusWindowController::sourceWidth(qreal tileWidth)
{
    return tileWidth > 120 ? tileWidth : 460;
}

qreal WidgetFocusWindowController::tileWidthFor(const QRectF& hostFrame, const QRectF& visibleFrame,
                                                qreal sourceWidth)
{
    // A host 1200 wide on a screen 1440 wide leaves min(1380, 1080) - 40 = 1040. A source of 460
    // asks for 920, so the copy is 920 wide; a source of 600 asks for 1200 and is held to 1040.
    const qreal room = std::min(visibleFrame.width() - 60, hostFrame.width() * 0.9) - 40;
    const qreal wanted = sourceWidth > 120 ? 2 * sourceWidth : 960;
    // The floor of 360 wins over the room: a host 300 wide leaves 230, yet the copy is 360 wide
    // and may extend past the host.
    return std::min(std::max(qreal(360), room), std::max(wanted, qreal(420)));
}

QSizeF WidgetFocusWindowController::panelSize(qreal tileWidth, qreal tileHeight)
{
    return {tileWidth + 40, tileHeight + 64};
}

QPointF WidgetFocusWindowController::origin(const QRectF& host, const QRectF& visible,
                                            const QSizeF& size)
{
    // With a visible frame from 0 to 1440, a host centred at x = 100 and a panel 960 wide,
    // centring gives -380. The left margin raises that to 16, and the right limit of 464 leaves it
    // there.
    const qreal x = std::min(std::max(host.center().x() - size.width() / 2, visible.left() + 16),
                             visible.right() - size.width() - 16);
    // y grows downward here: the top margin is the one that wins.
    const qreal y = std::max(
        std::min(host.center().y() - size.height() / 2, visible.bottom() - size.height() - 16),
        visible.top() + 16);
    return {x, y};
}

bool WidgetFocusWindowController::placementHonoured()
{
    // Wayland gives clients no way to choose the screen position of their top-level windows.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

WidgetFocusWindowController::WidgetFocusWindowController(const QUuid& widgetID, WidgetKind kind,
                                                         TileView* tile, qreal sourceWidth,
                                                         QWidget* hostWindow)
    : m_widgetID(widgetID), m_host(hostWindow ? hostWindow->window() : nullptr)
{
    QRectF hostFrame;
    if (m_host)
        hostFrame = m_host->frameGeometry();
    else if (QGuiApplication::primaryScreen())
        hostFrame = primaryVisibleFrame();
    else
        hostFrame = QRectF(0, 0, 1280, 800);
    QRectF visibleFrame;
    if (m_host && m_host->screen())
        visibleFrame = m_host->screen()->availableGeometry();
    else if (QGuiApplication::primaryScreen())
        visibleFrame = primaryVisibleFrame();
    else
        visibleFrame = hostFrame;

    // Whole points, so that the integer conversion in setTile cuts nothing off and the tile fits
    // the panel width computed next.
    m_tileWidth = std::round(tileWidthFor(hostFrame, visibleFrame, sourceWidth));
    const QSize size = panelSize(m_tileWidth, tile->fixedHeight()).toSize();
    m_panel = new FocusPanel(size, m_host);
    m_panel->setWindowTitle(kind.title() + QStringLiteral(" — Magnified"));
    m_content = new FocusBackgroundView(m_panel);
    m_content->setGeometry(0, 0, size.width(), size.height());
    buildHeader(size);

    m_panel->onCancel = [this] { close(); };
    m_panel->onResignActive = [this] { close(); };
    m_panel->onClosed = [this] { panelClosed(); };

    // Must come before placement, because it can still change the height: toSize() rounds to the
    // nearest point while setTile rounds up. A tile 200.4 high gives a panel of 264 here and 265
    // afterwards, and the position has to be worked out from the final size.
    setTile(tile, false);

    // Where the window system places windows itself, the panel asks only to be centred on
    // the main window it belongs to.
    const QSizeF placed = m_panel->size();
    const QPointF at = placementHonoured() ? origin(hostFrame, visibleFrame, placed)
                                           : QPointF(hostFrame.center().x() - placed.width() / 2,
                                                     hostFrame.center().y() - placed.height() / 2);
    m_panel->move(at.toPoint());

    // Esc closes the panel from anywhere in the application, and goes no further.
    qApp->installEventFilter(this);
    // Records that the filter is installed, so that whichever of close(), the queued part of
    // panelClosed() or the destructor comes first removes it.
    m_keyMonitor = true;
}

WidgetFocusWindowController::~WidgetFocusWindowController()
{
    if (m_keyMonitor)
        qApp->removeEventFilter(this);
    if (m_panel) {
        // Cleared first so that deleting the panel cannot call back into a controller that is
        // being destroyed.
        m_panel->onClosed = nullptr;
        delete m_panel.data();
    }
}

void WidgetFocusWindowController::buildHeader(const QSize& panelSize)
{
    const int width = panelSize.width();
    SymbolView* symbol = makeSymbol(QStringLiteral("magnifyingglass"), 10, QFont::Bold,
                                    Palette::textTertiary(), m_content);
    symbol->setGeometry(22, 17, 12, 12);

    QFont captionFont = Fonts::font(FontDesign::plain, 9.5, QFont::DemiBold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    auto* caption = new TextLine(QStringLiteral("MAGNIFIED"), captionFont,
                                 PaletteToken::textTertiary, m_content);
    caption->setGeometry(42, 15, 240, 16);

    m_closeButton =
        new IconButton(QStringLiteral("xmark"), QStringLiteral("Close enlarged widget"), m_content);
    m_closeButton->setGeometry(width - 36, 14, 18, 18);
    m_closeButton->onClick = [this] { close(); };

    auto* hint = new TextLine(QStringLiteral("Esc to close"),
                              Fonts::font(FontDesign::plain, 9, QFont::Medium),
                              PaletteToken::textTertiary, m_content);
    const int hintWidth = int(hint->fittedWidth());
    // Laid out from the right: the hint ends 10 points before the close button. In a panel 960
    // wide a hint of 60 starts at 854 and ends at 914, with the button at 924.
    hint->setGeometry(width - 36 - 10 - hintWidth, 17, hintWidth, 14);

    auto* hairline = new HairlineView(m_content);
    hairline->setGeometry(20, 46, width - 40, 1);
}

void WidgetFocusWindowController::setTile(TileView* tile, bool reposition)
{
    // The old copy vanishes at once but is deleted later, so code of its own that is still running
    // can finish. The new tile must therefore not be the one already held, which would be deleted
    // too.
    if (m_tile) {
        m_tile->hide();
        m_tile->deleteLater();
    }
    if (m_tileBorder)
        m_tileBorder->deleteLater();
    tile->enablePreviewMode();
    // Changing the parent hides a widget and gives the content ownership of it, hence the explicit
    // show() below.
    tile->setParent(m_content);
    const QRect frame(20, 46, int(m_tileWidth), int(std::ceil(tile->fixedHeight())));
    tile->setGeometry(frame);
    tile->show();
    m_tile = tile;
    auto* border = new TileBorder(tile, m_content);
    border->setGeometry(frame);
    border->show();
    // The border has to stay above the tile, which would otherwise paint over it.
    border->raise();
    m_tileBorder = border;

    const int height = int(std::ceil(tile->fixedHeight())) + 64;
    // Positive when the panel must grow. From top 100 and height 264 to height 304 the change is
    // 40: without reposition the top moves to 60 and the lower edge stays at 364; with it the top
    // stays at 100 and the lower edge moves to 404.
    const int change = height - m_panel->height();
    if (std::abs(change) > 0) {
        QRect geometry = m_panel->geometry();
        // Keeping the top edge lets the panel grow downward; otherwise its bottom stays.
        if (!reposition)
            geometry.moveTop(geometry.top() - change);
        geometry.setHeight(height);
        m_panel->setGeometry(geometry);
        // No layout manages the content, so it has to follow the panel's size by hand.
        m_content->resize(geometry.size());
    }
    m_content->update();
}

void WidgetFocusWindowController::showWindow()
{
    // The panel is gone if the host window was destroyed before this call.
    if (!m_panel)
        return;
    m_open = true;
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

void WidgetFocusWindowController::close()
{
    if (m_keyMonitor) {
        qApp->removeEventFilter(this);
        m_keyMonitor = false;
    }
    if (!m_panel)
        return;
    // Closing takes activation away from the panel, which would otherwise call close() again
    // through onResignActive.
    m_panel->onCancel = nullptr;
    m_panel->onResignActive = nullptr;
    // A visible panel reports through its close event; one that is not visible is reported
    // directly, so that onClose still runs.
    if (m_panel->isVisible())
        m_panel->close();
    else
        panelClosed();
}

void WidgetFocusWindowController::panelClosed()
{
    // Lets one closing through: both the close event and close() can lead here, and a second call
    // must not queue another callback.
    if (!m_open)
        return;
    m_open = false;
    // Runs after the event that closed the panel has been handled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Still set when the panel was closed without close(), for example by the window
            // system.
            if (m_keyMonitor) {
                qApp->removeEventFilter(this);
                m_keyMonitor = false;
            }
            // Moved to a local first, because the callback may destroy this controller and the
            // function must outlive that. No member is touched after the call.
            const auto callback = std::move(onClose);
            onClose = nullptr;
            if (callback)
                callback();
        },
        Qt::QueuedConnection);
}

bool WidgetFocusWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Over an open popup (a menu, a list) Escape closes the popup alone.
    if (event->type() == QEvent::KeyPress && !QApplication::activePopupWidget() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
