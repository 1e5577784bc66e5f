#include "TamsholtTile.h"

#include "look/HairlineView.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "widgets/fleet/StatusPill.h"

#include <QPainter>

namespace {

bool hasError(const TamsholtSnapshot& s)
{
    return s.error && !s.error->isEmpty();
}

StatusPill::Status pillStatus(const TamsholtSnapshot& s)
{
    if (hasError(s))
        return StatusPill::Status::offline;
    return s.hostsOnline < 1 ? StatusPill::Status::warning : StatusPill::Status::up;
}

} // namespace

TamsholtTile::TamsholtTile(const TamsholtSnapshot& s, QWidget* parent)
    : TileView(WidgetKind::tamsholt, QStringLiteral("Tamsholt"),
               QStringLiteral("desktopcomputer.and.arrow.down"),
               FleetTileKit::updatedText(s.updated), PaletteToken::tamsholt,
               TileMetrics::height(WidgetKind::tamsholt), parent),
      m_divider(new HairlineView(this)), m_pill(new StatusPill(pillStatus(s), this))
{
    m_hostsLabel = PaintedText(QStringLiteral("HOSTS"), Typography::body(9, QFont::DemiBold),
                               PaletteToken::textTertiary);
    if (hasError(s)) {
        m_hostsValue = PaintedText(QStringLiteral("\u2014"), Typography::display(40, QFont::DemiBold));
        m_error = FleetTileKit::errorText(*s.error);
        m_divider->hide();
    } else {
        m_hostsValue = PaintedText(QString::number(s.hostsOnline),
                                   Typography::display(44, QFont::DemiBold));
        const std::pair<qint64, QString> figures[] = {
            {s.hosts, QStringLiteral("ENROLLED")},
            {s.pendingChanges, QStringLiteral("PENDING CHANGES")},
            {s.exposureFindings, QStringLiteral("EXPOSURE FINDINGS")},
            {s.complianceFailing, QStringLiteral("COMPLIANCE FAILING")},
        };
        for (const auto& [value, caption] : figures)
            m_stats.push_back({PaintedText(QString::number(value),
                                           Typography::display(14, QFont::DemiBold)),
                               PaintedText(caption, Typography::body(8, QFont::DemiBold),
                                           PaletteToken::textTertiary)});
    }
    setToolTip(QStringLiteral("Tamsholt fleet posture \u2014 ") +
               QString::number(hasError(s) ? 0 : s.hostsOnline) + QStringLiteral(" of ") +
               QString::number(hasError(s) ? 0 : s.hosts) + QStringLiteral(" hosts online."));
}

void TamsholtTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    m_pill->setGeometry(QRectF(r.left(), r.top(), m_pill->fittedWidth(92, r.width() * 0.5 - 6), 23).toRect());
    if (m_error) {
        FleetTileKit::placeAtBottom(*m_error, r, 14);
        update();
        return;
    }
    const qreal half = r.width() * 0.5;
    m_hostsLabel.frame = QRectF(r.left(), r.top() + 27, half, m_hostsLabel.naturalHeight());
    m_hostsValue.frame =
        QRectF(r.left(), m_hostsLabel.frame.bottom() + 2, half, m_hostsValue.naturalHeight());
    // A long count is drawn smaller rather than cut.
    m_hostsValue.fitWidth(Typography::display(44, QFont::DemiBold));
    m_divider->setGeometry(QRectF(r.left() + half, r.top(), 1, r.height()).toRect());
    const qreal x = r.left() + half + 14;
    const qreal column = (std::max(r.right() - x, qreal(0)) - 12) * 0.5;
    FleetTileKit::layoutFigures(m_stats, x, r.top(), std::max(column, qreal(0)), 12, 10);
    update();
}

void TamsholtTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    if (m_error) {
        m_error->paint(painter);
        return;
    }
    m_hostsLabel.paint(painter);
    m_hostsValue.paint(painter);
    FleetTileKit::paintFigures(painter, m_stats);
}
