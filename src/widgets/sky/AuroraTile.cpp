/*
 * Paints the aurora tile: a drawn sky at the back, a nine-segment scale, and a raised text layer
 * that shows the tile's own labels through pointers. A snapshot becomes strings in setTexts, and
 * layoutContent then derives the columns and type sizes from those strings, so the texts must be
 * set before a layout. A new reading for the same place runs both steps again and repaints the
 * text areas that differ. The scale decides by itself whether it needs repainting.
 */
#include "AuroraTile.h"

#include "look/AccessibleRole.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "widgets/sky/SkyFeed.h"
#include "widgets/sky/SkyPainting.h"
#include "widgets/sky/SkyTextLayer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using SkyPainting::srgb;
using SkyPainting::white;

AuroraSkyView::AuroraSkyView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AuroraSkyView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    // The clip comes before the fills, because the curtains run to both side edges and would
    // otherwise cover the rounded corners.
    p.setClipPath(SkyPainting::cardPath(rect(), 14));
    SkyPainting::fillVertical(p, QRectF(rect()),
                              {srgb(0.02, 0.035, 0.07), srgb(0.01, 0.01, 0.025)});

    SkyPainting::StarField stars;
    // A constant seed keeps the stars in the same places from one repaint to the next.
    stars.seed = 2685821657736338717ULL;
    stars.count = 46;
    stars.area = QRectF(0, 0, w, h);
    stars.bigEvery = 4;
    stars.big = 1.1;
    stars.small = 0.55;
    stars.alphaModulus = 18;
    stars.alphaBase = 0.16;
    SkyPainting::drawStars(p, stars);

    // base and amplitude are fractions of the height; tint refers to a member of the view, which
    // outlives the loop.
    struct Curtain {
        qreal base, amplitude;
        const TintColor& tint;
    };
    for (const Curtain& c : {Curtain{0.16, 0.16, m_curtains[0]}, Curtain{0.36, 0.13, m_curtains[1]},
                             Curtain{0.58, 0.10, m_curtains[2]}}) {
        const qreal b = c.base, a = c.amplitude;
        QPainterPath path;
        // The upper edge runs left to right and the lower one returns 50 units further down. For
        // the first curtain at h = 100 the upper edge goes from y = 32 to 16, the lower one from
        // 66 back to 82.
        path.moveTo(0, h * (b + a));
        path.cubicTo(0.28 * w, h * (b - a), 0.65 * w, h * (b + 1.6 * a), w, h * b);
        path.lineTo(w, h * b + 50);
        path.cubicTo(0.7 * w, h * (b + 1.2 * a), 0.3 * w, h * (b - 0.5 * a), 0, h * (b + a) + 50);
        path.closeSubpath();
        const QColor color = c.tint.resolve();
        SkyPainting::fillVertical(
            p, path, path.boundingRect(),
            {SkyPainting::withAlpha(color, 0.34), SkyPainting::withAlpha(color, 0.02)});
    }
    SkyPainting::strokeCard(p, rect(), 14, m_stroke.resolve());
}

// std::clamp would hand a NaN through unchanged, so the finite test comes first; NaN and the
// infinities are kept as 0.
KpScaleView::KpScaleView(double kp, QWidget* parent)
    : QWidget(parent), m_kp(std::isfinite(kp) ? std::clamp(kp, 0.0, 9.0) : 0.0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(QStringLiteral("Kp index ") + QString::number(kp, 'f', 1));
}

void KpScaleView::setKp(double kp)
{
    // Both counts are taken before m_kp is overwritten. Going from 4.0 to 5.0 lights six segments
    // instead of five and repaints.
    const bool relit = litSegments(kp) != litSegments(m_kp);
    m_kp = std::isfinite(kp) ? std::clamp(kp, 0.0, 9.0) : 0.0;
    setAccessibleName(QStringLiteral("Kp index ") + QString::number(kp, 'f', 1));
    if (relit)
        update();
}

// The first segment stays lit at index 0, and 8 and 9 both light all nine: 0 gives 0 + 1 = 1, 4
// gives 5, and 9 is cut to 8 before the 1 is added.
int KpScaleView::litSegments(double kp)
{
    const double clamped = std::isfinite(kp) ? std::clamp(kp, 0.0, 9.0) : 0.0;
    return int(std::min<qint64>(SkyFeed::roundedClamped(clamped, 0, 9), 8)) + 1;
}

QColor KpScaleView::segmentColor(int i, bool lit)
{
    // Nine segments make eight steps, so index 8 reaches t = 1 and the last colour, (0.87, 0.37,
    // 0.18). Unlit segments keep their hue at a lower alpha.
    const qreal t = i * 0.125;
    return srgb(0.25 + 0.62 * t, 0.82 - 0.45 * t, 0.52 - 0.34 * t, lit ? 0.95 : 0.22);
}

void KpScaleView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal h = height();
    // Eight gaps of 2 take 16 from the width. At 160 wide a segment is 16, and the last one runs
    // from 8 × 18 = 144 to 160. Below 16 the result is negative, hence the max in the loop.
    const qreal sw = (width() - 16) / 9.0;
    const int lit = litSegments(m_kp);
    for (int i = 0; i < 9; ++i) {
        QPainterPath segment;
        segment.addRoundedRect(QRectF(i * (sw + 2), 0, std::max(sw, qreal(0)), h), h / 2, h / 2);
        p.fillPath(segment, segmentColor(i, i < lit));
    }
}

AuroraTile::AuroraTile(const AuroraSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::aurora, QStringLiteral("Aurora"), QStringLiteral("sparkles"),
               snapshot.placeName, PaletteToken::up, TileMetrics::height(WidgetKind::aurora),
               parent),
      m_snapshot(snapshot), m_sky(new AuroraSkyView(this)),
      m_scale(new KpScaleView(snapshot.kp, this)), m_layer(new SkyTextLayer(this))
{
    m_probability = PaintedText(QString(), Typography::display(38, QFont::DemiBold),
                                PaletteToken::up);
    m_chance = PaintedText(QStringLiteral("AURORA CHANCE"), Typography::body(9, QFont::DemiBold),
                           white(0.58));
    m_verdict = PaintedText(QString(), Typography::body(12, QFont::Medium), white(1));
    m_kp = PaintedText(QString(), Typography::display(22, QFont::DemiBold), white(1));
    m_kpCaption = PaintedText(QStringLiteral("PLANETARY K-INDEX"),
                              Typography::body(8.5, QFont::DemiBold), white(0.52));
    m_stats = PaintedText::atTop(QString(), Typography::body(9.5, QFont::Medium), white(0.62));
    m_stats.maxLines = 4;
    // setTexts fills in only the text of labels whose fonts and colours are already set, so it
    // follows the assignments above.
    setTexts(snapshot);
    // The layer holds pointers to these members, so later changes to text, font or frame reach it
    // without another hand-over.
    m_layer->texts = {&m_probability, &m_chance, &m_verdict, &m_kp, &m_kpCaption, &m_stats};
}

void AuroraTile::setTexts(const AuroraSnapshot& snapshot)
{
    m_probability.text = QString::number(snapshot.probability) + QStringLiteral("%");
    m_verdict.text = verdict(snapshot);
    m_kp.text = QStringLiteral("KP ") + QString::number(snapshot.kp, 'f', 1);
    // A unit is never split at its slash when the readings wrap, nor a reading's name, value
    // and unit from each other: the lines break only between readings.
    QString readings;
    // The separator must match the one in stats, and the split must precede the replacement of
    // spaces, which would hide it. It is put back with plain spaces, so layoutContent can split
    // the text again.
    for (QString reading : stats(snapshot).split(QStringLiteral("  ·  "))) {
        reading.replace(u' ', QChar(0x00a0));
        reading.replace(u'/', QStringLiteral("\u2060/\u2060"));
        readings += (readings.isEmpty() ? QString() : QStringLiteral("  ·  ")) + reading;
    }
    m_stats.text = readings;
}

bool AuroraTile::showSnapshot(const AuroraSnapshot& s)
{
    if (s.placeName != m_snapshot.placeName)
        return false;
    const std::vector<const PaintedText*> shown{&m_probability, &m_chance,    &m_verdict,
                                                &m_kp,          &m_kpCaption, &m_stats};
    // shown points at the live labels, so the old state has to be copied before setTexts and the
    // layout change them.
    const std::vector<PaintedText> before = copiesOf(shown);
    m_snapshot = s;
    setTexts(s);
    m_scale->setKp(s.kp);
    // The index's width and the readings' lines decide the columns and the type sizes.
    layoutContent(contentRect());
    const QRegion changed = changedArea(before, shown);
    if (!changed.isEmpty())
        m_layer->update(changed);
    return true;
}

// Clouds count only from 30 per cent up: 20 with an overcast sky still reads "Maybe low on the
// ...". At 30 or more, a cover of 51 gives the cloud verdict and 50 still says where to look.
QString AuroraTile::verdict(const AuroraSnapshot& s)
{
    if (s.probability < 10)
        return QStringLiteral("Not tonight");
    if (s.probability < 30)
        return QStringLiteral("Maybe low on the ") + s.lookDirection +
               QStringLiteral("ern horizon");
    if (s.cloudCover > 50)
        return QStringLiteral("Aurora likely, but clouds");
    return QStringLiteral("Look ") + s.lookDirection + QStringLiteral(" after dark");
}

QString AuroraTile::stats(const AuroraSnapshot& s)
{
    // The two-space dot separator is what setTexts and layoutContent split on; change it in all
    // three places together.
    return QStringLiteral("Clouds ") + QString::number(s.cloudCover) +
           QStringLiteral("%  ·  Wind ") +
           QString::number(SkyFeed::roundedClamped(s.windSpeed, -1'000'000'000, 1'000'000'000)) +
           QStringLiteral(" km/s  ·  ") + QString::number(s.density, 'f', 2) +
           QStringLiteral(" p/cm³");
}

void AuroraTile::layoutContent(QRect rect)
{
    m_sky->setGeometry(rect);
    // The texts keep clear of the sky's rounded edge.
    const QRectF r = QRectF(rect).adjusted(14, 10, -14, -10);
    // The layer spans the whole tile, so label frames are in tile coordinates, and it is raised
    // above the sky and the scale.
    m_layer->setGeometry(0, 0, width(), height());
    m_layer->raise();

    // The right column keeps the room its index needs; the left one gives it up, down to the
    // width of the percentage itself.
    qreal lw = std::max(r.width() * 0.43, qreal(150));
    // The index and its caption are measured at their own sizes, not at the sizes the last
    // layout fitted.
    m_kp.font = Typography::display(22, QFont::DemiBold);
    m_kpCaption.font = Typography::body(8.5, QFont::DemiBold);
    const qreal kpNeed = SkyPainting::widestFiguresWidth(m_kp.font, m_kp.text);
    // With r 320 wide, lw is 150 (0.43 gives 137.6) and the right column gets 320 - 150 - 14 =
    // 156. An index needing 170 cuts lw to 136, unless the percentage is wider than that.
    if (r.right() - (r.left() + lw + 14) < kpNeed)
        lw = std::max({r.width() - 14 - kpNeed, m_probability.naturalWidth(), qreal(0)});
    const qreal rx = r.left() + lw + 14;
    const qreal rw = std::max(r.right() - rx, qreal(0));
    m_probability.frame = QRectF(r.left(), r.top(), lw, m_probability.naturalHeight());
    m_chance.frame =
        QRectF(r.left(), m_probability.frame.bottom() - 2, lw, m_chance.naturalHeight());
    const qreal vh = m_verdict.naturalHeight();
    m_verdict.frame = QRectF(r.left(), r.bottom() - vh, lw, vh);
    m_kp.frame = QRectF(rx, r.top(), rw, m_kp.naturalHeight());
    m_kp.fitWidth(Typography::display(22, QFont::DemiBold));
    m_kpCaption.frame = QRectF(rx, m_kp.frame.bottom() - 2, rw, m_kpCaption.naturalHeight());
    m_kpCaption.fitWidth(Typography::body(8.5, QFont::DemiBold));
    const QRectF scale(rx, m_kpCaption.frame.bottom() + 6, rw, 8);
    m_scale->setGeometry(scale.toRect());
    // A narrow column wraps the readings onto more lines, down to the bottom of the content,
    // rather than cutting the wind speed or the density.
    // The readings wrap in the right column, down to the bottom of the content, a reading
    // wider than the column in smaller type; where the column is too narrow for that, they
    // run across the whole width under both columns, above the verdict.
    const QFont statsFont = Typography::body(9.5, QFont::Medium);
    const QStringList readings = m_stats.text.split(QStringLiteral("  ·  "));
    // Restarts at 9.5 points on each call, then carries the reduced size from one reading to the
    // next, so the final size suits the widest. A floor of 8 allows 9.5, 9, 8.5 and 8. Returns
    // whether all readings fit at that size.
    const auto fitReadings = [&](qreal width, qreal smallest) {
        m_stats.font = statsFont;
        for (const QString& reading : readings) {
            while (textWidth(m_stats.font, reading) > width &&
                   m_stats.font.pointSizeF() - 0.5 >= smallest)
                m_stats.font.setPointSizeF(m_stats.font.pointSizeF() - 0.5);
        }
        return std::all_of(readings.begin(), readings.end(), [&](const QString& reading) {
            return textWidth(m_stats.font, reading) <= width;
        });
    };
    qreal statsTop = scale.bottom() + 8;
    qreal statsX = rx, statsW = rw, statsBottom = r.bottom();
    if (!fitReadings(rw, 8)) {
        statsTop = std::max(m_chance.frame.bottom(), scale.bottom()) + 8;
        statsX = r.left();
        statsW = r.width();
        statsBottom = m_verdict.frame.top() - 4;
        // The second attempt starts from full size again and may go down to 7; whatever size it
        // ends with is used.
        fitReadings(statsW, 7);
    }
    m_stats.frame = QRectF(
        statsX, statsTop, statsW,
        SkyPainting::wrappedHeight(m_stats, statsW, std::max(statsBottom - statsTop, qreal(32))));
    // Below the right column the verdict may run across the whole width.
    if (m_verdict.naturalWidth() > lw && m_stats.frame.bottom() + 4 <= m_verdict.frame.top())
        m_verdict.frame.setWidth(r.width());
}
