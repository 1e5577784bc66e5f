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
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

qreal SplitBarView::primaryWidth(double fraction, qreal width)
{
    if (!(fraction > 0))
        return 0;
    return width * std::min(fraction, 1.0);
}

void SplitBarView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(b, b.height() / 2, b.height() / 2);
    p.setClipPath(capsule);
    p.fillRect(b, Palette::track());
    // Not a number draws only the track.
    if (std::isnan(fraction))
        return;
    const qreal split = primaryWidth(fraction, b.width());
    if (split > 0)
        p.fillRect(QRectF(0, 0, split, b.height()), primary.resolve());
    if (split < b.width())
        p.fillRect(QRectF(split, 0, b.width() - split, b.height()), secondary.resolve());
}

void SplitBarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

QString BrenitIntelTile::pctText(double v)
{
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
    using FleetTileKit::grouped;
    if (s.error && !s.error->isEmpty()) {
        m_error = FleetTileKit::errorText(*s.error);
        m_divider->hide();
    } else {
        m_totalLabel =
            PaintedText(QStringLiteral("TOTAL IPs"), Typography::body(12, QFont::DemiBold),
                        PaletteToken::textTertiary);
        m_totalValue = PaintedText(grouped(s.totalIPs), Typography::display(44, QFont::DemiBold));
        m_splitBar = new SplitBarView(this);
        m_splitBar->fraction = splitFraction(s.ipv4Count, s.ipv6Count);
        m_splitCaption = PaintedText(
            QStringLiteral("IPv4 ") + grouped(s.ipv4Count) + QStringLiteral(" \u00b7 ") +
                pctText(s.ipv4Percent) + QStringLiteral("    IPv6 ") + grouped(s.ipv6Count) +
                QStringLiteral(" \u00b7 ") + pctText(s.ipv6Percent),
            Typography::digits(9, QFont::Medium), PaletteToken::textTertiary);
        const std::pair<QString, QString> figures[] = {
            {grouped(s.newIPs24h), QStringLiteral("NEW 24H")},
            {grouped(s.newIPs7d), QStringLiteral("NEW 7D")},
            {grouped(s.newIPs30d), QStringLiteral("NEW 30D")},
            {grouped(s.repeatOffenders), QStringLiteral("REPEAT OFFENDERS")},
            {pctText(s.repeatOffenderPercent), QStringLiteral("REPEAT %")},
            {grouped(s.blocks), QStringLiteral("BLOCKS")},
        };
        for (const auto& [value, caption] : figures)
            m_stats.push_back({PaintedText(value, Typography::display(16, QFont::DemiBold)),
                               PaintedText(caption, Typography::body(8, QFont::DemiBold),
                                           PaletteToken::textTertiary)});
    }
    setToolTip(QStringLiteral("Brenit intelligence \u2014 ") + grouped(s.totalIPs) +
               QStringLiteral(" IPs tracked, ") + grouped(s.repeatOffenders) +
               QStringLiteral(" repeat offenders, ") + grouped(s.blocks) +
               QStringLiteral(" blocks."));
}

void BrenitIntelTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    if (m_error) {
        FleetTileKit::placeAtBottom(*m_error, r, 14);
        update();
        return;
    }
    m_divider->setGeometry(QRectF(r.left() + 0.5 * r.width(), r.top(), 1, r.height()).toRect());
    const qreal left = 0.45 * r.width();
    m_totalLabel.frame = QRectF(r.left(), r.top(), left, m_totalLabel.naturalHeight());
    // The total may use the room up to the divider, and is drawn smaller rather than cut.
    m_totalValue.frame = QRectF(r.left(), m_totalLabel.frame.bottom() + 4,
                                std::max(0.5 * r.width() - 8, left), m_totalValue.naturalHeight());
    m_totalValue.fitWidth(Typography::display(44, QFont::DemiBold), 0.4);
    const qreal below = m_totalValue.frame.bottom();
    if (m_splitBar)
        m_splitBar->setGeometry(QRectF(r.left(), below + 20, left, 8).toRect());
    if (m_splitCaption)
        m_splitCaption->frame = QRectF(r.left(), below + 34, left, 12);
    const qreal x = r.left() + 0.5 * r.width() + 14;
    const qreal column = (std::max(r.right() - x, qreal(0)) - 14) / 2;
    FleetTileKit::layoutFigures(m_stats, x, r.top(), std::max(column, qreal(0)), 14, 16);
    update();
}

void BrenitIntelTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    if (m_error) {
        m_error->paint(painter);
        return;
    }
    m_totalLabel.paint(painter);
    m_totalValue.paint(painter);
    if (m_splitCaption)
        m_splitCaption->paint(painter);
    FleetTileKit::paintFigures(painter, m_stats);
}
