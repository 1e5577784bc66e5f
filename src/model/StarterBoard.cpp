/*
 * Gives each starter its texts, builds its board and tells whether a list of boards already holds
 * it. makeBoard titles the grid boards with name(), and isPresent searches for that same text, so
 * a change to name() affects both.
 */
#include "StarterBoard.h"

QString StarterBoard::rawValue() const
{
    switch (m_value) {
    case today:
        return QStringLiteral("today");
    case markets:
        return QStringLiteral("markets");
    case newsDesk:
        return QStringLiteral("newsDesk");
    case kiosk:
        return QStringLiteral("kiosk");
    case curiosities:
        return QStringLiteral("curiosities");
    }
    return {};
}

QString StarterBoard::name() const
{
    switch (m_value) {
    case today:
        return QStringLiteral("Today");
    case markets:
        return QStringLiteral("Markets");
    case newsDesk:
        return QStringLiteral("News Desk");
    case kiosk:
        return QStringLiteral("Kiosk");
    case curiosities:
        return QStringLiteral("Curiosities");
    }
    return {};
}

DashboardBoard StarterBoard::makeBoard(const std::optional<Place>& homePlace,
                                       std::optional<bool> celsius) const
{
    DashboardLayout layout;
    switch (m_value) {
    // The kiosk sample is a complete board and returns at once; the other cases only pick a layout
    // and leave homePlace and celsius unused.
    case kiosk:
        return DashboardBoard::kioskSample(homePlace, celsius);
    case today:
        layout = DashboardLayout::sample();
        break;
    case markets:
        layout = DashboardLayout::marketsSample();
        break;
    case newsDesk:
        layout = DashboardLayout::newsDeskSample();
        break;
    case curiosities:
        layout = DashboardLayout::curiositiesSample();
        break;
    }
    return DashboardBoard{QUuid::createUuid(), name(), std::move(layout), BoardKind::grid,
                          std::nullopt};
}

bool StarterBoard::isPresent(const std::vector<DashboardBoard>& boards) const
{
    const QString wanted = name();
    for (const DashboardBoard& board : boards) {
        if (m_value == kiosk && board.kind == BoardKind::kiosk)
            return true;
        // The space counts: "news desk" matches "News Desk", "NewsDesk" does not. A grid board
        // renamed to something else is no longer found.
        if (board.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
