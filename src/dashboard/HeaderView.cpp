/*
 * Builds the header band and the footer line of the dashboard. In both, a static layout() computes
 * the rectangles from plain numbers, currentLayout() supplies the measured ones, and the text is
 * painted straight on the widget. The header also has child widgets, which relayout() moves at
 * each resize; there it also decides whether the status capsule or the date is shown, and painting
 * follows that decision. Button clicks leave through callbacks that may be unset, while a left
 * press that reaches the header itself starts a window move.
 */
#include "HeaderView.h"

#include "look/BetaBadgeView.h"
#include "look/ChromeButton.h"
#include "look/Fonts.h"
#include "look/IconButton.h"
#include "look/MarkView.h"
#include "look/Palette.h"
#include "look/TileInteractive.h"
#include "look/Typography.h"
#include "platform/AppInfo.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QSysInfo>
#include <QWindow>

#include <cmath>

namespace {

// Rounds the edges and takes the width from them, so rectangles that share an edge still meet on
// the same pixel. A frame from 10.4 to 20.6 becomes 10 to 21, 11 wide, though its own width of
// 10.2 would round to 10.
QRect pixelRect(const QRectF& frame)
{
    const int left = int(std::lround(frame.left()));
    const int top = int(std::lround(frame.top()));
    return {left, top, int(std::lround(frame.right())) - left,
            int(std::lround(frame.bottom())) - top};
}

qreal fittedWidth(const QFont& font, const QString& text)
{
    // Rounded up, so a line drawn in a rectangle of this width is not elided for a fraction of a
    // point.
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

void drawLine(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
              const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, alignment | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

} // namespace

HeaderView::HeaderView(QWidget* statusStrip, const QDate& today, QWidget* parent)
    : QWidget(parent), m_statusStrip(statusStrip), m_dateText(dateText(today))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(preferredHeight);

    m_mark = new MarkView(this);
    m_badge = new BetaBadgeView(this);
    m_refreshButton =
        new ChromeButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), this);
    m_addButton = new ChromeButton(QStringLiteral("Add widget"), QStringLiteral("plus"), this);
    m_textMinus =
        new IconButton(QStringLiteral("minus"), QStringLiteral("Smaller widget text"), this);
    m_textPlus = new IconButton(QStringLiteral("plus"), QStringLiteral("Larger widget text"), this);
    // The mark and the badge drag the window like the rest of the header.
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->setVisible(AppInfo::isBeta());

    if (m_statusStrip) {
        m_statusStrip->setParent(this);
        // Everything inside the capsule takes its own clicks.
        TileInteractive::mark(m_statusStrip);
        // setParent() hides a widget, so it has to be shown again explicitly.
        m_statusStrip->show();
    }

    m_refreshButton->onClick = [this] {
        if (onRefresh)
            onRefresh();
    };
    m_addButton->onClick = [this] {
        if (onAdd)
            onAdd(m_addButton);
    };
    m_textMinus->onClick = [this] {
        if (onTextSizeChange)
            onTextSizeChange(-1);
    };
    m_textPlus->onClick = [this] {
        if (onTextSizeChange)
            onTextSizeChange(1);
    };
    // Laid out at its first resize, which every widget gets before it shows: a layout here
    // would be at a width the header never has.
}

QString HeaderView::dateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, QStringLiteral("dddd, MMM d"));
}

QFont HeaderView::titleFont()
{
    // The rounded design where the rounded family is installed, else the plain one.
    return Fonts::font(FontDesign::rounded, 21, QFont::Bold);
}

QFont HeaderView::subtitleFont()
{
    return Fonts::font(FontDesign::plain, 10.5);
}

QFont HeaderView::dateFont()
{
    return Fonts::font(FontDesign::plain, 10.5, QFont::Medium);
}

// The left group has fixed positions and the right group is chained leftwards from the right edge.
// With a width of 1000, "Add widget" 110 wide and "Refresh" 90 wide, add starts at 890, refresh at
// 792, plus at 766 and minus at 744.
HeaderView::Layout HeaderView::layout(qreal width, qreal titleWidth, qreal dateWidth,
                                      qreal refreshWidth, qreal addWidth, bool hasCapsule)
{
    Layout parts;
    parts.mark = QRectF(0, 18, 36, 36);
    parts.title = QRectF(46, 12, std::ceil(titleWidth), 30);
    parts.badge = QRectF(parts.title.right() + 10, 19, 43, 15);
    parts.subtitle = QRectF(46, 42, 260, 16);
    parts.add = QRectF(width - addWidth, 18, addWidth, 28);
    parts.refresh = QRectF(width - addWidth - 8 - refreshWidth, 18, refreshWidth, 28);
    parts.plus = QRectF(parts.refresh.left() - 8 - 18, 23, 18, 18);
    parts.minus = QRectF(parts.plus.left() - 4 - 18, 23, 18, 18);
    parts.date = QRectF(parts.minus.left() - 14 - dateWidth, 24, dateWidth, 16);
    // From x 318 to 16 points left of the minus button.
    parts.capsuleWidth = parts.minus.left() - 16 - 306 - 12;
    // The width is reported even when no capsule is placed; callers have to test the optional and
    // not the number. With the button widths above, the capsule appears from a header width of
    // 890, where the room is exactly 300.
    if (hasCapsule && parts.capsuleWidth >= minimumCapsuleWidth)
        parts.capsule = QRectF(318, 4, parts.capsuleWidth, 56);
    return parts;
}

HeaderView::Layout HeaderView::currentLayout() const
{
    return layout(width(), fittedWidth(titleFont(), title()), fittedWidth(dateFont(), m_dateText),
                  m_refreshButton->sizeHint().width(), m_addButton->sizeHint().width(),
                  bool(m_statusStrip));
}

void HeaderView::relayout()
{
    const Layout parts = currentLayout();
    m_mark->setGeometry(pixelRect(parts.mark));
    m_badge->setGeometry(pixelRect(parts.badge));
    m_addButton->setGeometry(pixelRect(parts.add));
    m_refreshButton->setGeometry(pixelRect(parts.refresh));
    m_textPlus->setGeometry(pixelRect(parts.plus));
    m_textMinus->setGeometry(pixelRect(parts.minus));
    // The date and the capsule overlap in the layout, so exactly one of them is shown. The date
    // also comes back when a capsule exists but lacks room.
    m_dateShown = !parts.capsule;
    if (m_statusStrip) {
        if (parts.capsule) {
            // Set before the geometry, because Qt clamps a widget to its maximum size: a limit
            // left from a narrower header would otherwise cut the new width.
            m_statusStrip->setMaximumWidth(int(parts.capsuleWidth));
            m_statusStrip->setGeometry(pixelRect(*parts.capsule));
            m_statusStrip->show();
            m_statusStrip->updateGeometry();
        } else {
            m_statusStrip->hide();
        }
    }
    // Title, subtitle and date are painted by the header itself, so moving the children alone
    // would not refresh them.
    update();
}

void HeaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void HeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout parts = currentLayout();
    drawLine(painter, parts.title, titleFont(), Palette::textPrimary(), title());
    drawLine(painter, parts.subtitle, subtitleFont(), Palette::textTertiary(), subtitle());
    if (m_dateShown)
        drawLine(painter, parts.date, dateFont(), Palette::textSecondary(), m_dateText);
}

QWidget* HeaderView::hitTarget(const QPoint& point) const
{
    if (!rect().contains(point))
        return nullptr;
    QWidget* hit = childAt(point);
    if (!hit)
        return const_cast<HeaderView*>(this);
    // The hit may be a plain child deep inside a control, so its ancestors are searched up to the
    // header. If one of them is marked interactive, the innermost child is returned, not the
    // marked ancestor; with no mark on the way, the header takes the press.
    for (QWidget* view = hit; view && view != this; view = view->parentWidget())
        if (TileInteractive::isInteractive(view))
            return hit;
    return const_cast<HeaderView*>(this);
}

void HeaderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The handle is null until the window has a native one; then there is nothing to move.
        // From startSystemMove() on, the window system carries the drag, so no move events are
        // handled here.
        if (QWindow* window = this->window()->windowHandle())
            window->startSystemMove();
    }
    // Accepted for the other buttons too, so the press does not travel on to the parent widget.
    event->accept();
}

void HeaderView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

// The font is taken once and kept. The stored width of a save problem is measured with it, so
// replacing the font later would also mean measuring again.
FooterView::FooterView(QWidget* parent)
    : QWidget(parent), m_leftText(leftText(AppInfo::infoDictionary())), m_font(currentLabelFont())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(preferredHeight);
}

QString FooterView::leftText(const QJsonObject& info)
{
    return QStringLiteral("Vantobel ") + AppInfo::releaseName(info) + QStringLiteral(" (") +
           AppInfo::buildNumber(info) + QStringLiteral(")   \u00B7   ") +
           QSysInfo::currentCpuArchitecture();
}

QFont FooterView::currentLabelFont()
{
    return Fonts::font(FontDesign::plain, Typography::size(9));
}

FooterView::Layout FooterView::layout(qreal width, qreal rightWidth)
{
    // The left side gets what the right leaves, less a gap of 20: at 1000 with the default of 160
    // it is 820 wide and the right starts at 840. At 150 the sum would be -30, so it is held at
    // zero.
    return {QRectF(0, 1, std::max(width - rightWidth - 20, qreal(0)), 12),
            QRectF(width - rightWidth, 1, rightWidth, 12)};
}

// Passing nullopt clears the problem, which brings back the normal note and empties the tool tip.
// Text, measured width and tool tip change together here; currentLayout() relies on the width
// belonging to the current text.
void FooterView::setSaveProblem(std::optional<QString> problem)
{
    if (problem == m_saveProblem)
        return;
    m_saveProblem = std::move(problem);
    m_saveProblemWidth = m_saveProblem ? fittedWidth(m_font, *m_saveProblem) : 0;
    // The whole reason, where the line is too narrow for it.
    setToolTip(m_saveProblem.value_or(QString()));
    update();
}

FooterView::Layout FooterView::currentLayout() const
{
    if (!m_saveProblem)
        return layout(width());
    return layout(width(), std::min(m_saveProblemWidth, std::floor(width() * 0.6)));
}

void FooterView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Layout parts = currentLayout();
    drawLine(painter, parts.left, m_font, Palette::textTertiary(), m_leftText);
    drawLine(painter, parts.right, m_font,
             m_saveProblem ? Palette::warning() : Palette::textTertiary(), shownRightText(),
             Qt::AlignRight);
}

void FooterView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours are read from the palette at each paint, so a repaint is enough to follow a theme
    // change; the font and the layout stay as they are.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
