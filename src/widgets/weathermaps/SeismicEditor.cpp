/*
 * Builds the form for the seismic feed and its order from two popups, preselected from the stored
 * values in the constructor and read back by apply() through the same two value lists.
 */
#include "SeismicEditor.h"

#include "look/EditorKit.h"

#include <QComboBox>

using namespace EditorKit;

namespace {

// The same order as the captions given to popup() in the constructor: a value and its caption are
// paired by position alone, so both lists have to change together.
const std::vector<SeismicFeed> seismicFeeds{SeismicFeed::m25Day, SeismicFeed::m10Day,
                                            SeismicFeed::m45Week, SeismicFeed::significantWeek};

const std::vector<SeismicSort> seismicSorts{SeismicSort::newest, SeismicSort::strongest};

} // namespace

SeismicEditor::SeismicEditor(const SeismicConfig& config)
{
    m_feed = popup(
        {"M2.5+ · Past day", "M1.0+ · Past day", "M4.5+ · Past week", "Significant · Past week"},
        250);
    m_sort = popup({"Newest first", "Strongest first"}, 200);
    select(m_feed, seismicFeeds, config.feed);
    select(m_sort, seismicSorts, config.sort);
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Feed"));
    add(stack, m_feed);
    gap(stack, 14);
    addCaption(stack, QStringLiteral("Order"));
    add(stack, m_sort);
    addWidthHint(stack,
                 QStringLiteral("USGS summary feeds are keyless and update every minute. Map rings "
                                "are sized and colored by magnitude; the newest quake pulses "
                                "continuously and newly arrived quakes send out a ripple. Click a "
                                "ticker card or map marker to open the USGS event page."),
                 392);
}

void SeismicEditor::apply(WidgetConfig& config)
{
    // Starts from a default SeismicConfig, so what the form has no popup for goes to its default.
    SeismicConfig value;
    value.feed = selected(m_feed, seismicFeeds);
    value.sort = selected(m_sort, seismicSorts);
    config.seismic = value;
}
