/*
 * Builds a settings form from a stored configuration and writes the user's choices back in
 * apply(). The constructor creates the controls first, then lays out those the caller asked for.
 * The unit and layout pop-ups exist even when they are not shown, while the refresh pop-up is
 * created on request and is null otherwise. Choices travel as pop-up indices, so the order of the
 * titles is part of the contract between the constructor and apply().
 */
#include "WeatherEditor.h"

#include "look/EditorKit.h"
#include "look/PlaceSearch.h"

#include <QComboBox>

using namespace EditorKit;

namespace {

// In the order of the titles given to the layout pop-up: index 0 is classic, 1 is forecast.
// apply() relies on the same order.
const std::vector<WeatherLayout> layouts{WeatherLayout::classic, WeatherLayout::forecast};

} // namespace

const Place& WeatherEditor::defaultPlace()
{
    // Built on first use and kept for the whole run, so the returned reference stays valid.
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
    select(m_layout, layouts, config.weatherLayout.value_or(WeatherLayout::forecast));
    if (showsRefresh) {
        QStringList titles;
        // The titles go in unsorted and unfiltered, because apply() hands the selected index
        // straight to WeatherRefreshCadence::option().
        for (const char* title : WeatherRefreshCadence::titles)
            titles << QString::fromUtf8(title);
        m_refresh = popup(titles);
        const qint64 stored = config.weatherRefreshSeconds.value_or(900);
        m_storedRefresh = StoredPreset(m_refresh, WeatherRefreshCadence::index(stored), stored);
    }

    QVBoxLayout* stack = formStack(this, 8);
    addFull(stack, m_search);
    if (showsUnits) {
        gap(stack, 18);
        addCaption(stack, QStringLiteral("Units"));
        add(stack, m_unit);
    } else {
        // Without a place in the stack the pop-up still needs the editor as its parent to be
        // deleted with it, and must be hidden so that it doesn't appear over the form.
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
    // A layout that was not offered is left as stored, even when none is stored.
    if (m_showsLayout)
        config.weatherLayout =
            FormKit::selectedIndex(m_layout) > 0 ? WeatherLayout::forecast : WeatherLayout::classic;
    if (m_showsRefresh && m_refresh)
        config.weatherRefreshSeconds =
            m_storedRefresh.saved(WeatherRefreshCadence::option(FormKit::selectedIndex(m_refresh)));
}
