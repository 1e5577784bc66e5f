/*
 * Builds the form for a radar tile's settings and writes the choices back. The constructor fills
 * every control from the given config, and apply reads the same controls into a new RadarConfig.
 * Each popup is tied to its enum by a list of values that serves both directions, so showing and
 * storing a choice agree.
 */
#include "RadarEditor.h"

#include "look/EditorKit.h"
#include "look/PlaceSearch.h"

#include <QCheckBox>
#include <QComboBox>

using namespace EditorKit;

namespace {

// The order must match the labels given to popup in the constructor: the second row, "Regional",
// stands for the second value here. Reordering one alone would store a range other than the one
// shown.
const std::vector<RadarRange> ranges{RadarRange::local, RadarRange::regional, RadarRange::wide};

const std::vector<RadarBrightness> brightnesses{RadarBrightness::dim, RadarBrightness::balanced,
                                                RadarBrightness::bright};

} // namespace

RadarEditor::RadarEditor(const RadarConfig& config, const Place& fallbackPlace)
{
    // A config without a place of its own starts the search from the fallback.
    m_search = new PlaceSearch(QStringLiteral("Place"), config.place.value_or(fallbackPlace));
    m_range = popup({"Local", "Regional", "Wide"});
    select(m_range, ranges, config.range);
    m_brightness = popup({"Dim", "Balanced", "Bright"});
    select(m_brightness, brightnesses, config.mapBrightness);
    m_animation = checkbox(QStringLiteral("Animate the last two hours"), config.autoPlays);
    m_legend = checkbox(QStringLiteral("Show the precipitation legend"), config.showsLegend);
    m_rings = checkbox(QStringLiteral("Show range rings"), config.showsRings);

    QVBoxLayout* stack = formStack(this, 8);
    addFull(stack, m_search);
    gap(stack, 18);
    addCaption(stack, QStringLiteral("Range"));
    addFull(stack, m_range);
    addHint(stack, QStringLiteral("Local is the tightest view at about 300 km. Regional covers "
                                  "roughly 500 km, and Wide pulls back to about 1,000 km."));
    gap(stack, 18);
    addCaption(stack, QStringLiteral("Map brightness"));
    addFull(stack, m_brightness);
    addHint(stack, QStringLiteral("Bright lifts the basemap for an easier read. Balanced keeps "
                                  "more contrast; Dim matches the deepest scope look."));
    gap(stack, 18);
    addCaption(stack, QStringLiteral("Playback"));
    add(stack, m_animation);
    add(stack, m_legend);
    add(stack, m_rings);
    addHint(stack, QStringLiteral("Radar frames come from RainViewer and cover the past two hours "
                                  "in ten-minute steps. Data updates every five to ten minutes."));
}

void RadarEditor::apply(WidgetConfig& config)
{
    // Starts from the defaults and replaces the whole radar config, so a field not set here goes
    // back to its default on apply.
    RadarConfig value;
    value.place = m_search->appliedPlace();
    value.range = selected(m_range, ranges);
    value.mapBrightness = selected(m_brightness, brightnesses);
    value.autoPlays = m_animation->isChecked();
    value.showsLegend = m_legend->isChecked();
    value.showsRings = m_rings->isChecked();
    config.radar = value;
}
