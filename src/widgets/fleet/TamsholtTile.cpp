/*
 * Turns a hub snapshot into the texts, pill status and tooltip of its tile. The constructor builds
 * a body with its views once; later snapshots go through the same helpers and are handed to
 * showBody, so both paths word the same data alike. An error in the snapshot overrides its counts
 * in all of them.
 */
#include "TamsholtTile.h"

#include "look/HairlineView.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "widgets/fleet/StatusPill.h"

namespace {

bool hasError(const TamsholtSnapshot& s)
{
    // An error that is present but empty counts as no error.
    return s.error && !s.error->isEmpty();
}

StatusPill::Status pillStatus(const TamsholtSnapshot& s)
{
    if (hasError(s))
        return StatusPill::Status::offline;
    // One online host is enough for "up", however many are enrolled: 1 of 40 is up, 0 of 40 is a
    // warning.
    return s.hostsOnline < 1 ? StatusPill::Status::warning : StatusPill::Status::up;
}

// The texts of the body, without its views.
FleetTileKit::PillBody content(const TamsholtSnapshot& s)
{
    FleetTileKit::PillBody body;
    body.caption = PaintedText(QStringLiteral("HOSTS"), Typography::body(9, QFont::DemiBold),
                               PaletteToken::textTertiary);
    if (hasError(s)) {
        // PillBody paints only the error text in this state, and its layout returns before it uses
        // valueFont, which stays unset here.
        body.value =
            PaintedText(QStringLiteral("\u2014"), Typography::display(40, QFont::DemiBold));
        body.error = FleetTileKit::errorText(*s.error);
        return body;
    }
    // Kept beside the value because layout restores the count's font from it before fitting the
    // width.
    body.valueFont = Typography::display(44, QFont::DemiBold);
    body.value = PaintedText(QString::number(s.hostsOnline), body.valueFont);
    const std::pair<qint64, QString> figures[] = {
        {s.hosts, QStringLiteral("ENROLLED")},
        {s.pendingChanges, QStringLiteral("PENDING CHANGES")},
        {s.exposureFindings, QStringLiteral("EXPOSURE FINDINGS")},
        {s.complianceFailing, QStringLiteral("COMPLIANCE FAILING")},
    };
    // The order sets the places: the first two share the top row. Their valueFont stays empty
    // until layoutFigures records it.
    for (const auto& [value, caption] : figures)
        body.figures.push_back(
            {PaintedText(QString::number(value), Typography::display(14, QFont::DemiBold)),
             PaintedText(caption, Typography::body(8, QFont::DemiBold),
                         PaletteToken::textTertiary)});
    return body;
}

QString toolTipOf(const TamsholtSnapshot& s)
{
    return QStringLiteral("Tamsholt fleet posture \u2014 ") +
           QString::number(hasError(s) ? 0 : s.hostsOnline) + QStringLiteral(" of ") +
           QString::number(hasError(s) ? 0 : s.hosts) + QStringLiteral(" hosts online.");
}

} // namespace

TamsholtTile::TamsholtTile(const TamsholtSnapshot& s, QWidget* parent)
    : FleetPillTile(WidgetKind::tamsholt, QStringLiteral("Tamsholt"),
                    QStringLiteral("desktopcomputer.and.arrow.down"),
                    FleetTileKit::updatedText(s.updated), PaletteToken::tamsholt,
                    TileMetrics::height(WidgetKind::tamsholt), parent)
{
    setTrailingLabelGivesWay(true);
    // Must come before the two views are made: content leaves both pointers null, and assigning it
    // later would lose them.
    m_body = content(s);
    m_body.divider = new HairlineView(this);
    m_body.pill = new StatusPill(pillStatus(s), this);
    // The layout of an error body does not place the divider.
    if (m_body.error)
        m_body.divider->hide();
    setToolTip(toolTipOf(s));
}

bool TamsholtTile::showSnapshot(const TamsholtSnapshot& s)
{
    // The new body carries texts but no views, which is all that takeTexts reads from it.
    return showBody(content(s), pillStatus(s), FleetTileKit::updatedText(s.updated),
                    toolTipOf(s));
}
