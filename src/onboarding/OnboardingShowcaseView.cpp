#include "OnboardingShowcaseView.h"

#include "OnboardingPalette.h"
#include "OnboardingStyle.h"
#include "platform/MotionPreference.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSignalBlocker>
#include <QVariantAnimation>

#include <cmath>

using namespace OnboardingStyle;

namespace {

// How finely the float's curve is searched for the time of the card's next move.
constexpr int stepSearchMs = 4;

// One leg of the float, up or down: the desktop's ease-in-ease-out timing, a cubic Bézier
// through (0.42, 0) and (0.58, 1).
qreal easeLeg(qreal progress)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(progress);
}

// A whole float is two legs, up over its first half and down over its second, each eased on
// its own so that the card slows to a stop at either end: the key values (-4, 4 at the half,
// -4 at the end) take this progress as they would a linear one.
qreal floatProgress(qreal progress)
{
    return progress < 0.5 ? easeLeg(2 * progress) / 2 : 0.5 + easeLeg(2 * progress - 1) / 2;
}

} // namespace

// The drawn card, moved as a whole while it floats. Moving it by whole points, and only when
// the float reaches the next one, is what a frame of the float costs: its own paint is one
// copy of the kept picture.
class OnboardingShowcaseView::Picture : public QWidget {
public:
    explicit Picture(OnboardingShowcaseView* owner) : QWidget(owner), m_owner(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_owner->card());
    }

private:
    OnboardingShowcaseView* m_owner;
};

OnboardingShowcaseView::OnboardingShowcaseView(QWidget* parent)
    : QWidget(parent), m_picture(new Picture(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_steps.setSingleShot(true);
    m_steps.setTimerType(Qt::PreciseTimer);
    connect(&m_steps, &QTimer::timeout, this, &OnboardingShowcaseView::stepFloat);
}

void OnboardingShowcaseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePicture();
}

void OnboardingShowcaseView::placePicture()
{
    // A move to the point it is already at is no move: the frames between two points paint
    // nothing, here or behind.
    m_picture->setGeometry(QRect(QPoint(0, qRound(m_floatOffset)), size()));
}

std::pair<qreal, qreal> OnboardingShowcaseView::columnWidths(qreal viewWidth)
{
    const qreal g = (viewWidth - 14) - 38;
    const qreal w1 = std::floor(0.57 * g);
    return {w1, g - w1};
}

bool OnboardingShowcaseView::isFloating() const
{
    return m_steps.isActive();
}

void OnboardingShowcaseView::stepFloat()
{
    // The card moves by whole points, sixteen times in a float: the view wakes for those, not
    // for every frame an animation would run.
    const int duration = m_float->duration();
    const int now = int(m_floatClock.elapsed() % duration);
    m_float->setCurrentTime(now);
    // Placed from the curve itself: the animation tells of a value only when it changes, and
    // the first one (-4 at the start) is the value it already holds.
    m_floatOffset = m_float->currentValue().toReal();
    placePicture();
    const long at = std::lround(m_floatOffset);
    int next = now + stepSearchMs;
    {
        const QSignalBlocker quiet(m_float);
        for (; next < now + duration; next += stepSearchMs) {
            m_float->setCurrentTime(next % duration);
            if (std::lround(m_float->currentValue().toReal()) != at)
                break;
        }
        m_float->setCurrentTime(now);
    }
    m_steps.start(next - now);
}

void OnboardingShowcaseView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_floatAdded) {
        m_floatAdded = true;
        // Reduced motion is read once: a view that started still stays still.
        if (!MotionPreference::reduceMotion()) {
            m_float = new QVariantAnimation(this);
            // From -4 to 4 in 3.2 s and back in as long.
            m_float->setDuration(2 * floatLegMilliseconds);
            m_float->setStartValue(-4.0);
            m_float->setKeyValueAt(0.5, 4.0);
            m_float->setEndValue(-4.0);
            QEasingCurve legs;
            legs.setCustomType(floatProgress);
            m_float->setEasingCurve(legs);
            // Never run, only stepped (stepFloat).
            m_float->setLoopCount(-1);
            connect(m_float, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_floatOffset = v.toReal();
                placePicture();
            });
        }
    }
    if (m_float) {
        m_floatClock.start();
        stepFloat();
    }
}

void OnboardingShowcaseView::hideEvent(QHideEvent* event)
{
    // Nothing floats off screen.
    m_steps.stop();
    QWidget::hideEvent(event);
}

const QPixmap& OnboardingShowcaseView::card()
{
    const qreal ratio = devicePixelRatioF();
    const AppTheme mode = selection ? selection->mode : AppTheme(AppTheme::dark);
    const ThemeChoice variant = selection ? selection->variant : ThemeChoice(ThemeChoice::slate);
    const CardKey key{size(), ratio, mode, variant};
    if (!m_cardKey || !(*m_cardKey == key)) {
        m_card = QPixmap((QSizeF(size()) * ratio).toSize());
        m_card.setDevicePixelRatio(ratio);
        m_card.fill(Qt::transparent);
        QPainter card(&m_card);
        card.setRenderHint(QPainter::Antialiasing);
        paintCard(card);
        m_cardKey = key;
        ++m_cardRenders;
    }
    return m_card;
}

void OnboardingShowcaseView::paintCard(QPainter& painter)
{
    const OnboardingPalette p = selection
                                    ? OnboardingPalette::make(selection->mode, selection->variant)
                                    : OnboardingPalette::make(AppTheme::dark, ThemeChoice::slate);
    const QRectF frame = QRectF(rect()).adjusted(7, 8, -7, -8);
    // A soft shadow under the window.
    const QRectF shadow = frame.adjusted(12, 18 + 12, -12, -18 + 12);
    for (int i = 0; i < 6; ++i)
        fillRounded(painter, shadow.adjusted(-i * 3, -i * 3, i * 3, i * 3), 24 + i * 3,
                    black(0.05));
    fillRounded(painter, frame, 20, p.window);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(frame, 20, 20);
    painter.setClipPath(clip);
    paintMiniature(painter, frame);
    painter.restore();
    strokeRounded(painter, frame, 20, p.isDark ? white(0.16) : black(0.09), 1);
}

void OnboardingShowcaseView::paintMiniature(QPainter& painter, const QRectF& f)
{
    const OnboardingPalette p = selection
                                    ? OnboardingPalette::make(selection->mode, selection->variant)
                                    : OnboardingPalette::make(AppTheme::dark, ThemeChoice::slate);
    const bool dark = p.isDark;
    const qreal x = f.x(), y = f.y(), w = f.width(), h = f.height();
    QLinearGradient background(f.center().x(), f.top(), f.center().x(), f.bottom());
    background.setColorAt(0, p.bgTop);
    background.setColorAt(1, p.bgBottom);
    painter.fillRect(f, background);
    const auto glow = [&](const QColor& color, qreal alpha, QPointF centre, qreal radius) {
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, withAlpha(color, alpha));
        gradient.setColorAt(1, withAlpha(color, 0));
        painter.fillRect(f, gradient);
    };
    if (dark) {
        glow(p.accentA, 0.16, QPointF(x + 0.2 * w, y + 0.1 * h), 0.7 * w);
        glow(p.accentD, 0.14, QPointF(x + w - 20, y + h - 40), 0.6 * w);
    }
    const qreal side = (18 - 2.5) / 2;
    fillRounded(painter, QRectF(x + 14, y + 10, side, side), 1.5, p.accentA);
    fillRounded(painter, QRectF(x + 14 + side + 2.5, y + 10, side, side), 1.5, p.accentB);
    fillRounded(painter, QRectF(x + 14, y + 10 + side + 2.5, side, side), 1.5, p.accentC);
    fillRounded(painter, QRectF(x + 14 + side + 2.5, y + 10 + side + 2.5, side, side), 1.5,
                p.accentD);
    drawText(painter, QStringLiteral("Vantobel"), QRectF(x + 40, y + 11, 70, 16),
             uiFont(11.5, QFont::DemiBold), p.textPrimary);
    const QRectF pill(x + w - 108, y + 9, 94, 20);
    fillRounded(painter, pill, 10, white(dark ? 0.1 : 0.72));
    strokeRounded(painter, pill.adjusted(0.5, 0.5, -0.5, -0.5), 10, p.tileStroke, 0.8);
    drawText(painter, QStringLiteral("Phoenix  \u00B7  72\u00B0"),
             QRectF(pill.x() + 10, pill.y() + 4, 80, 12), uiFont(8.5, QFont::DemiBold),
             p.textPrimary);

    const auto [w1, w2] = columnWidths(w + 14);
    const auto card = [&](const QRectF& r) {
        fillRounded(painter, r, 15, p.tileFill);
        strokeRounded(painter, r.adjusted(0.5, 0.5, -0.5, -0.5), 15, p.tileStroke, 1);
    };
    // Weather card.
    const QRectF H(x + 14, y + 46, w1, 134);
    {
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(H, 15, 15);
        painter.setClipPath(clip, Qt::IntersectClip);
        QLinearGradient tint(H.center().x(), H.top(), H.center().x(), H.bottom());
        tint.setColorAt(0, withAlpha(p.accentA, dark ? 0.5 : 0.32));
        tint.setColorAt(1, withAlpha(p.accentA, dark ? 0.16 : 0.08));
        painter.fillRect(H, tint);
        painter.restore();
        card(H);
        drawText(painter, QStringLiteral("72\u00B0"), QRectF(H.x() + 14, H.y() + 14, 120, 44),
                 uiFont(36, QFont::DemiBold), p.textPrimary, -1);
        drawText(painter, QStringLiteral("Sunny \u00B7 Phoenix"),
                 QRectF(H.x() + 15, H.y() + 60, w1 - 26, 14), uiFont(9.5, QFont::Medium),
                 withAlpha(p.textPrimary, p.textPrimary.alphaF() * 0.82));
        symbol(painter, QStringLiteral("sun.max.fill"), 22, QFont::Medium, p.accentC,
               QPointF(H.x() + w1 - 24, H.y() + 26));
        const qreal bars[7] = {10, 14, 9, 16, 12, 15, 11};
        for (int i = 0; i < 7; ++i) {
            const qreal cx = H.x() + 12 + i * (w1 - 24) / 7;
            fillRounded(painter, QRectF(cx + 4, H.y() + 114 - bars[i], 5, bars[i]), 2.5,
                        withAlpha(p.textPrimary, 0.38));
            fillEllipse(painter, QRectF(cx + 6.5 - 2.2, H.y() + 122 - 2.2, 4.4, 4.4),
                        withAlpha(p.accentC, 0.85));
        }
    }
    // Stock card.
    const QRectF S(H.x() + w1 + 10, y + 46, w2, 134);
    {
        card(S);
        drawText(painter, QStringLiteral("AAPL"), QRectF(S.x() + 12, S.y() + 12, 70, 12),
                 uiFont(8.5, QFont::DemiBold), p.textSecondary, 0.6);
        drawText(painter, QStringLiteral("$284.12"), QRectF(S.x() + 12, S.y() + 26, w2 - 20, 22),
                 uiFont(16, QFont::DemiBold), p.textPrimary, -0.2);
        drawText(painter, QStringLiteral("+1.82%"), QRectF(S.x() + 12, S.y() + 48, 80, 12),
                 uiFont(9, QFont::DemiBold), p.accentB);
        const qreal x0 = S.x() + 10, L = w2 - 20, b = S.y() + 120;
        const qreal xs[8] = {0, 0.16, 0.3, 0.45, 0.6, 0.76, 0.9, 1};
        const qreal ys[8] = {14.7, 23.1, 17.64, 29.4, 24.36, 33.6, 27.3, 37.8};
        QPainterPath line;
        line.moveTo(x0, b - ys[0]);
        for (int i = 1; i < 8; ++i)
            line.lineTo(x0 + xs[i] * L, b - ys[i]);
        painter.save();
        painter.setPen(QPen(p.accentB, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(line);
        painter.restore();
        fillEllipse(painter, QRectF(x0 + L - 2.6, b - 37.8 - 2.6, 5.2, 5.2), p.accentB);
    }
    // The terminal card keeps its own colours in every theme.
    const qreal terminalHeight = h - 204;
    if (terminalHeight <= 0)
        return; // too short for the lower cards
    const QColor green = rgb(0.608, 1.0, 0.714), mint = rgb(0.886, 0.984, 0.91),
                 orange = rgb(1.0, 0.541, 0.239), ink = rgb(0.03, 0.075, 0.052);
    const QRectF T(x + 14, y + 190, w1, terminalHeight);
    {
        fillRounded(painter, T, 15, ink);
        strokeRounded(painter, T.adjusted(0.5, 0.5, -0.5, -0.5), 15, withAlpha(green, 0.25), 1);
        drawText(painter, QStringLiteral("story_01.log"), QRectF(T.x() + 12, T.y() + 10, 90, 11),
                 monoBold(7.2), withAlpha(green, 0.9));
        symbol(painter, QStringLiteral("flame.fill"), 9, QFont::Bold, orange,
               QPointF(T.x() + w1 - 16, T.y() + 16));
        drawText(painter, QStringLiteral("#01"), QRectF(T.x() + 12, T.y() + 26, 60, 24),
                 monoBold(19), orange, -0.3);
        drawText(painter, QStringLiteral("Researcher releases a zero-day"),
                 QRectF(T.x() + 12, T.y() + 54, w1 - 24, 13), uiFont(9, QFont::DemiBold), mint, 0,
                 Qt::AlignLeft, TextKit::LineBreak::tail);
        drawText(painter, QStringLiteral("after no response from the vendor"),
                 QRectF(T.x() + 12, T.y() + 68, w1 - 24, 13), uiFont(9, QFont::DemiBold), mint, 0,
                 Qt::AlignLeft, TextKit::LineBreak::tail);
        const qreal tops[3] = {34, 25, 16};
        const qreal widths[3] = {w1 - 24, w1 - 44, w1 - 64};
        for (int i = 0; i < 3; ++i)
            fillRounded(painter, QRectF(T.x() + 12, T.bottom() - tops[i], widths[i], 4), 2,
                        withAlpha(mint, 0.28));
    }
    const QRectF C(H.x() + w1 + 10, T.y(), w2, 0.48 * terminalHeight);
    card(C);
    drawText(painter, QStringLiteral("9:41"), QRectF(C.x() + 12, C.y() + 12, w2 - 20, 28),
             uiFont(20, QFont::DemiBold), p.textPrimary, -0.4);
    drawText(painter, QStringLiteral("Tuesday 15"), QRectF(C.x() + 12, C.y() + 37, w2 - 20, 12),
             uiFont(8.5, QFont::Medium), p.textSecondary);
    painter.save();
    painter.setPen(QPen(withAlpha(p.accentD, 0.45), 2));
    painter.drawEllipse(QRectF(C.x() + w2 - 30, C.y() + 14, 18, 18));
    painter.restore();
    const QRectF K(C.x(), C.bottom() + 10, w2, terminalHeight - C.height() - 10);
    card(K);
    const QColor chips[3] = {p.accentA, p.accentC, p.accentB};
    for (int i = 0; i < 3; ++i)
        fillRounded(painter, QRectF(K.x() + 10 + 27 * i, K.center().y() - 7, 22, 14), 7,
                    withAlpha(chips[i], 0.4));
    drawText(painter, QStringLiteral("Links"), QRectF(K.x() + 12, K.bottom() - 18, 60, 10),
             uiFont(7.5, QFont::DemiBold), p.textSecondary);
}
