/*
 * Turns one snapshot into the body of a pill tile: a large count over a grid of smaller figures,
 * or the error text alone. The constructor and showSnapshot take texts, status and tooltip from
 * the same free functions, so a new tile and one updated in place read alike. The child views are
 * made once, in the constructor; showSnapshot hands showBody new values for them.
 */
#include "BrenitTile.h"

#include "look/HairlineView.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "widgets/fleet/StatusPill.h"

namespace {

bool hasError(const std::optional<QString>& error)
{
    return error && !error->isEmpty();
}

// An error wins over the count, which a failed fetch may leave at any value. Without one, 0
// blocked gives up and 1 already gives warning.
StatusPill::Status pillStatus(const BrenitSnapshot& s)
{
    if (hasError(s.error))
        return StatusPill::Status::offline;
    return s.blockedIPs > 0 ? StatusPill::Status::warning : StatusPill::Status::up;
}

// The texts of the body, without its views.
FleetTileKit::PillBody content(const BrenitSnapshot& snapshot)
{
    FleetTileKit::PillBody body;
    if (hasError(snapshot.error)) {
        body.error = FleetTileKit::errorText(*snapshot.error);
        return body;
    }
    body.caption = PaintedText(QStringLiteral("BLOCKED IPs"), Typography::body(9, QFont::DemiBold),
                               PaletteToken::textTertiary);
    body.valueFont = Typography::display(44, QFont::DemiBold);
    body.value = PaintedText(QString::number(snapshot.blockedIPs), body.valueFont);
    // `count` is true for the three numbers and false for the free texts below, and is stored with
    // the figure.
    const auto add = [&body](const QString& value, const QString& caption, qreal size,
                             bool count) {
        body.figures.push_back(
            {PaintedText(value, Typography::display(size, QFont::DemiBold)),
             PaintedText(caption, Typography::body(8, QFont::DemiBold), PaletteToken::textTertiary),
             std::nullopt, count});
    };
    add(QString::number(snapshot.distinctSources), QStringLiteral("DISTINCT SOURCES"), 14, true);
    add(QString::number(snapshot.fleetBlocks), QStringLiteral("FLEET BLOCKS"), 14, true);
    add(QString::number(snapshot.activeNodeCount), QStringLiteral("ACTIVE NODES"), 14, true);
    // Absent and empty texts get no cell, so the grid holds three to six figures depending on the
    // snapshot.
    if (snapshot.topSourceIP && !snapshot.topSourceIP->isEmpty())
        add(*snapshot.topSourceIP, QStringLiteral("TOP SOURCE"), 12, false);
    if (snapshot.topEventType && !snapshot.topEventType->isEmpty())
        add(*snapshot.topEventType, QStringLiteral("TOP EVENT"), 12, false);
    if (snapshot.latestReason && !snapshot.latestReason->isEmpty())
        add(*snapshot.latestReason, QStringLiteral("LATEST REASON"), 14, false);
    return body;
}

QString toolTipOf(const BrenitSnapshot& snapshot)
{
    // After a failure both numbers read 0, whatever the snapshot still carries.
    const bool failed = hasError(snapshot.error);
    return QStringLiteral("Brenit fleet security \u2014 ") +
           QString::number(failed ? 0 : snapshot.blockedIPs) +
           QStringLiteral(" active block(s) across ") +
           QString::number(failed ? 0 : snapshot.distinctSources) + QStringLiteral(" source(s).");
}

} // namespace

BrenitTile::BrenitTile(const BrenitSnapshot& snapshot, QWidget* parent)
    : FleetPillTile(WidgetKind::brenit, QStringLiteral("Brenit"), QStringLiteral("shield.fill"),
                    FleetTileKit::updatedText(snapshot.updated), PaletteToken::brenit,
                    TileMetrics::height(WidgetKind::brenit), parent)
{
    setTrailingLabelGivesWay(true);
    m_body = content(snapshot);
    m_body.divider = new HairlineView(this);
    m_body.pill = new StatusPill(pillStatus(snapshot), this);
    // The error body has no figures to set apart, so its divider stays hidden.
    if (m_body.error)
        m_body.divider->hide();
    setToolTip(toolTipOf(snapshot));
}

bool BrenitTile::showSnapshot(const BrenitSnapshot& snapshot)
{
    return showBody(content(snapshot), pillStatus(snapshot),
                    FleetTileKit::updatedText(snapshot.updated), toolTipOf(snapshot));
}
