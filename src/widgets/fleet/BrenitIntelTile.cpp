/*
 * Paints a tile with a total and a two-colour split bar on the left and six figures on the right,
 * or just an error text. The constructor settles which of the two it is, setValues fills the parts
 * and layoutContent places them. showSnapshot reuses the tile for new data, repainting only the
 * texts that changed, and returns false when the error state would have to change. The split bar
 * is a child widget that paints itself, so it is refreshed apart from the tile's own texts.
 */
#include "BrenitIntelTile.h"

#include "look/HairlineView.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

SplitBarView::SplitBarView(QWidget* parent) : QWidget(parent)
{
    // Lets mouse events through to the tile beneath, so the bar leaves no dead spot in it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

qreal SplitBarView::primaryWidth(double fraction, qreal width)
{
    // Written as a negated test so that not a number also ends here, as well as zero and negative
    // fractions. A fraction of 0.75 on a width of 200 gives 150, and 1.3 is cut to the full 200.
    if (!(fraction > 0))
        return 0;
    return width * std::min(fraction, 1.0);
}

void SplitBarView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = rect();
    // Both colours are plain rectangles clipped to one capsule. The outer ends come out round
    // while the border between the colours stays straight.
    QPainterPath capsule;
    capsule.addRoundedRect(b, b.height() / 2, b.height() / 2);
    p.setClipPath(capsule);
    p.fillRect(b, Palette::track());
    // Not a number draws only the track.
    if (std::isnan(fraction))
        return;
    // The not-a-number case has to be gone by now: primaryWidth would turn it into 0 and the whole
    // bar would take the secondary colour. The two tests below skip a part that has no width.
    const qreal split = primaryWidth(fraction, b.width());
    if (split > 0)
        p.fillRect(QRectF(0, 0, split, b.height()), primary.resolve());
    if (split < b.width())
        p.fillRect(QRectF(split, 0, b.width() - split, b.height()), secondary.resolve());
}

void SplitBarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours are resolved at each paint and not stored, so a repaint is all that a new
    // palette or style needs.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

QString BrenitIntelTile::pctText(double v)
{
    // Whole values lose the decimal: 25.0 gives "25%" while 12.34 gives "12.3%". The bounds are
    // the range of qint64, outside which the cast is undefined; the upper one is excluded because
    // the largest qint64 is one less. Whole values beyond the range are printed with one decimal.
    if (std::isfinite(v) && v == std::round(v) && v >= -9223372036854775808.0 &&
        v < 9223372036854775808.0)
        return QString::number(qint64(v)) + QStringLiteral("%");
    if (std::isnan(v))
        return QStringLiteral("nan%");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf%") : QStringLiteral("-inf%");
    return QString::number(v, 'f', 1) + QStringLiteral("%");
}

double BrenitIntelTile::splitFraction(qint64 ipv4, qint64 ipv6)
{
    // The counts are added as doubles, so two very large ones cannot overflow qint64. 300 and 100
    // give 0.75; with no addresses at all the result is 1, a bar wholly in the primary colour.
    const double sum = double(ipv4) + double(ipv6);
    return sum > 0 ? double(ipv4) / sum : 1.0;
}

BrenitIntelTile::BrenitIntelTile(const BrenitIntelSnapshot& s, QWidget* parent)
    : TileView(WidgetKind::brenitIntel, QStringLiteral("Brenit Intelligence"),
               QStringLiteral("brain.head.profile"), FleetTileKit::updatedText(s.updated),
               PaletteToken::brenit, TileMetrics::height(WidgetKind::brenitIntel), parent),
      m_divider(new HairlineView(this))
{
    setTrailingLabelGivesWay(true);
    // An empty error text counts as no error, here and in showSnapshot. The split bar and the
    // figures are created only in the other branch, so code that uses them must check m_error
    // first.
    if (s.error && !s.error->isEmpty()) {
        m_error = FleetTileKit::errorText(QString());
        m_divider->hide();
    } else {
        m_totalLabel =
            PaintedText(QStringLiteral("TOTAL IPs"), Typography::body(12, QFont::DemiBold),
                        PaletteToken::textTertiary);
        m_totalFont = Typography::display(44, QFont::DemiBold);
        m_totalValue = PaintedText(QString(), m_totalFont);
        m_splitBar = new SplitBarView(this);
        m_splitCaption = PaintedText(QString(), Typography::digits(9, QFont::Medium),
                                     PaletteToken::textTertiary);
        // The order of these captions is tied to the values array in setValues, which is matched
        // by index. A new figure has to go into both at the same position.
        for (const char* caption :
             {"NEW 24H", "NEW 7D", "NEW 30D", "REPEAT OFFENDERS", "REPEAT %", "BLOCKS"})
            m_stats.push_back({PaintedText(QString(), Typography::display(16, QFont::DemiBold)),
                               PaintedText(QString::fromLatin1(caption),
                                           Typography::body(8, QFont::DemiBold),
                                           PaletteToken::textTertiary)});
    }
    setValues(s);
}

void BrenitIntelTile::setValues(const BrenitIntelSnapshot& s)
{
    using FleetTileKit::grouped;
    setTrailing(FleetTileKit::updatedText(s.updated));
    if (m_error) {
        m_error->text = s.error.value_or(QString());
    } else {
        m_totalValue.text = grouped(s.totalIPs);
        const double fraction = splitFraction(s.ipv4Count, s.ipv6Count);
        // The bar asks for its own repaint, and only when the fraction changes. This is why
        // showSnapshot has no comparison for it.
        if (fraction != m_splitBar->fraction) {
            m_splitBar->fraction = fraction;
            m_splitBar->update();
        }
        // The percentages are taken from the snapshot as given, while the bar's fraction is worked
        // out from the two counts.
        m_splitCaption->text = QStringLiteral("IPv4 ") + grouped(s.ipv4Count) +
                               QStringLiteral(" \u00b7 ") + pctText(s.ipv4Percent) +
                               QStringLiteral("    IPv6 ") + grouped(s.ipv6Count) +
                               QStringLiteral(" \u00b7 ") + pctText(s.ipv6Percent);
        const QString values[] = {
            grouped(s.newIPs24h),       grouped(s.newIPs7d),
            grouped(s.newIPs30d),       grouped(s.repeatOffenders),
            pctText(s.repeatOffenderPercent), grouped(s.blocks),
        };
        for (std::size_t i = 0; i < m_stats.size(); ++i)
            m_stats[i].value.text = values[i];
    }
    setToolTip(QStringLiteral("Brenit intelligence \u2014 ") + grouped(s.totalIPs) +
               QStringLiteral(" IPs tracked, ") + grouped(s.repeatOffenders) +
               QStringLiteral(" repeat offenders, ") + grouped(s.blocks) +
               QStringLiteral(" blocks."));
}

bool BrenitIntelTile::showSnapshot(const BrenitIntelSnapshot& s)
{
    if ((s.error && !s.error->isEmpty()) != m_error.has_value())
        return false;
    // The old texts are copied before setValues overwrites them, and compared only after the
    // layout, so that a change of size or place is caught along with a change of wording.
    const std::optional<PaintedText> error = m_error, splitCaption = m_splitCaption;
    const PaintedText total = m_totalValue;
    const std::vector<FleetTileKit::Figure> stats = m_stats;
    setValues(s);
    layoutContent(contentRect());
    QRegion changed;
    changed += FleetTileKit::changedArea(error, m_error).toAlignedRect();
    changed += FleetTileKit::changedArea(splitCaption, m_splitCaption).toAlignedRect();
    changed += changedArea(total, m_totalValue).toAlignedRect();
    changed += FleetTileKit::changedArea(stats, m_stats);
    if (!changed.isEmpty())
        update(changed);
    return true;
}

void BrenitIntelTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    if (m_error) {
        FleetTileKit::placeAtBottom(*m_error, r, 14);
        return;
    }
    m_divider->setGeometry(QRectF(r.left() + 0.5 * r.width(), r.top(), 1, r.height()).toRect());
    const qreal left = 0.45 * r.width();
    m_totalLabel.frame = QRectF(r.left(), r.top(), left, m_totalLabel.naturalHeight());
    // The total may use the room up to the divider, and is drawn smaller rather than cut. It
    // is measured in its own size, which an earlier layout may have made smaller.
    m_totalValue.font = m_totalFont;
    // Half the width less 8 is used unless the 45 percent column is wider, which happens below
    // 160: at 400 the frame is 192 wide, at 120 it is 54.
    m_totalValue.frame = QRectF(r.left(), m_totalLabel.frame.bottom() + 4,
                                std::max(0.5 * r.width() - 8, left), m_totalValue.naturalHeight());
    m_totalValue.fitWidth(m_totalFont, 0.4);
    // The bar and caption hang from the bottom of the total's frame. The bar takes 20 to 28 below
    // it and the caption starts at 34, which leaves 6 between them.
    const qreal below = m_totalValue.frame.bottom();
    if (m_splitBar)
        m_splitBar->setGeometry(QRectF(r.left(), below + 20, left, 8).toRect());
    if (m_splitCaption)
        m_splitCaption->frame = QRectF(r.left(), below + 34, left, 12);
    const qreal x = r.left() + 0.5 * r.width() + 14;
    // Two columns share what is left of the divider's right side after a gap of 14: at 400 wide, x
    // is 214 from the left edge, 186 remain and each column gets 86. With no room at all this
    // gives -7, hence the second limit at 0 in the call.
    const qreal column = (std::max(r.right() - x, qreal(0)) - 14) / 2;
    FleetTileKit::layoutFigures(m_stats, x, r.top(), std::max(column, qreal(0)), 14, 16);
}

void BrenitIntelTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    if (m_error) {
        m_error->paint(painter);
        return;
    }
    // The split bar and the divider are missing here because they are child widgets, which Qt
    // paints after their parent.
    m_totalLabel.paint(painter);
    m_totalValue.paint(painter);
    if (m_splitCaption)
        m_splitCaption->paint(painter);
    FleetTileKit::paintFigures(painter, m_stats);
}
