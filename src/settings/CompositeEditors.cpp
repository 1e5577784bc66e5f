/*
 * Builds the option forms of five widgets and writes their controls back into a WidgetConfig. Each
 * constructor fills its controls from the stored options and lays them out; apply later builds the
 * new options from the controls. What the form does not show, such as an offset, a history or a
 * tab, is carried over from the configuration given to apply, not from the one the constructor
 * saw. The Hacker News and year editors also hold an inner editor and pass apply on to it.
 */
#include "CompositeEditors.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "settings/ListEditors.h"
#include "settings/PlaceEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

using namespace EditorKit;

namespace {

// Popup rows and these lists are matched by position: select and selected get the same list, so
// its order must equal that of the titles. A new level needs an entry here and in levelTitles at
// the same place.
const std::vector<WordLevel> levels{WordLevel::beginner, WordLevel::level101, WordLevel::level102,
                                    WordLevel::level103, WordLevel::advanced};
const std::vector<WordLanguage> languages{WordLanguage::german, WordLanguage::french,
                                          WordLanguage::spanish};
const std::vector<HackerNewsStyle> hackerNewsStyles{HackerNewsStyle::phosphor,
                                                    HackerNewsStyle::bbs};

// Level titles with the size of each level's deck (the beginner deck is levels 101 to 103).
QStringList levelTitles()
{
    // The beginner count is the sum of the next three decks, 100 + 110 + 110 = 320, and has to
    // follow when one of them changes.
    const std::pair<const char*, int> items[] = {{"Beginner · 101–103", 320},
                                                 {"101 · Basics", 100},
                                                 {"102 · Everyday", 110},
                                                 {"103 · Conversation", 110},
                                                 {"Advanced", 365}};
    QStringList titles;
    // The titles hold characters beyond ASCII, the middle dot and the en dash, so they are decoded
    // as UTF-8.
    for (const auto& [title, words] : items)
        titles << QString::fromUtf8(title) + QStringLiteral(" · ") + QString::number(words) +
                      QStringLiteral(" words");
    return titles;
}

// Caps the hint's width so that a long text wraps instead of stretching the form, and returns the
// label for further changes.
FormKit::Label* addWidthHint(QVBoxLayout* stack, const QString& text)
{
    FormKit::Label* hint = FormKit::hint(text);
    hint->setMaximumWidth(560);
    add(stack, hint);
    return hint;
}

} // namespace

WordOfDayEditor::WordOfDayEditor(const WordOfDayConfig& config)
{
    m_level = popup(levelTitles());
    select(m_level, levels, config.level);
    // The rows stand in the order of `languages`: German, French, Spanish.
    m_language =
        popup({QStringLiteral("🇩🇪  German · Deutsch"), QStringLiteral("🇫🇷  French · Français"),
               QStringLiteral("🇪🇸  Spanish · Español")});
    select(m_language, languages, config.language);
    m_quiz =
        checkbox(QStringLiteral("Quiz mode — hide the translation until you tap"), config.quizMode);
    m_example = checkbox(QStringLiteral("Show the example sentence"), config.showsExample);
    m_synonyms = checkbox(QStringLiteral("Show synonyms"), config.showsSynonyms);
    // The button's closure holds a guarded pointer, which turns null when the editor is destroyed,
    // so a late call does nothing.
    QPointer<WordOfDayEditor> self = this;
    // A press only sets a flag. The stored offset changes when apply runs, so closing the form
    // without saving leaves the word where it was.
    m_reset = new ClosureButton(QStringLiteral("Start from today's word"), [self] {
        if (self)
            self->m_resetOffset = true;
    });

    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Level"));
    addFull(stack, m_level);
    addHint(stack, QStringLiteral("Beginner follows a 101–103 progression: 101 covers first words, "
                                  "102 everyday life, and 103 conversation. Advanced uses the "
                                  "365-word vocabulary deck."));
    gap(stack, 18);
    addCaption(stack, QStringLiteral("Second language"));
    addFull(stack, m_language);
    addHint(stack, QStringLiteral("The English word changes each day. Pick the language you want "
                                  "to learn and the tile shows its translation with the article "
                                  "for nouns."));
    gap(stack, 18);
    addCaption(stack, QStringLiteral("Learning"));
    add(stack, m_quiz);
    add(stack, m_example);
    add(stack, m_synonyms);
    addHint(stack, QStringLiteral("Tap the speaker beside a word to hear it spoken. Quiz mode "
                                  "hides the translation until you tap the card."));
    add(stack, m_reset);
}

void WordOfDayEditor::apply(WidgetConfig& config)
{
    // Starts from a default value, so a field that is not set below falls back to its default on
    // save. A new option therefore has to be copied here as well.
    WordOfDayConfig value;
    value.language = selected(m_language, languages);
    value.level = selected(m_level, levels);
    value.quizMode = m_quiz->isChecked();
    value.showsExample = m_example->isChecked();
    value.showsSynonyms = m_synonyms->isChecked();
    // The form does not show the offset, so it is carried over: a stored 5 stays 5, becomes 0
    // after the reset button, and is 0 when the slot has no word options yet.
    value.wordOffset =
        m_resetOffset ? 0 : (config.wordOfDay ? config.wordOfDay->wordOffset : qint64(0));
    config.wordOfDay = value;
}

FortuneCookieEditor::FortuneCookieEditor(const FortuneCookieConfig& config)
{
    m_lucky = checkbox(QStringLiteral("Show lucky numbers"), config.showsLuckyNumbers);
    // The same arrangement as in WordOfDayEditor: the guarded closure records the wish, and apply
    // carries it out.
    QPointer<FortuneCookieEditor> self = this;
    m_reset = new ClosureButton(QStringLiteral("Start from today's fortune"), [self] {
        if (self)
            self->m_resetOffset = true;
    });
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Fortune"));
    add(stack, m_lucky);
    addHint(stack, QStringLiteral("The fortune changes daily and is stored locally. “Crack "
                                  "another” steps through the deck; lucky numbers are for fun."));
    add(stack, m_reset);
}

void FortuneCookieEditor::apply(WidgetConfig& config)
{
    FortuneCookieConfig value;
    value.showsLuckyNumbers = m_lucky->isChecked();
    // Keeps the tile's position in the deck unless a reset was asked for; a slot without stored
    // fortune options starts at 0.
    value.offset = m_resetOffset ? 0 : (config.fortune ? config.fortune->offset : qint64(0));
    config.fortune = value;
}

GeoIPEditor::GeoIPEditor(const GeoIPConfig& config)
{
    m_map = checkbox(QStringLiteral("Show map and network visual"), config.showsMap);
    m_history = checkbox(QStringLiteral("Remember recent lookups"), config.remembersHistory);
    QVBoxLayout* stack = formStack(this, 9);
    addCaption(stack, QStringLiteral("Lookup"));
    add(stack, m_map);
    addHint(stack, QStringLiteral("The visual panel shows a location map for IP addresses and a "
                                  "network footprint for ASNs and domains."));
    add(stack, m_history);
    addHint(stack, QStringLiteral("Recent searches stay on this computer. Turn this off to clear "
                                  "the list and stop saving new searches."));
}

void GeoIPEditor::apply(WidgetConfig& config)
{
    GeoIPConfig value;
    value.showsMap = m_map->isChecked();
    value.remembersHistory = m_history->isChecked();
    // The history is copied only while it is to be remembered. Otherwise the fresh value replaces
    // the stored one without it, and that is how the lookups are erased. With the box ticked but
    // nothing stored yet, the list comes from the defaults.
    if (value.remembersHistory)
        value.history = config.geoIP ? config.geoIP->history : GeoIPConfig::defaults().history;
    config.geoIP = value;
}

// Takes the whole configuration rather than only its Hacker News part, since the feed is read from
// it separately. Without stored options the style starts as phosphor.
HackerNewsEditor::HackerNewsEditor(const WidgetConfig& config)
{
    // The rows follow the order of `hackerNewsStyles`.
    m_style = popup({"Phosphor CRT", "Hacker BBS"}, 260);
    select(m_style, hackerNewsStyles,
           config.hackerNews ? config.hackerNews->style : HackerNewsStyle::phosphor);
    m_feed = new FeedEditor({config.effectivePulseFeed()}, true);
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Style"));
    add(stack, m_style);
    addWidthHint(stack, QStringLiteral("Phosphor CRT renders the front page as a green terminal "
                                       "with a live stream and comment tail. Hacker BBS frames it "
                                       "as an old-school ANSI board with a top-10 table and thread "
                                       "log. Tabs on the tile switch between Front, New, Ask HN, "
                                       "Show HN, and Best."));
    gap(stack, 18);
    addCaption(stack, QStringLiteral("Front page source"));
    addFull(stack, m_feed);
    addWidthHint(stack, QStringLiteral("The default Hacker News feed adds points, comment counts, "
                                       "authors, domains, and top comments from the keyless HN "
                                       "API. A custom RSS or Atom URL still works and uses the RSS "
                                       "fallback."));
}

void HackerNewsEditor::apply(WidgetConfig& config)
{
    HackerNewsConfig value;
    value.style = selected(m_style, hackerNewsStyles);
    // The tab is chosen on the tile, not here, so it has to be copied into the fresh value;
    // otherwise saving a new style would also lose the tab. It is front when nothing is stored.
    value.tab = config.hackerNews ? config.hackerNews->tab : HackerNewsTab::front;
    config.hackerNews = value;
    // The feed lies outside HackerNewsConfig, so the inner editor writes it to the configuration
    // itself.
    m_feed->apply(config);
}

YearPlaxaEditor::YearPlaxaEditor(const WidgetConfig& config)
{
    m_weather = new WeatherEditor(config, true, false, false);
    // The stored flag is optional, and an absent one shows as unticked. Since apply writes the
    // box's state either way, the flag is set explicitly after the first save.
    m_compare = checkbox(QStringLiteral("Compare with previous year"),
                         config.compareWithPreviousYear.value_or(false));
    QVBoxLayout* stack = formStack(this, 12);
    addFull(stack, m_weather);
    add(stack, m_compare);
    FormKit::Label* hint = FormKit::hint(QStringLiteral(
        "Stacks the previous year above the selected year. Use the chevrons on the tile to "
        "choose the year."));
    hint->setFixedWidth(520);
    add(stack, hint);
}

// Both steps write into the same configuration: the inner editor its weather options, then this
// one the comparison flag. The year is left untouched here.
void YearPlaxaEditor::apply(WidgetConfig& config)
{
    m_weather->apply(config);
    config.compareWithPreviousYear = m_compare->isChecked();
}
