/*
 * Builds the fortune tile from small child widgets and places them by hand. The cookie opens on a
 * timer, and one progress value moves all its parts; the other children repaint without animation.
 * Layout works from both ends, with eyebrow, cookie, fortune and tag from the top and numbers and
 * button from the bottom, and shrinks text and cookie where the two would meet. The fortune is not
 * exchanged in place: the button calls back to the owner, and showSnapshot answers false when a
 * different fortune needs another tile.
 */
#include "FortuneCookieTile.h"

#include "FunViews.h"

#include "look/HoverButton.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

using namespace FunPaint;

namespace FortunePalette {
QColor gold()
{
    return rgb(0.96, 0.72, 0.36);
}
QColor goldDeep()
{
    return rgb(0.62, 0.37, 0.10);
}
QColor cream()
{
    return rgb(0.98, 0.94, 0.86);
}
QColor ink()
{
    return rgb(0.10, 0.035, 0.045);
}
} // namespace FortunePalette

namespace P = FortunePalette;

// ---------------------------------------------------------------- backdrop

FortuneBackdrop::FortuneBackdrop(QWidget* parent) : QWidget(parent)
{
    // Mouse events go past the backdrop to the tile, as if it were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FortuneBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    QPainterPath card;
    // The half pixel inset puts the one pixel outline on whole pixels and keeps it inside the
    // widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    fillLinear(painter, card, {rgb(0.105, 0.038, 0.048), rgb(0.052, 0.027, 0.034)}, -90);

    QPainterPath glow;
    // The ellipse reaches beyond the card at the top and right, and the widget's bounds cut it
    // off. At 400 by 200 it spans x 168 to 548 and y -110 to 160.
    glow.addEllipse(QRectF(0.42 * w, -0.55 * h, 0.95 * w, 1.35 * h));
    fillLinear(painter, glow, {alpha(P::gold(), 0.16), alpha(P::gold(), 0.035), Qt::transparent},
               -20);

    painter.setPen(QPen(alpha(Qt::white, 0.018), 1));
    // Seven faint lines from y 22 to 178. Their ends follow the width, but their heights are fixed
    // and do not scale with the tile.
    for (int y0 = 22; y0 <= 178; y0 += 26) {
        QPainterPath line(QPointF(14, y0));
        line.cubicTo(QPointF(0.35 * w, y0 - 4), QPointF(0.68 * w, y0 + 7), QPointF(w - 14, y0 + 3));
        painter.drawPath(line);
    }
    // The outline comes last so that glow and lines do not run over it.
    painter.setPen(QPen(alpha(Qt::white, 0.1), 1));
    painter.drawPath(card);
}

// ---------------------------------------------------------------- cookie

FortuneCookieView::FortuneCookieView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Integer division gives 16 milliseconds. The progress is read from the clock, so a late tick
    // costs smoothness but does not lengthen the opening.
    m_timer.setInterval(1000 / 60);
    connect(&m_timer, &QTimer::timeout, this, &FortuneCookieView::tick);
}

void FortuneCookieView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first showing sets the start time and later ones keep it. Time spent hidden therefore
    // counts, and an opening that ran out meanwhile finishes on the next tick.
    if (!m_started) {
        m_started = true;
        m_openProgress = 0;
        m_start = FunClock::now();
    }
    // A cookie that is already open needs no timer.
    if (m_openProgress < 1)
        m_timer.start();
}

void FortuneCookieView::hideEvent(QHideEvent* event)
{
    // Nothing animates out of sight; the opening resumes at its time when shown again.
    m_timer.stop();
    QWidget::hideEvent(event);
}

void FortuneCookieView::tick()
{
    const double t = std::min((FunClock::now() - m_start) / duration, 1.0);
    // Opens quickly and slows towards the end: halfway through, t = 0.5 gives 1 - 0.5 * 0.5 * 0.5
    // = 0.875. A time before the start counts as 0.
    m_openProgress = 1 - std::pow(1 - std::max(t, 0.0), 3);
    update();
    // showEvent starts the timer for a progress below 1, so the end is stored as exactly 1.
    if (t >= 1) {
        m_openProgress = 1;
        m_timer.stop();
    }
}

// The glints wait for a quarter of the opening, then swell and fade along half a sine wave: 0 at p
// = 0.25, full at 0.625 and back to 0 at 1. The lower bound keeps the opacity from turning
// negative.
double FortuneCookieView::glintAlpha(double p)
{
    if (p <= 0.25)
        return 0;
    return std::max(0.0, std::sin(std::numbers::pi * (p - 0.25) / 0.75));
}

void FortuneCookieView::drawHalf(QPainter& painter, bool left, double p) const
{
    // The saved state keeps the shift and turn of one half from carrying over to the other.
    painter.save();
    // The sign sends the halves apart. Fully open, each has moved 3.5 units outwards and turned 4
    // degrees, the left one the opposite way to the right.
    const double q = left ? -p : p;
    // These apply to the drawing in reverse order: the hinge at (60, 94) goes to the origin, the
    // half turns there, and then it moves back with its shift. Turning without this would swing
    // the half around the grid's corner.
    painter.translate(60 + 3.5 * q, 94);
    painter.rotate(4 * q);
    painter.translate(-60, -94);
    // The right half; the left is its mirror image.
    const auto x = [left](qreal v) { return left ? 120 - v : v; };
    // Takes coordinates of the right half and mirrors x alone for the left, so 92 becomes 28. The
    // shape is written down once for both.
    const auto pt = [&x](qreal a, qreal b) { return QPointF(x(a), b); };
    QPainterPath outline(pt(62, 94));
    outline.cubicTo(pt(70, 99), pt(82, 100), pt(92, 97));
    outline.cubicTo(pt(102, 94), pt(109, 88), pt(110, 80));
    outline.cubicTo(pt(111, 68), pt(108, 55), pt(100, 45));
    outline.cubicTo(pt(93, 36), pt(85, 30), pt(75, 29));
    outline.cubicTo(pt(68, 28), pt(64, 36), pt(62, 47));
    outline.closeSubpath();
    // The two angles lie 35 degrees to either side of -90, so the shading is mirrored along with
    // the outline.
    fillLinear(painter, outline, {rgb(0.98, 0.79, 0.43), rgb(0.69, 0.40, 0.10)}, left ? -55 : -125);
    painter.setPen(QPen(alpha(P::goldDeep(), 0.28), 1.4));
    painter.drawPath(outline);

    QPainterPath crease(pt(62, 40));
    crease.cubicTo(pt(68, 58), pt(68, 80), pt(62, 94));
    painter.setPen(QPen(alpha(P::goldDeep(), 0.34), 1.3));
    painter.drawPath(crease);

    // Without this the pen of the crease would draw a ring around each speck.
    painter.setPen(Qt::NoPen);
    painter.setBrush(alpha(P::goldDeep(), 0.16));
    for (const auto& [cx, cy, r] :
         {std::array<qreal, 3>{92, 61, 1.5}, std::array<qreal, 3>{82, 73, 1.1},
          std::array<qreal, 3>{96, 79, 0.9}})
        painter.drawEllipse(QRectF(x(cx) - r, cy - r, 2 * r, 2 * r));

    QPainterPath highlight(pt(96, 44));
    highlight.cubicTo(pt(92, 37), pt(82, 32), pt(73, 32));
    // drawPath also fills with the current brush, so the specks' brush has to go before an open
    // curve is stroked.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(alpha(Qt::white, 0.3), 1.6));
    painter.drawPath(highlight);

    // This fold belongs to the left half alone, so its points are given directly and not through
    // pt. It still moves with the half, as the transform is in force until restore.
    if (left) {
        QPainterPath fold(QPointF(58, 34));
        fold.lineTo(48, 47);
        fold.lineTo(58, 50);
        fold.closeSubpath();
        painter.fillPath(fold, alpha(P::goldDeep(), 0.18));
    }
    painter.restore();
}

void FortuneCookieView::paintEvent(QPaintEvent*)
{
    // Everything below is drawn on a grid of 120 by 120, scaled to the shorter side and centred. A
    // widget of 180 by 140 gives a scale of about 1.17 and leaves 20 pixels free on the left and
    // right.
    const qreal s = std::min(width(), height()) / 120.0;
    // A widget without area has nothing to show, and a scale of 0 could not be inverted.
    if (!(s > 0))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((width() - 120 * s) / 2, (height() - 120 * s) / 2);
    painter.scale(s, s);
    const double p = m_openProgress;

    QPainterPath shadow;
    shadow.addEllipse(QRectF(26, 96 - 2 * p, 68, 12));
    painter.fillPath(shadow, alpha(P::ink(), 0.42));

    // The slip, behind the halves.
    painter.save();
    // The slip slides from y 38 to 44 while the cookie opens, and its paper goes from 0.55 to full
    // opacity.
    painter.translate(60, 38 + 6 * p);
    painter.rotate(-4);
    QPainterPath slip;
    slip.addRoundedRect(QRectF(-17, -26, 34, 52), 3, 3);
    painter.fillPath(slip, alpha(P::cream(), 0.55 + 0.45 * p));
    painter.setPen(QPen(alpha(P::goldDeep(), 0.18), 1));
    painter.drawPath(slip);
    painter.setPen(QPen(alpha(P::goldDeep(), 0.34 + 0.3 * p), 1.1));
    for (const qreal y : {-19.0, -11.0, -3.0})
        painter.drawLine(QPointF(-10, y), QPointF(10, y));
    // The fourth line is shorter, like the end of a paragraph.
    painter.drawLine(QPointF(-10, 5), QPointF(2, 5));
    painter.restore();

    // Fills the gap that widens between the halves as they part. It is drawn before them so that
    // they cover its edges.
    QPainterPath bridge(QPointF(57, 46));
    bridge.lineTo(63, 46);
    bridge.lineTo(62, 94);
    bridge.lineTo(58, 94);
    bridge.closeSubpath();
    fillLinear(painter, bridge, {rgb(0.93, 0.70, 0.36), rgb(0.73, 0.44, 0.12)}, -90);
    painter.setPen(QPen(alpha(P::goldDeep(), 0.24), 1));
    painter.drawLine(QPointF(60, 47), QPointF(60, 94));

    drawHalf(painter, true, p);
    drawHalf(painter, false, p);

    const double a = glintAlpha(p);
    // During the first quarter of the opening the alpha is 0 and the stars are skipped.
    if (a > 0) {
        for (const auto& [cx, cy, r] :
             {std::array<qreal, 3>{24, 26, 4.2}, std::array<qreal, 3>{98, 22, 3.4},
              std::array<qreal, 3>{50, 16, 2.6}, std::array<qreal, 3>{108, 46, 2.2}})
            painter.fillPath(star(QPointF(cx, cy), r, 0.3 * std::numbers::sqrt2),
                             alpha(P::gold(), 0.85 * a));
    }
}

// ---------------------------------------------------------------- tag, numbers, hairline

FortuneTagView::FortuneTagView(const QString& text, const QColor& tint, QWidget* parent)
    : QWidget(parent), m_text(text), m_tint(tint)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Measuring in sizeHint and painting share this font; with two different ones the capsule would
// not fit its text.
QFont FortuneTagView::font()
{
    return withKern(fixedFont(8, QFont::DemiBold), 1.0);
}

QSize FortuneTagView::sizeHint() const
{
    // The text width is rounded up and gets 9 on each side: 41.3 gives 42 + 18 = 60. The height is
    // fixed at 18, which the tile's layout also counts on.
    return QSize(int(std::ceil(textWidth(font(), m_text))) + 18, 18);
}

void FortuneTagView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    // A radius of half the height makes the ends fully round.
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.fillPath(capsule, alpha(m_tint, 0.13));
    painter.setPen(QPen(alpha(m_tint, 0.34), 1));
    painter.drawPath(capsule);
    painter.setFont(font());
    painter.setPen(m_tint);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
}

FortuneNumbersView::FortuneNumbersView(const std::vector<qint64>& numbers, const QColor& tint,
                                       QWidget* parent)
    : QWidget(parent), m_numbers(numbers), m_tint(tint)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

qreal FortuneNumbersView::contentWidth() const
{
    // A chip is 30 wide with a gap of 6 after it, except for the last, so four numbers need 4 * 36
    // - 6 = 138.
    return m_numbers.empty() ? 0 : 36.0 * qreal(m_numbers.size()) - 6;
}

void FortuneNumbersView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(fixedFont(11.5, QFont::DemiBold));
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        // The step of 36 and the width of 30 have to agree with contentWidth, which the tile uses
        // to size this view; otherwise the last chip would be cut or sit off centre.
        const QRectF chip(36.0 * qreal(i), 0, 30, 24);
        QPainterPath path;
        path.addRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        painter.fillPath(path, alpha(m_tint, 0.10));
        painter.setPen(QPen(alpha(m_tint, 0.26), 1));
        painter.drawPath(path);
        painter.setPen(P::cream());
        painter.drawText(chip, Qt::AlignCenter, QString::number(m_numbers[i]));
    }
}

FortuneHairline::FortuneHairline(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FortuneHairline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), alpha(Qt::white, 0.075));
}

// ---------------------------------------------------------------- button

FortuneTextButton::FortuneTextButton(const QString& title, const QColor& tint, QWidget* parent)
    : QWidget(parent), m_title(title), m_tint(tint)
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    setAttribute(Qt::WA_Hover);
}

QFont FortuneTextButton::font()
{
    return withKern(fixedFont(9, QFont::DemiBold), 0.8);
}

// The tile sizes the button by this, so it measures with the font that paintEvent uses.
qreal FortuneTextButton::titleWidth() const
{
    return textWidth(font(), m_title);
}

QColor FortuneTextButton::textColor() const
{
    return m_hovering ? P::cream() : m_tint;
}

void FortuneTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(textColor());
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

void FortuneTextButton::enterEvent(QEnterEvent* event)
{
    // The colour is chosen while painting, so the changed flag needs a repaint to show; leaving
    // does the same in reverse.
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void FortuneTextButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void FortuneTextButton::mousePressEvent(QMouseEvent* event)
{
    // Taking the press keeps it from the tile and makes sure that the release comes here.
    event->accept();
}

void FortuneTextButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts when the left button is let go inside the widget, so dragging off cancels it.
    // A button without a handler does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onClick)
        onClick();
    event->accept();
}

void FortuneTextButton::keyPressEvent(QKeyEvent* event)
{
    // Without a handler even a press key goes on to the base class like other keys.
    if (isPressKey(event->key()) && onClick) {
        onClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- tile

FortuneCookieTile::FortuneCookieTile(const FortuneSnapshot& snapshot,
                                     const FortuneCookieConfig& config,
                                     std::function<void()> onAnother, QWidget* parent)
    : TileView(WidgetKind::fortuneCookie, QStringLiteral("Fortune Cookie"),
               QStringLiteral("wand.and.stars"),
               QStringLiteral("No. %1 of %2").arg(snapshot.number).arg(snapshot.totalFortunes),
               PaletteToken::fortune, TileMetrics::height(WidgetKind::fortuneCookie), parent),
      m_snapshot(snapshot), m_config(config), m_onAnother(std::move(onAnother))
{
    // The count makes room for the title. Set before the content exists, so that the layout
    // it asks for places only the header: the content is laid out once the tile has its size.
    setTrailingGivesWay(true);
    // Siblings created later lie above earlier ones, so the backdrop has to come first.
    m_backdrop = new FortuneBackdrop(this);
    m_cookie = new FortuneCookieView(this);

    m_eyebrowLabel =
        new FunTextView(PaintedText(QStringLiteral("TODAY'S FORTUNE"),
                                    withKern(Typography::heading(9, QFont::DemiBold), 1.1),
                                    P::gold(), Qt::AlignHCenter),
                        this);
    // Kept as a member because each layout starts fitting from this full size again.
    m_fortuneFont = Typography::story(22, QFont::Medium);
    PaintedText fortune =
        PaintedText::atTop(snapshot.fortune, m_fortuneFont, P::cream(), Qt::AlignHCenter);
    // This limit holds until the first layout, where fitFortune sets its own.
    fortune.maxLines = 4;
    m_fortuneLabel = new FunTextView(fortune, this);
    m_categoryTag = new FortuneTagView(snapshot.category.toUpper(), P::gold(), this);
    m_numbersCaption = new FunTextView(PaintedText(QStringLiteral("LUCKY NUMBERS"), captionFont(),
                                                   alpha(P::gold(), 0.55), Qt::AlignHCenter),
                                       this);
    m_numbersView = new FortuneNumbersView(snapshot.luckyNumbers, P::gold(), this);
    m_anotherButton =
        new FortuneTextButton(QStringLiteral("CRACK ANOTHER  \u2192"), P::gold(), this);
    // Created last, as layoutContent takes the divider's existence as the sign that the other
    // children are there.
    m_divider = new FortuneHairline(this);

    // The widgets are hidden, not left out, so their pointers stay usable; the layout goes by the
    // configuration to skip them.
    if (!m_config.showsLuckyNumbers) {
        m_numbersCaption->hide();
        m_numbersView->hide();
        m_divider->hide();
    }
    // The closure may run after the tile is gone, so it asks the guarded pointer first. An empty
    // callback makes the press do nothing.
    QPointer<FortuneCookieTile> self(this);
    m_anotherButton->onClick = [self] {
        if (self && self->m_onAnother)
            self->m_onAnother();
    };

    QStringList numbers;
    for (const qint64 n : snapshot.luckyNumbers)
        numbers << QString::number(n);
    setAccessibleName(QStringLiteral("Fortune cookie. ") + snapshot.fortune +
                      QStringLiteral(" Category ") + snapshot.category +
                      QStringLiteral(". Lucky numbers ") + numbers.join(QStringLiteral(", ")) +
                      QStringLiteral("."));
    // The tooltip has the whole text, also where the painted one had to be cut.
    setToolTip(snapshot.fortune);
}

bool FortuneCookieTile::showSnapshot(const FortuneSnapshot& snapshot)
{
    // All a fortune shows; not the day and the moment it was chosen at.
    const auto shown = [](const FortuneSnapshot& s) {
        // The tuple holds references into the snapshot and copies nothing, so it has to be used
        // while that snapshot lives, as the comparison below does.
        return std::tie(s.fortune, s.category, s.luckyNumbers, s.number, s.totalFortunes);
    };
    if (shown(snapshot) != shown(m_snapshot))
        return false;
    // What is displayed is equal at this point, so just the stored copy moves on to the new date
    // and time, and no child needs a repaint.
    m_snapshot = snapshot;
    return true;
}

namespace {
constexpr qreal edgeRoom = 8;
constexpr qreal smallestCookie = 90;
// The fortune steps down from its story size to the first beside a cookie of its full size,
// to the second beside the smallest cookie.
constexpr qreal roomyFortune = 15;
constexpr qreal smallestFortune = 10;
// The caption beside the button in a narrow tile gives up its letter spacing, then size.
constexpr qreal smallestCaption = 7;
} // namespace

QFont FortuneCookieTile::captionFont()
{
    return withKern(fixedFont(8, QFont::DemiBold), 1.2);
}

// Sets the fortune in the largest size that fits the given room, going down half a point at a
// time. When it returns false the label is left at the last size tried, which still overflows, so
// the caller has to give it more room or accept that.
bool FortuneCookieTile::fitFortune(qreal width, qreal height, qreal smallest)
{
    PaintedText text = m_fortuneLabel->text();
    // As many lines as the room holds: the size decides, not a count.
    text.maxLines = 64;
    // Starting from the full size and not from the label's current one lets the text grow again
    // when the tile does.
    text.font = m_fortuneFont;
    for (;;) {
        // The label does the measuring, so the candidate has to be set before its height is asked
        // for.
        m_fortuneLabel->setText(text);
        const qreal size = text.font.pointSizeF();
        if (m_fortuneLabel->fittingHeight(width) <= height)
            return true;
        // Stops before going under the limit: from 16 points with a limit of 15 it tries 16, 15.5
        // and 15.
        if (size - 0.5 < smallest)
            return false;
        text.font.setPointSizeF(size - 0.5);
    }
}

void FortuneCookieTile::fitCaption(qreal width)
{
    PaintedText caption = m_numbersCaption->text();
    QFont font = captionFont();
    // The text is rounded up and the room down, so a near fit counts as none: 40.2 in a room of
    // 40.9 compares 41 with 40. The lambda reads font anew at each call, which is how the loops
    // below see their progress.
    const auto fits = [&] { return std::ceil(textWidth(font, caption.text)) <= std::floor(width); };
    // Spacing goes first because the letters keep their size. It falls by 0.2 a step, and the
    // bound at 0 catches rounding in the last one.
    for (qreal kern = font.letterSpacing(); !fits() && kern > 0;) {
        kern = std::max(kern - 0.2, qreal(0));
        font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    }
    // Then the size falls by quarter points and stays at 7 or above: 7.25 still steps to 7, but
    // 7.1 would land on 6.85 and stays.
    while (!fits() && font.pointSizeF() - 0.25 >= smallestCaption)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    caption.font = font;
    m_numbersCaption->setText(caption);
    // Left out whole rather than cut: the chips under it read as numbers without it.
    m_numbersCaption->setVisible(fits());
}

void FortuneCookieTile::layoutContent(QRect rect)
{
    if (!m_divider)
        return; // still being built
    const QRectF r(rect);
    const qreal W = r.width(), H = r.height();
    // The left-aligned numbers row and the button at the right keep clear of the dark
    // card's rounded edges.
    const qreal rowLeft = r.left() + edgeRoom, rowRight = r.right() - edgeRoom;
    m_backdrop->setGeometry(rect);

    const qreal e = std::ceil(m_eyebrowLabel->text().naturalHeight());
    const QRectF eyebrow(r.left(), r.top() + 1, W, e);
    m_eyebrowLabel->setGeometry(eyebrow.toRect());

    // The number area hangs from this line. The 38 below it hold a space of 8, the chips' 24 and a
    // margin of 6.
    const qreal b = r.bottom() - 38;
    // The fortune follows the tile's width up to 620 and stays centred beyond that.
    const qreal w = std::min(qreal(620), W);
    const qreal c = std::ceil(m_numbersCaption->text().naturalHeight());
    // The theme capsule goes under the fortune and keeps above the divider.
    const qreal tagLimit = m_config.showsLuckyNumbers ? b - c - 6 - 4 : b - 10;
    // The height left for the fortune after eyebrow, cookie, gaps and the 18 high tag, and at
    // least 40. With the eyebrow ending at 13, a limit of 292 and a cookie of 100, it is 292 - 25
    // - 125 = 142.
    const auto room = [&](qreal cookieSize) {
        return std::max(tagLimit - 7 - 18 - (eyebrow.bottom() + 5 + cookieSize + 7), qreal(40));
    };
    // A long fortune first steps down a little; then the cookie takes its smallest size and
    // the fortune steps down further, rather than lose its last words.
    qreal s = std::clamp(H * 0.38, smallestCookie, 140.0);
    // The first try has a cookie of 38 percent of the height, held between 90 and 140, so a height
    // of 300 gives 114. If the text still overflows at 15 points, the second try starts at full
    // size again beside a cookie of 90 and may go down to 10. Its result is not asked for, as
    // nothing else is left to shrink.
    if (!fitFortune(w, room(s), roomyFortune)) {
        s = smallestCookie;
        fitFortune(w, room(s), smallestFortune);
    }
    const QRectF cookie(r.center().x() - s / 2, eyebrow.bottom() + 5, s, s);
    m_cookie->setGeometry(cookie.toRect());

    const qreal y = cookie.bottom() + 7;
    // Worked out again because the second try may have changed the cookie's size.
    const qreal a = room(s);
    const qreal m = m_fortuneLabel->fittingHeight(w);
    // A short fortune takes its own height and draws the tag up beneath it; a long one is held to
    // the room.
    const QRectF fortune(r.center().x() - w / 2, y, w, std::min(a, m));
    m_fortuneLabel->setGeometry(fortune.toRect());

    const qreal t = m_categoryTag->sizeHint().width();
    m_categoryTag->setGeometry(
        QRectF(r.center().x() - t / 2, fortune.bottom() + 7, t, 18).toRect());

    const qreal bw = std::ceil(m_anotherButton->titleWidth()) + 4;
    if (m_config.showsLuckyNumbers) {
        // An earlier, narrower layout may have hidden the caption through fitCaption, so it has to
        // come back before this one decides.
        m_numbersCaption->show();
        m_divider->setGeometry(QRectF(r.left(), b - c - 6, W, 1).toRect());
        const qreal n = m_numbersView->contentWidth();
        // The wider of chips and caption sets the row's width. With both at 138 and a button of
        // 100, a tile 400 wide from x 0 centres the row, since 200 + 69 + 8 = 277 stays within
        // 292. At 360 it does not, as 257 is more than 252.
        const qreal k = std::max(n, std::ceil(m_numbersCaption->naturalWidth()));
        // Centred only where the centred row leaves the button its room at the right.
        const bool centred = W - k >= bw + 48 && r.center().x() + n / 2 + 8 <= rowRight - bw;
        // Takes back the smaller font an earlier fitCaption may have left.
        PaintedText caption = m_numbersCaption->text();
        caption.font = captionFont();
        caption.alignment = centred ? Qt::AlignHCenter : Qt::AlignLeft;
        m_numbersCaption->setText(caption);
        m_numbersCaption->setGeometry(
            QRectF(centred ? r.center().x() - k / 2 : rowLeft, b - c - 1, k, c).toRect());
        m_numbersView->setGeometry(
            QRectF(centred ? r.center().x() - n / 2 : rowLeft, b + 8, n, 24).toRect());
        // A narrow tile has no room for the button beside the numbers: it moves up to the
        // caption's line, at the right, rather than covering the last number.
        if (!centred && rowLeft + n + 8 + bw > rowRight) {
            // The caption gets what the button and a gap of 8 leave of the line, and no negative
            // width. In a tile 230 wide with chips of 138 and a button of 100, the row would need
            // to reach 254 but ends at 222, so the caption gets 106.
            const QRectF line(rowLeft, b - c - 1, std::max(rowRight - rowLeft - bw - 8, qreal(0)),
                              c);
            fitCaption(line.width());
            m_numbersCaption->setGeometry(line.toRect());
            // The button is 16 high, so starting 8 above the line's middle centres it on the
            // caption.
            m_anotherButton->setGeometry(
                QRectF(rowRight - bw, line.center().y() - 8, bw, 16).toRect());
            // Leaves here because the placement below would put the button back at the bottom,
            // over the chips.
            return;
        }
    }
    // The usual place at the bottom right: without lucky numbers, beside a centred row, or beside
    // a left-aligned one that leaves enough room.
    m_anotherButton->setGeometry(QRectF(rowRight - bw, r.bottom() - 18, bw, 16).toRect());
}
