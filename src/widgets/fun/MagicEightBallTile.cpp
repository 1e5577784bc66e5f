/*
 * Runs the 8-ball from question to answer. A click on the ball or the button calls shake(), which
 * locks the tile and starts the ball's animation; the ball's ticks advance the captions, and its
 * completion callback calls reveal(), which draws an answer, unlocks the tile and fades the text
 * in. m_isShaking marks the time between the two. Every caption change goes through setLabels,
 * which also lays the tile out again.
 */
#include "MagicEightBallTile.h"

#include "FunViews.h"
#include "MagicEightBallViews.h"

#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace FunPaint;
namespace P = MagicEightBallPalette;

namespace {

// Sets the lines two points further apart than the font's own height; fittingHeight takes this
// step into account.
PaintedText caption(const QString& text, const QFont& font, const QColor& color, int lines)
{
    PaintedText t = PaintedText::atTop(text, font, color, Qt::AlignHCenter);
    t.maxLines = lines;
    t.lineStep = lineHeight(font) + 2;
    return t;
}

} // namespace

MagicEightBallTile::MagicEightBallTile(QWidget* parent)
    : TileView(WidgetKind::magicEightBall, QStringLiteral("Magic 8-Ball"),
               QStringLiteral("8.circle.fill"), QStringLiteral("20 classic answers"),
               PaletteToken::eightBall, TileMetrics::height(WidgetKind::magicEightBall), parent)
{
    m_backdrop = new MagicEightBallBackdrop(this);
    m_ball = new MagicEightBallView(this);
    m_eyebrowLabel = new FunTextView(PaintedText(), this);
    m_bodyLabel = new FunTextView(PaintedText(), this);
    m_subLabel = new FunTextView(PaintedText(), this);
    m_shakeButton = new MagicEightBallButton(QStringLiteral("SHAKE THE 8-BALL"), this);

    // The callbacks capture a guarded pointer, which turns null once the tile is destroyed, so a
    // late call does nothing.
    QPointer<MagicEightBallTile> self(this);
    m_shakeButton->onClick = [self] {
        if (self)
            self->shake();
    };
    // The ball shares the button's handler. Disabling the button does not stop clicks on the ball,
    // so the check in shake() has to turn those away.
    m_ball->onClick = m_shakeButton->onClick;
    m_ball->onShakeTick = [self](double elapsed) {
        if (!self || !self->m_isShaking)
            return;
        // The captions step on with the ball's own clock, so a hidden tile stays in step.
        const int step = elapsed >= secondStep ? 2 : elapsed >= firstStep ? 1 : 0;
        // Ticks arrive repeatedly, but captions are set, and the tile laid out, only when the step
        // changes.
        if (step == self->m_step)
            return;
        self->m_step = step;
        self->setLabels(QStringLiteral("THE SPIRITS ARE LISTENING"),
                        QStringLiteral("Shaking\u2026"),
                        step == 1 ? QStringLiteral("Stirring the energies")
                                  : QStringLiteral("Almost there\u2026"));
    };
    // setLabels runs the layout, which touches every child view, so all of them must have been
    // created by now.
    setLabels(QStringLiteral("MAGIC 8-BALL"), QStringLiteral("Ask a question"),
              QStringLiteral("Think of a yes-or-no question, then shake the ball."));
    setAccessibleName(QStringLiteral("Magic 8-Ball. Ask a yes-or-no question, then shake."));
}

QColor MagicEightBallTile::toneColor(MagicEightBallTone tone)
{
    switch (tone) {
    case MagicEightBallTone::yes:
        return rgb(0.37, 0.93, 0.68);
    case MagicEightBallTone::maybe:
        return rgb(1.0, 0.8, 0.42);
    case MagicEightBallTone::no:
        // Leaves the switch for the final return, so any value gets a colour.
        break;
    }
    return rgb(1.0, 0.5, 0.56);
}

void MagicEightBallTile::setLabels(const QString& eyebrow, const QString& body, const QString& sub)
{
    m_eyebrowLabel->setText(
        caption(eyebrow, withKern(Typography::heading(9, QFont::DemiBold), 1.4), P::lavender(), 1));
    m_bodyLabel->setText(caption(body, Typography::display(23, QFont::DemiBold), P::cream(), 3));
    m_subLabel->setText(
        caption(sub, Typography::body(11.5, QFont::Medium), alpha(P::cream(), 0.62), 2));
    // The new texts may wrap to a different number of lines, and the layout takes its heights from
    // them. It therefore has to follow the three setText calls.
    layoutContent(contentRect());
}

void MagicEightBallTile::shake()
{
    // A second click during a shake is dropped, so one shake leads to one reveal.
    if (m_isShaking)
        return;
    // Set before the ball starts, because the tick handler ignores ticks while this is false.
    m_isShaking = true;
    m_step = 0;
    m_shakeButton->setEnabledButton(false);
    m_shakeButton->setTitle(QStringLiteral("SHAKING\u2026"));
    m_bodyLabel->setOpacity(1);
    setLabels(QStringLiteral("THE SPIRITS ARE LISTENING"), QStringLiteral("Shaking\u2026"),
              QStringLiteral("Consulting the orb"));
    QPointer<MagicEightBallTile> self(this);
    m_ball->shake([self] {
        if (self)
            self->reveal();
    });
}

void MagicEightBallTile::reveal()
{
    // Excludes the previous answer, so two reveals in a row never show the same text.
    const MagicEightBallAnswer answer =
        MagicEightBallDeck::random(m_lastAnswer, *QRandomGenerator::system());
    m_lastAnswer = answer.text;
    m_isShaking = false;
    ++m_reveals;
    MagicEightBallSound::playReveal();
    m_ball->reveal(toneColor(answer.tone));
    m_shakeButton->setTitle(QStringLiteral("SHAKE AGAIN"));
    m_shakeButton->setEnabledButton(true);
    setLabels(QStringLiteral("THE 8-BALL SAYS"), answer.text,
              QStringLiteral("Ask another question anytime."));

    // The answer fades in.
    m_bodyLabel->setOpacity(0);
    // Owned by the tile and deleted when it stops, so repeated reveals do not pile up animations.
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(260);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<FunTextView> label(m_bodyLabel);
    connect(fade, &QVariantAnimation::valueChanged, this, [label](const QVariant& value) {
        if (label)
            label->setOpacity(value.toDouble());
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    setAccessibleName(QStringLiteral("Magic 8-Ball says: ") + answer.text);
}

void MagicEightBallTile::layoutContent(QRect rect)
{
    const QRectF r(rect);
    const qreal x = r.left(), y = r.top(), w = r.width(), h = r.height();
    m_backdrop->setGeometry(rect);
    // Wide tiles put the ball on the left, text on the right. At 500 × 200 the side is
    // min(max(200, 120), 196) = 196, and the text starts at x + 6 + 196 + 12 = x + 214 with a
    // width of 278.
    if (w >= 430) {
        m_eyebrowLabel->show();
        const qreal side = std::min(std::max(0.4 * w, qreal(120)), h - 4);
        const QRectF ball(x + 6, y + h / 2 - side / 2, side, side);
        m_ball->setGeometry(ball.toRect());
        const qreal textX = ball.right() + 12;
        layoutText(QRectF(textX, y + 4, std::max(x + w - 8 - textX, qreal(80)), h - 8), false);
    } else {
        m_eyebrowLabel->hide();
        // Narrow tiles stack the ball above the text and drop the eyebrow. At 300 × 200 the width
        // allows 102, but 0.46 × 200 = 92 is smaller and wins. The ball then ends at y + 94, and
        // the text gets 100 from y + 96.
        const qreal side = std::min(0.46 * h, std::min(std::max(0.34 * w, qreal(84)), qreal(140)));
        const QRectF ball(x + w / 2 - side / 2, y + 2, side, side);
        m_ball->setGeometry(ball.toRect());
        layoutText(QRectF(x + 6, ball.bottom() + 2, w - 12,
                          std::max(y + h - ball.bottom() - 6, qreal(20))),
                   true);
    }
}

void MagicEightBallTile::layoutText(const QRectF& t, bool compact)
{
    // Places the button at the bottom, the sub line above it, and the body in what remains. A
    // compact area 100 high puts the button at 70 and a 16-high sub line at 48, which leaves 48 -
    // 6 = 42 for the body; one that needs 30 is centred from 6 to 36.
    const qreal bw = std::min(t.width(), qreal(compact ? 170 : 200));
    const qreal bh = compact ? 30 : 36;
    const QRectF button(t.left() + t.width() / 2 - bw / 2, t.bottom() - bh, bw, bh);
    m_shakeButton->setGeometry(button.toRect());
    const qreal sh = std::min(m_subLabel->fittingHeight(t.width()), qreal(compact ? 16 : 32));
    const QRectF sub(t.left(), button.top() - 6 - sh, t.width(), sh);
    m_subLabel->setGeometry(sub.toRect());
    qreal top = t.top();
    if (!compact) {
        const qreal eh = m_eyebrowLabel->fittingHeight(t.width());
        const QRectF eyebrow(t.left(), t.top() + 2, t.width(), eh);
        m_eyebrowLabel->setGeometry(eyebrow.toRect());
        top = eyebrow.bottom() + 4;
    }
    // Never below 18, so the body keeps some height in a very low tile, even if it then overlaps
    // its neighbours.
    const qreal room = std::max(sub.top() - 6 - top, qreal(18));
    const qreal bdh = std::min(m_bodyLabel->fittingHeight(t.width()), room);
    m_bodyLabel->setGeometry(QRectF(t.left(), top + (room - bdh) / 2, t.width(), bdh).toRect());
}
