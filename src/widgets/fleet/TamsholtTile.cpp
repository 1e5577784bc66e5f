#include "TamsholtTile.h"

#include "look/HairlineView.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "widgets/fleet/StatusPill.h"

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
    : FleetPillTile(WidgetKind::tamsholt, QStringLiteral("Tamsholt"),
                    QStringLiteral("desktopcomputer.and.arrow.down"),
                    FleetTileKit::updatedText(s.updated), PaletteToken::tamsholt,
                    TileMetrics::height(WidgetKind::tamsholt), parent)
{
    setTrailingLabelGivesWay(true);
    m_body.divider = new HairlineView(this);
    m_body.pill = new StatusPill(pillStatus(s), this);
    m_body.caption = PaintedText(QStringLiteral("HOSTS"), Typography::body(9, QFont::DemiBold),
                                 PaletteToken::textTertiary);
    if (hasError(s)) {
        m_body.value =
            PaintedText(QStringLiteral("\u2014"), Typography::display(40, QFont::DemiBold));
        m_body.error = FleetTileKit::errorText(*s.error);
        m_body.divider->hide();
    } else {
        m_body.valueFont = Typography::display(44, QFont::DemiBold);
        m_body.value = PaintedText(QString::number(s.hostsOnline), m_body.valueFont);
        const std::pair<qint64, QString> figures[] = {
            {s.hosts, QStringLiteral("ENROLLED")},
            {s.pendingChanges, QStringLiteral("PENDING CHANGES")},
            {s.exposureFindings, QStringLiteral("EXPOSURE FINDINGS")},
            {s.complianceFailing, QStringLiteral("COMPLIANCE FAILING")},
        };
        for (const auto& [value, caption] : figures)
            m_body.figures.push_back(
                {PaintedText(QString::number(value), Typography::display(14, QFont::DemiBold)),
                 PaintedText(caption, Typography::body(8, QFont::DemiBold),
                             PaletteToken::textTertiary)});
    }
    setToolTip(QStringLiteral("Tamsholt fleet posture \u2014 ") +
               QString::number(hasError(s) ? 0 : s.hostsOnline) + QStringLiteral(" of ") +
               QString::number(hasError(s) ? 0 : s.hosts) + QStringLiteral(" hosts online."));
}
