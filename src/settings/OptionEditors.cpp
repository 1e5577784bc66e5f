/*
 * Builds the option forms of several widgets, one editor for each. A constructor sets its controls
 * from the config it is given and stacks them under captions and hints; apply() later reads the
 * controls and replaces that widget's own part of the WidgetConfig, leaving the other parts alone.
 * A popup holds only titles and an index, so most popups are paired with a list of values:
 * select() or presetIndex() finds the index on the way in, and selected() finds the value on the
 * way out. Titles and values must therefore keep the same order.
 */
#include "OptionEditors.h"

#include "look/EditorKit.h"

#include <QCheckBox>
#include <QComboBox>

using namespace EditorKit;

namespace {

// Sets a maximum width, not a fixed one, so that long text wraps within the form while the label
// may still be narrower.
FormKit::Label* addWidthHint(QVBoxLayout* stack, const QString& text, int width)
{
    FormKit::Label* hint = FormKit::hint(text);
    hint->setMaximumWidth(width);
    add(stack, hint);
    return hint;
}

// Same order as the titles "Tape Desk", "Glass Keypad" and "Neon Arcade" written out in
// CalculatorEditor. Moving an entry in one place only would save a different style from the one
// shown.
const std::vector<CalculatorStyle> calculatorStyles{CalculatorStyle::tapeDesk,
                                                    CalculatorStyle::glass, CalculatorStyle::neon};
// Follows the four feed titles in SeismicEditor: index 2 is m45Week here and "M4.5+ · Past week"
// there.
const std::vector<SeismicFeed> seismicFeeds{SeismicFeed::m25Day, SeismicFeed::m10Day,
                                            SeismicFeed::m45Week, SeismicFeed::significantWeek};
const std::vector<SeismicSort> seismicSorts{SeismicSort::newest, SeismicSort::strongest};
// The popup's titles are generated from this list, so reordering it also reorders the popup and
// the two stay matched. signTitle() does not use this order but the enum's numeric values.
const std::vector<ZodiacSign> zodiacSigns{
    ZodiacSign::aries,       ZodiacSign::taurus,    ZodiacSign::gemini,   ZodiacSign::cancer,
    ZodiacSign::leo,         ZodiacSign::virgo,     ZodiacSign::libra,    ZodiacSign::scorpio,
    ZodiacSign::sagittarius, ZodiacSign::capricorn, ZodiacSign::aquarius, ZodiacSign::pisces};
// HoroscopeEditor's way is used for this list and the two animal lists as well: the titles are
// made by looping over the values, so a new entry here appears in the popup without a second edit.
const std::vector<NewsChannel> newsChannels{NewsChannel::all, NewsChannel::tech,
                                            NewsChannel::science, NewsChannel::design,
                                            NewsChannel::world};
const std::vector<AnimalChoice> animalChoices{AnimalChoice::dog, AnimalChoice::cat,
                                              AnimalChoice::surprise};
const std::vector<AnimalImageFit> animalFits{AnimalImageFit::fit, AnimalImageFit::fill};

// Joins the glyph, two spaces, the name, a dot and the date range into one popup title.
QString signTitle(ZodiacSign sign)
{
    static const QStringList names{"Aries",       "Taurus",    "Gemini",   "Cancer",
                                   "Leo",         "Virgo",     "Libra",    "Scorpio",
                                   "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
    // The enum value is the index, so the names must follow the numbering of ZodiacSign from 0:
    // value 4 gives "Leo". value() returns an empty string for an index outside the list, where
    // operator[] would not be allowed.
    const QString name = names.value(int(sign));
    return zodiacGlyph(sign) + QStringLiteral("  ") + name + QStringLiteral(" · ") +
           zodiacDateRange(sign);
}

} // namespace

// The popup is filled and set to the stored style before it is placed in the form, so the form
// opens on the current choice.
CalculatorEditor::CalculatorEditor(const CalculatorConfig& config)
{
    m_style = popup({"Tape Desk", "Glass Keypad", "Neon Arcade"}, 240);
    select(m_style, calculatorStyles, config.style);
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Style"));
    add(stack, m_style);
    addWidthHint(stack,
                 QStringLiteral("Tape Desk uses the typewriter paper tape. Glass Keypad is a clean "
                                "translucent layout. Neon Arcade adds √, π, x², 1/x, and ANS "
                                "chips."),
                 392);
}

// Builds a whole new CalculatorConfig with the chosen style as its first member, so a change to
// the order of that struct's members matters here.
void CalculatorEditor::apply(WidgetConfig& config)
{
    config.calculator = CalculatorConfig{selected(m_style, calculatorStyles)};
}

// Both popups have their titles written out by hand, so they depend on the order of seismicFeeds
// and seismicSorts. The gap of 14 sets the Order group apart from Feed.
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

// Starts from a default SeismicConfig, not from the one already in config, so a member added later
// without a control here would go back to its default on each apply. The other editors that fill a
// local value work the same way.
void SeismicEditor::apply(WidgetConfig& config)
{
    SeismicConfig value;
    value.feed = selected(m_feed, seismicFeeds);
    value.sort = selected(m_sort, seismicSorts);
    config.seismic = value;
}

// The titles come from zodiacSigns in a loop, so popup index i belongs to zodiacSigns[i], which is
// what select() and selected() rely on.
HoroscopeEditor::HoroscopeEditor(const HoroscopeConfig& config)
{
    QStringList titles;
    for (ZodiacSign sign : zodiacSigns)
        titles << signTitle(sign);
    m_sign = popup(titles, 260);
    select(m_sign, zodiacSigns, config.sign);
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Your sign"));
    add(stack, m_sign);
    addHint(stack, QStringLiteral("Daily text comes from the Horoscope App API and is cached for "
                                  "the day. Moon phase and planetary-day notes are calculated "
                                  "locally. For entertainment."));
}

// The sign is the first member of HoroscopeConfig in this brace form, and any further member would
// take its default.
void HoroscopeEditor::apply(WidgetConfig& config)
{
    config.horoscope = HoroscopeConfig{selected(m_sign, zodiacSigns)};
}

// A checkbox carries its own value, so no list of values is needed between the config and the
// control.
TarotEditor::TarotEditor(const TarotConfig& config)
{
    m_reverse = checkbox(QStringLiteral("Allow reversed cards"), config.allowReversed);
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Daily draw"));
    add(stack, m_reverse);
    addHint(stack, QStringLiteral("The deck is local and the draw is deterministic: the same card "
                                  "stays all day and changes at midnight. Card art comes from a "
                                  "public-domain tarot deck of 1909. For entertainment."));
}

// Only allowReversed is taken from the form; it overwrites the default in the new TarotConfig.
void TarotEditor::apply(WidgetConfig& config)
{
    TarotConfig value;
    value.allowReversed = m_reverse->isChecked();
    config.tarot = value;
}

// apply() reads these checkboxes by position, so a new one belongs at the end, or the indices
// there have to move with it. The loop below shows them in the same order.
MoonEditor::MoonEditor(const MoonConfig& config)
{
    m_checks = {
        checkbox(QStringLiteral("Show the seven-night strip"), config.showsWeekStrip),
        checkbox(QStringLiteral("Show the cycle ring around the disc"), config.showsCycleRing),
        checkbox(QStringLiteral("Show the moon age"), config.showsAge),
        checkbox(QStringLiteral("Show next full and next new"), config.showsNextEvents),
        checkbox(QStringLiteral("Use countdowns (In 11d) instead of dates"),
                 config.showsCountdowns),
        checkbox(QStringLiteral("Show waxing / waning"), config.showsTrend),
    };
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Moon display"));
    for (QCheckBox* check : m_checks)
        add(stack, check);
    FormKit::Label* hint = FormKit::hint(QStringLiteral(
        "The disc, phase name, and illumination are always shown. Everything else is optional."));
    add(stack, hint);
}

// The indices follow the list in the constructor: m_checks[4], for example, is the countdown
// checkbox and m_checks[5] the waxing and waning one.
void MoonEditor::apply(WidgetConfig& config)
{
    MoonConfig value;
    value.showsWeekStrip = m_checks[0]->isChecked();
    value.showsCycleRing = m_checks[1]->isChecked();
    value.showsAge = m_checks[2]->isChecked();
    value.showsNextEvents = m_checks[3]->isChecked();
    value.showsCountdowns = m_checks[4]->isChecked();
    value.showsTrend = m_checks[5]->isChecked();
    config.moon = value;
}

// The seconds behind the titles "30 seconds", "1 minute", "2 minutes" and "5 minutes", in that
// order. The constructor and apply() share the list, which is built on the first call and lives
// until the program ends, so the reference stays valid.
const std::vector<qint64>& NewsTickerEditor::rotationSeconds()
{
    static const std::vector<qint64> values{30, 60, 120, 300};
    return values;
}

NewsTickerEditor::NewsTickerEditor(const NewsTickerConfig& config)
{
    QStringList channels;
    for (NewsChannel channel : newsChannels)
        channels << newsChannelTitle(channel);
    m_channel = popup(channels);
    select(m_channel, newsChannels, config.channel);
    // A stored interval is first brought into the range 15 to 3600: 5 counts as 15 and 7200 as
    // 3600. That affects only which entry is selected; the config passed in is const and stays as
    // it was.
    m_rotation = popup({"30 seconds", "1 minute", "2 minutes", "5 minutes"});
    // The tile never rotates faster than every 15 seconds or slower than hourly.
    m_rotation->setCurrentIndex(
        presetIndex(rotationSeconds(), std::clamp<qint64>(config.rotateSeconds, 15, 3600)));
    m_summary = checkbox(QStringLiteral("Show a short story summary"), config.showsSummary);

    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Channel"));
    addFull(stack, m_channel);
    addHint(stack, QStringLiteral("Each channel mixes several curated sites: tech, science, "
                                  "design, world, or everything together."));
    addCaption(stack, QStringLiteral("Story rotation"));
    addFull(stack, m_rotation);
    addHint(stack, QStringLiteral("The wire advances through the headline queue on this timer. "
                                  "Feeds refresh in the background every 5 minutes."));
    addCaption(stack, QStringLiteral("Story"));
    add(stack, m_summary);
}

// The interval saved comes from rotationSeconds(), so a stored value that is not one of the
// presets is replaced by the selected preset on apply.
void NewsTickerEditor::apply(WidgetConfig& config)
{
    NewsTickerConfig value;
    value.channel = selected(m_channel, newsChannels);
    value.rotateSeconds = selected(m_rotation, rotationSeconds());
    value.showsSummary = m_summary->isChecked();
    config.newsTicker = value;
}

// Matches the four refresh titles by position: index 1 is 15 and "15 seconds". A new interval
// needs an entry in both places.
const std::vector<qint64>& SystemEditor::refreshSeconds()
{
    static const std::vector<qint64> values{5, 15, 30, 60};
    return values;
}

SystemEditor::SystemEditor(const SystemConfig& config)
{
    m_refresh = popup({"5 seconds", "15 seconds", "30 seconds", "1 minute"});
    m_refresh->setCurrentIndex(presetIndex(refreshSeconds(), config.refreshSeconds));
    m_process = popup({"4 processes", "6 processes"});
    // There are two choices, so any count from 6 up selects the second and anything lower the
    // first: 8 shows as "6 processes" and 5 as "4 processes".
    m_process->setCurrentIndex(config.processCount >= 6 ? 1 : 0);

    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Refresh"));
    addFull(stack, m_refresh);
    addHint(stack, QStringLiteral("CPU, memory, disk, and processes are sampled locally. The first "
                                  "CPU reading uses the system load average while two samples "
                                  "are collected."));
    addCaption(stack, QStringLiteral("Top processes"));
    addFull(stack, m_process);
    addHint(stack, QStringLiteral("Show the four or six heaviest CPU consumers. More rows use the "
                                  "available vertical space in the tile."));
}

// Like the other editors, replaces its whole part of the config in one assignment after all
// controls have been read.
void SystemEditor::apply(WidgetConfig& config)
{
    SystemConfig value;
    value.refreshSeconds = selected(m_refresh, refreshSeconds());
    // The reverse of the choice in the constructor: index 1 means 6, and any other index,
    // including -1 for no selection, gives 4. A stored count of 5 is therefore saved as 4.
    value.processCount = FormKit::selectedIndex(m_process) == 1 ? 6 : 4;
    config.system = value;
}

// Both title lists are generated from animalChoices and animalFits, so each popup index fits its
// list of values without a hand-written match.
AnimalEditor::AnimalEditor(const AnimalConfig& config)
{
    QStringList choices;
    for (AnimalChoice choice : animalChoices)
        choices << animalChoiceTitle(choice);
    QStringList fits;
    for (AnimalImageFit fit : animalFits)
        fits << animalImageFitTitle(fit);
    m_choice = popup(choices);
    m_fit = popup(fits);
    select(m_choice, animalChoices, config.choice);
    select(m_fit, animalFits, config.imageFit);

    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Animal"));
    addFull(stack, m_choice);
    addHint(stack, QStringLiteral("Choose Dog, Cat, or Surprise me. A new photo is picked when the "
                                  "widget refreshes; press Refresh in the header for a fresh one "
                                  "right away."));
    gap(stack, 16);
    addCaption(stack, QStringLiteral("Photo framing"));
    addFull(stack, m_fit);
    addHint(stack, QStringLiteral("Show the whole photo keeps every edge visible over a blurred "
                                  "backdrop. Fill the card crops the edges to fill the tile. Click "
                                  "the photo to open the full image."));
    addHint(stack, QStringLiteral(
                       "Dog photos come from the Dog CEO API; cat photos come from The Cat API."));
}

// Writes to config.animalOfDay, the one part of the config this editor changes.
void AnimalEditor::apply(WidgetConfig& config)
{
    AnimalConfig value;
    value.choice = selected(m_choice, animalChoices);
    value.imageFit = selected(m_fit, animalFits);
    config.animalOfDay = value;
}
