#include "BrenitTile.h"

#include "look/HairlineView.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "widgets/fleet/StatusPill.h"

#include <QPainter>

namespace {

bool hasError(const std::optional<QString>& error)
{
    return error && !error->isEmpty();
}

StatusPill::Status pillStatus(const BrenitSnapshot& s)
{
    if (hasError(s.error))
        return StatusPill::Status::offline;
    return s.blockedIPs > 0 ? StatusPill::Status::warning : StatusPill::Status::up;
}

} // namespace

BrenitTile::BrenitTile(const BrenitSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::brenit, QStringLiteral("Brenit"), QStringLiteral("shield.fill"),
               FleetTileKit::updatedText(snapshot.updated), PaletteToken::brenit,
               TileMetrics::height(WidgetKind::brenit), parent),
      m_divider(new HairlineView(this)), m_pill(new StatusPill(pillStatus(snapshot), this))
{
    if (hasError(snapshot.error)) {
        m_error = FleetTileKit::errorText(*snapshot.error);
        m_divider->hide();
    } else {
        m_blockedLabel = PaintedText(QStringLiteral("BLOCKED IPs"),
                                     Typography::body(9, QFont::DemiBold), PaletteToken::textTertiary);
        m_blockedValue = PaintedText(QString::number(snapshot.blockedIPs),
                                     Typography::display(44, QFont::DemiBold));
        const auto add = [this](const QString& value, const QString& caption, qreal size,
                                bool count) {
            m_stats.push_back({PaintedText(value, Typography::display(size, QFont::DemiBold)),
                               PaintedText(caption, Typography::body(8, QFont::DemiBold),
                                           PaletteToken::textTertiary),
                               std::nullopt, count});
        };
        add(QString::number(snapshot.distinctSources), QStringLiteral("DISTINCT SOURCES"), 14,
            true);
        add(QString::number(snapshot.fleetBlocks), QStringLiteral("FLEET BLOCKS"), 14, true);
        add(QString::number(snapshot.activeNodeCount), QStringLiteral("ACTIVE NODES"), 14, true);
        if (snapshot.topSourceIP && !snapshot.topSourceIP->isEmpty())
            add(*snapshot.topSourceIP, QStringLiteral("TOP SOURCE"), 12, false);
        if (snapshot.topEventType && !snapshot.topEventType->isEmpty())
            add(*snapshot.topEventType, QStringLiteral("TOP EVENT"), 12, false);
        if (snapshot.latestReason && !snapshot.latestReason->isEmpty())
            add(*snapshot.latestReason, QStringLiteral("LATEST REASON"), 14, false);
    }
    setToolTip(QStringLiteral("Brenit fleet security \u2014 ") +
               QString::number(hasError(snapshot.error) ? 0 : snapshot.blockedIPs) +
               QStringLiteral(" active block(s) across ") +
               QString::number(hasError(snapshot.error) ? 0 : snapshot.distinctSources) +
               QStringLiteral(" source(s)."));
}

void BrenitTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    m_pill->setGeometry(QRectF(r.left(), r.top(), m_pill->fittedWidth(92, r.width() * 0.5 - 6), 23).toRect());
    if (m_error) {
        FleetTileKit::placeAtBottom(*m_error, r, 14);
        update();
        return;
    }
    const qreal half = r.width() * 0.5;
    m_blockedLabel.frame = QRectF(r.left(), r.top() + 27, half, m_blockedLabel.naturalHeight());
    m_blockedValue.frame = QRectF(r.left(), m_blockedLabel.frame.bottom() + 2, half,
                                  m_blockedValue.naturalHeight());
    // A long count is drawn smaller rather than cut.
    m_blockedValue.fitWidth(Typography::display(44, QFont::DemiBold));
    m_divider->setGeometry(QRectF(r.left() + half, r.top(), 1, r.height()).toRect());
    const qreal gridX = r.left() + half + 14;
    const qreal column = (std::max(r.right() - gridX, qreal(0)) - 12) * 0.5;
    FleetTileKit::layoutFigures(m_stats, gridX, r.top(), std::max(column, qreal(0)), 12, 10);
    update();
}

void BrenitTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    if (m_error) {
        m_error->paint(painter);
        return;
    }
    m_blockedLabel.paint(painter);
    m_blockedValue.paint(painter);
    FleetTileKit::paintFigures(painter, m_stats);
}
