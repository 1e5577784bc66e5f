#include "WidgetSettingsController.h"

#include "look/ClosureButton.h"
#include "look/FormKit.h"
#include "look/HairlineView.h"
#include "look/SettingsEditor.h"
#include "settings/WidgetEditors.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

WidgetSettingsController::DefinitionTitle& definitionTitle()
{
    static WidgetSettingsController::DefinitionTitle lookup;
    return lookup;
}

QString titleFor(const WidgetSpec& spec)
{
    if (spec.kind == WidgetKind::template_) {
        const QString id = spec.config && spec.config->template_
                               ? spec.config->template_->definitionID
                               : QString();
        if (definitionTitle() && !id.isEmpty()) {
            if (const std::optional<QString> title = definitionTitle()(id))
                return *title;
        }
    }
    return spec.kind.title();
}

// Shown for a kind whose editor is not part of the build: nothing to set yet.
class NoSettingsEditor : public SettingsEditor {
public:
    NoSettingsEditor()
    {
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(FormKit::hint(QStringLiteral("This widget has nothing to set here yet.")));
    }
    void apply(WidgetConfig&) override {}
};

constexpr int footerHeight = 58;

} // namespace

WidgetSettingsController::WidgetSettingsController(const WidgetSpec& spec,
                                                   std::function<void(const WidgetConfig&)> onSave,
                                                   ConfigReader current, QWidget* parent)
    : SettingsWindow(titleFor(spec) + QStringLiteral(" settings"), windowSize(spec.kind), parent),
      m_kind(spec.kind), m_kindTitle(titleFor(spec)),
      m_isTemplate(spec.kind == WidgetKind::template_),
      m_baseConfig(spec.config.value_or(WidgetConfig{})), m_onSave(std::move(onSave)),
      m_current(std::move(current))
{
    m_editor = WidgetEditors::make(spec, m_baseConfig);
    if (!m_editor)
        m_editor = new NoSettingsEditor;
    build();
    setContentSize(windowSize(spec.kind));
}

QSize WidgetSettingsController::windowSize(WidgetKind kind)
{
    int height = 360;
    switch (WidgetKind::Case(kind)) {
    case WidgetKind::weather:
        height = 560;
        break;
    case WidgetKind::moon:
        height = 420;
        break;
    case WidgetKind::horoscope:
        height = 360;
        break;
    case WidgetKind::tarot:
        height = 300;
        break;
    case WidgetKind::air:
        height = 360;
        break;
    case WidgetKind::news:
        height = 430;
        break;
    case WidgetKind::stocks:
        height = 470;
        break;
    case WidgetKind::crypto:
        height = 700;
        break;
    case WidgetKind::currency:
        height = 620;
        break;
    case WidgetKind::system:
        height = 400;
        break;
    case WidgetKind::clock:
        height = 420;
        break;
    case WidgetKind::pulse:
        height = 470;
        break;
    case WidgetKind::links:
        height = 480;
        break;
    case WidgetKind::custom:
        height = 620;
        break;
    case WidgetKind::web:
        height = 420;
        break;
    case WidgetKind::spotifySearch:
        height = 440;
        break;
    case WidgetKind::yearPlaxa:
        height = 430;
        break;
    case WidgetKind::animalOfDay:
        height = 390;
        break;
    case WidgetKind::overhead:
    case WidgetKind::aurora:
    case WidgetKind::almanac:
        height = 360;
        break;
    case WidgetKind::network:
        height = 430;
        break;
    case WidgetKind::temperatureMap:
        height = 660;
        break;
    case WidgetKind::wordOfDay:
        height = 490;
        break;
    case WidgetKind::newsTicker:
        height = 440;
        break;
    case WidgetKind::fortuneCookie:
        height = 340;
        break;
    case WidgetKind::geoIP:
        height = 340;
        break;
    case WidgetKind::radar:
        height = 520;
        break;
    case WidgetKind::template_:
        height = 360;
        break;
    case WidgetKind::calculator:
        return {460, 270};
    case WidgetKind::seismicPulse:
        return {460, 330};
    case WidgetKind::brenit:
    case WidgetKind::brenitCounters:
    case WidgetKind::brenitIntel:
    case WidgetKind::brenitTimeline:
    case WidgetKind::tamsholt:
        height = 400;
        break;
    // The kinds without settings never open a window; should one be asked for, it shows
    // that there is nothing to set.
    case WidgetKind::calendar:
    case WidgetKind::nowPlaying:
    case WidgetKind::nextLaunch:
    case WidgetKind::art:
    case WidgetKind::earth:
    case WidgetKind::onThisDay:
    case WidgetKind::timer:
    case WidgetKind::tasks:
    case WidgetKind::magicEightBall:
        height = 300;
        break;
    }
    return {700, height};
}

QString WidgetSettingsController::hint(WidgetKind kind)
{
    switch (WidgetKind::Case(kind)) {
    case WidgetKind::weather:
        return QStringLiteral("Choose where the forecast comes from, which units to show, and how "
                              "the tile is laid out. Forecast Bands is the default.");
    case WidgetKind::moon:
        return QStringLiteral(
            "Choose which moon details to show. The disc, phase, and illumination stay.");
    case WidgetKind::horoscope:
        return QStringLiteral("Pick your sign. The daily reading is cached; moon phase and "
                              "planetary day are calculated locally. For entertainment.");
    case WidgetKind::tarot:
        return QStringLiteral("A local daily tarot draw. Reversed cards can be turned on or off; "
                              "the card changes at midnight. For entertainment.");
    case WidgetKind::air:
        return QStringLiteral("Choose the city whose air quality to show. Values are hourly.");
    case WidgetKind::news:
        return QStringLiteral("Any RSS or Atom feed works. Feeds that fail are skipped.");
    case WidgetKind::stocks:
        return QStringLiteral("Symbols and chart style. Candles use Yahoo intraday data for 1D "
                              "and 1W; quotes stay on Nasdaq.");
    case WidgetKind::crypto:
        return QStringLiteral("Build a watchlist of up to 10 Kraken USD pairs. Click a coin in the "
                              "tile to make it the hero chart; 24H changes come from CoinGecko.");
    case WidgetKind::currency:
        return QStringLiteral("Choose a base currency and up to 10 currencies to compare. Switch "
                              "between day, week, and month changes right on the tile.");
    case WidgetKind::system:
        return QStringLiteral("Choose how often this computer samples local stats and how many "
                              "top processes to show.");
    case WidgetKind::clock:
        return QStringLiteral("Choose the cities shown under the local time.");
    case WidgetKind::pulse:
        return QStringLiteral("Choose a look for Hacker News and the feed behind it. The default "
                              "source adds points, comments, domains, and top comments.");
    case WidgetKind::links:
        return QStringLiteral("Buttons that open in your browser. Symbols use the app's symbol "
                              "names.");
    case WidgetKind::custom:
        return QStringLiteral(
            "Fetch JSON from any URL and map fields to a stat, list, or sparkline.");
    case WidgetKind::web:
        return QStringLiteral("Embed a web page — status dashboards, docs, or anything that "
                              "renders in a browser.");
    case WidgetKind::spotifySearch:
        return QStringLiteral("Search Spotify and play tracks in the desktop app. A free Spotify "
                              "developer Client ID and Secret are required for search.");
    case WidgetKind::yearPlaxa:
        return QStringLiteral("Choose a city and units. Enable comparison to stack the previous "
                              "year above the selected year.");
    case WidgetKind::animalOfDay:
        return QStringLiteral("Pick a dog, a cat, or a surprise, and choose whether photos fill "
                              "the card or show in full over a blurred backdrop.");
    case WidgetKind::network:
        return QStringLiteral("Choose what to ping and how often, and which connection details "
                              "to show.");
    case WidgetKind::almanac:
        return QStringLiteral("Choose the city whose daylight and twilight times to show.");
    case WidgetKind::temperatureMap:
        return QStringLiteral("Choose a region, what to map, and up to 10 cities to plot on the "
                              "temperature map.");
    case WidgetKind::wordOfDay:
        return QStringLiteral("Choose a beginner level or the advanced deck, the second language, "
                              "quiz mode, and which learning details to show.");
    case WidgetKind::newsTicker:
        return QStringLiteral("Choose a curated channel and how long each story stays on screen.");
    case WidgetKind::fortuneCookie:
        return QStringLiteral(
            "Choose whether to show lucky numbers and whether to start from today's fortune.");
    case WidgetKind::geoIP:
        return QStringLiteral("Search IP addresses, AS numbers, and domains. Results combine "
                              "IPWhois geolocation with RDAP ownership and DNS.");
    case WidgetKind::radar:
        return QStringLiteral("Animated precipitation radar from RainViewer. Pick the place and "
                              "how wide an area to show.");
    case WidgetKind::calculator:
        return QStringLiteral("Choose the calculator style: Tape Desk, Glass Keypad, or Neon "
                              "Arcade. The calculator works with mouse clicks or your keyboard.");
    case WidgetKind::seismicPulse:
        return QStringLiteral("Choose the USGS feed and display order. The map pulses for the "
                              "latest quake and ripples for newly arrived ones.");
    case WidgetKind::brenit:
        return QStringLiteral("Enter the Brenit server host and bearer API key. The key is stored "
                              "in the desktop keyring.");
    case WidgetKind::brenitCounters:
        return QStringLiteral("Enter the Brenit server host and bearer API key. Shows packet and "
                              "byte counters per rule set.");
    case WidgetKind::brenitIntel:
        return QStringLiteral("Uses the same Brenit host and bearer API key as the other Brenit "
                              "widgets. Shows threat intelligence analytics (needs an "
                              "analyst-scope key).");
    case WidgetKind::brenitTimeline:
        return QStringLiteral("Uses the shared Brenit host and bearer key. Shows new-IP trends "
                              "over 7/30/90 days and a 24-hour activity strip.");
    case WidgetKind::tamsholt:
        return QStringLiteral(
            "Enter the Tamsholt host and optional bearer token for the /metrics endpoint.");
    default:
        return {};
    }
}

void WidgetSettingsController::setDefinitionTitleLookup(DefinitionTitle lookup)
{
    definitionTitle() = std::move(lookup);
}

QString WidgetSettingsController::subtitle() const
{
    if (m_isTemplate)
        return QStringLiteral("This widget is defined by a JSON file in your Widgets folder. Edit "
                              "it and refresh — no app rebuild needed.");
    return hint(m_kind);
}

void WidgetSettingsController::build()
{
    auto* heading = FormKit::heading(windowTitle());
    heading->setParent(this);
    auto* hint = FormKit::hint(subtitle());
    hint->setParent(this);
    FormKit::ScrollBody body = FormKit::scrollBody();
    body.scrollView->setParent(this);
    body.stack->addWidget(m_editor->body());

    m_cancel = makeCancelButton();
    m_save = makeDefaultButton(QStringLiteral("Save"), [this] { save(); });

    const QSize size = contentSize();
    const int inner = size.width() - 48;
    heading->setGeometry(24, 22, inner, heading->sizeHint().height());
    const int hintTop = heading->geometry().bottom() + 1 + 4;
    const int hintHeight = subtitle().isEmpty() ? 0 : hint->heightForWidth(std::max(inner, 120));
    hint->setGeometry(24, hintTop, inner, hintHeight);
    const int bodyTop = hintTop + hintHeight + 16;
    const int footerTop = size.height() - footerHeight;
    body.scrollView->setGeometry(20, bodyTop, size.width() - 40, footerTop - bodyTop);
    addFooter(footerHeight, {m_save, m_cancel});
}

void WidgetSettingsController::save()
{
    // The editor writes its slots over the configuration as stored now, so that what the
    // tile kept while the window was open survives the save.
    if (!m_editor->prepareSave())
        return;
    WidgetConfig config = m_baseConfig;
    if (m_current) {
        if (std::optional<WidgetConfig> stored = m_current())
            config = std::move(*stored);
    }
    m_editor->apply(config);
    if (m_onSave)
        m_onSave(config);
    close();
}
