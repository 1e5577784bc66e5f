/*
 * Builds the settings forms of the weather and radar widgets and turns their controls back into
 * configuration values. Each constructor creates its controls from the stored configuration, with
 * a default where a value is unset, and then lays them out; apply() later reads the same controls.
 * Fixed-choice pop-ups are tied to their value lists by position, so titles and values must stay
 * in the same order. The weather editor changes single slots of the configuration, while the radar
 * editor replaces the radar part whole.
 */
#include "PlaceEditors.h"

#include "look/EditorKit.h"
#include "look/PlaceSearch.h"

#include <QCheckBox>
#include <QComboBox>

using namespace EditorKit;

namespace {

// Same order as the titles "Classic" and "Forecast bands". WeatherEditor::apply() does not read
// this list but takes an index above 0 as forecast, so a new or moved entry needs a change there
// too.
const std::vector<WeatherLayout> layouts{WeatherLayout::classic, WeatherLayout::forecast};
// Entry n belongs to the nth title of the range pop-up (Local, Regional, Wide). Reordering one
// without the other would store a different range from the one picked.
const std::vector<RadarRange> ranges{RadarRange::local, RadarRange::regional, RadarRange::wide};
const std::vector<RadarBrightness> brightnesses{RadarBrightness::dim, RadarBrightness::balanced,
                                                RadarBrightness::bright};

std::vector<qint64> refreshPresets()
{
    // Copied into a qint64 vector, the form in which the pop-up helpers are given it. The pop-up's
    // titles come from WeatherRefreshCadence::titles, which must run parallel to these options.
    return {WeatherRefreshCadence::options.begin(), WeatherRefreshCadence::options.end()};
}

} // namespace

const Place& WeatherEditor::defaultPlace()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Place place{QStringLiteral("San Francisco"), 37.7749, -122.4194};
    return place;
}

WeatherEditor::WeatherEditor(const WidgetConfig& config, bool showsUnits, bool showsLayout,
                             bool showsRefresh)
    : m_showsLayout(showsLayout), m_showsRefresh(showsRefresh)
{
    m_search = new PlaceSearch(QStringLiteral("City"), config.place.value_or(defaultPlace()));
    m_unit = EditorKit::unitPopup(config.usesCelsius);
    m_layout = popup({"Classic", "Forecast bands"});
    // An unset layout opens as forecast. If the pop-up is shown, saving then stores forecast
    // explicitly: unset selects index 1, and apply() writes forecast for any index above 0.
    select(m_layout, layouts, config.weatherLayout.value_or(WeatherLayout::forecast));
    if (showsRefresh) {
        QStringList titles;
        for (const char* title : WeatherRefreshCadence::titles)
            titles << QString::fromUtf8(title);
        m_refresh = popup(titles);
        // Without a stored interval the pop-up opens on the entry for 900 seconds, which is 15
        // minutes.
        m_refresh->setCurrentIndex(
            presetIndex(refreshPresets(), config.weatherRefreshSeconds.value_or(900)));
    }

    QVBoxLayout* stack = formStack(this, 8);
    addFull(stack, m_search);
    if (showsUnits) {
        gap(stack, 18);
        addCaption(stack, QStringLiteral("Units"));
        add(stack, m_unit);
    } else {
        // The pop-up is not in the layout, so it needs the editor as its parent to be deleted with
        // it; apply() still reads it. The explicit hide keeps it from appearing when the editor is
        // shown.
        m_unit->setParent(this);
        m_unit->hide();
    }
    if (showsLayout) {
        gap(stack, 18);
        addCaption(stack, QStringLiteral("Layout"));
        addFull(stack, m_layout);
        addHint(stack, QStringLiteral("Forecast bands (default) adds a live sky panel and aligned "
                                      "high/low range bars, with a taller tile. Classic shows the "
                                      "compact current conditions and seven-day strip."));
    } else {
        m_layout->setParent(this);
        m_layout->hide();
    }
    if (m_refresh) {
        gap(stack, 18);
        addCaption(stack, QStringLiteral("Refresh"));
        addFull(stack, m_refresh);
        addHint(stack, QStringLiteral("How often the forecast updates. Faster intervals use more "
                                      "Open-Meteo API calls; the header status shares this cached "
                                      "weather."));
    }
}

void WeatherEditor::apply(WidgetConfig& config)
{
    config.place = m_search->appliedPlace();
    // Also when the unit is not shown: the hidden pop-up keeps the unit the widget opened with.
    config.usesCelsius = FormKit::selectedIndex(m_unit) == 1;
    // A layout or interval that was not offered is left alone, so a value that was unset stays
    // unset instead of being fixed to the default.
    if (m_showsLayout)
        config.weatherLayout =
            FormKit::selectedIndex(m_layout) > 0 ? WeatherLayout::forecast : WeatherLayout::classic;
    if (m_showsRefresh && m_refresh)
        config.weatherRefreshSeconds = selected(m_refresh, refreshPresets());
}

RadarEditor::RadarEditor(const RadarConfig& config, const Place& fallbackPlace)
{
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
    // Starts from a default RadarConfig, not from config.radar. A field added to RadarConfig
    // without a line here would fall back to its default at each save.
    RadarConfig value;
    value.place = m_search->appliedPlace();
    value.range = selected(m_range, ranges);
    value.mapBrightness = selected(m_brightness, brightnesses);
    value.autoPlays = m_animation->isChecked();
    value.showsLegend = m_legend->isChecked();
    value.showsRings = m_rings->isChecked();
    config.radar = value;
}
