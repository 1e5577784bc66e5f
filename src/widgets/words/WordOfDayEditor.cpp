/*
 * Builds the settings form for the word of the day and writes its choices back. The constructor
 * fills the controls from the config it is given and keeps no copy of it; apply later reads the
 * controls again and replaces the word settings in the config passed to it. The reset button
 * writes nothing itself: it only sets a flag that apply looks at.
 */
#include "WordOfDayEditor.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

using namespace EditorKit;

namespace {

// Paired by position with the rows of levelTitles: the third value, level102, belongs to the third
// title, "102 · Everyday". Reordering one without the other would save a different level from the
// one picked.
const std::vector<WordLevel> levels{WordLevel::beginner, WordLevel::level101, WordLevel::level102,
                                    WordLevel::level103, WordLevel::advanced};

// Same order as the titles given to the language popup in the constructor.
const std::vector<WordLanguage> languages{WordLanguage::german, WordLanguage::french,
                                          WordLanguage::spanish};

// Level titles with the size of each level's deck (the beginner deck is levels 101 to 103).
QStringList levelTitles()
{
    // The beginner count is the sum of the three below it, 100 + 110 + 110 = 320, so it changes
    // with them.
    const std::pair<const char*, int> items[] = {{"Beginner · 101–103", 320},
                                                 {"101 · Basics", 100},
                                                 {"102 · Everyday", 110},
                                                 {"103 · Conversation", 110},
                                                 {"Advanced", 365}};
    QStringList titles;
    for (const auto& [title, words] : items)
        titles << QString::fromUtf8(title) + QStringLiteral(" · ") + QString::number(words) +
                      QStringLiteral(" words");
    return titles;
}

} // namespace

WordOfDayEditor::WordOfDayEditor(const WordOfDayConfig& config)
{
    m_level = popup(levelTitles());
    select(m_level, levels, config.level);
    m_language =
        popup({QStringLiteral("🇩🇪  German · Deutsch"), QStringLiteral("🇫🇷  French · Français"),
               QStringLiteral("🇪🇸  Spanish · Español")});
    select(m_language, languages, config.language);
    m_quiz =
        checkbox(QStringLiteral("Quiz mode — hide the translation until you tap"), config.quizMode);
    m_example = checkbox(QStringLiteral("Show the example sentence"), config.showsExample);
    m_synonyms = checkbox(QStringLiteral("Show synonyms"), config.showsSynonyms);
    // The pointer turns null when the editor is destroyed, so a late click does nothing.
    QPointer<WordOfDayEditor> self = this;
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
    // Starts from defaults, so a field added to WordOfDayConfig must be set here too, or each save
    // puts it back to its default.
    WordOfDayConfig value;
    value.language = selected(m_language, languages);
    value.level = selected(m_level, levels);
    value.quizMode = m_quiz->isChecked();
    value.showsExample = m_example->isChecked();
    value.showsSynonyms = m_synonyms->isChecked();
    // The offset comes from the config passed in, not the one the form was opened with. With 3
    // stored there, a save keeps 3, and a save after the reset button writes 0, as does one where
    // no word settings exist yet. It must be read before the assignment below overwrites it.
    value.wordOffset =
        m_resetOffset ? 0 : (config.wordOfDay ? config.wordOfDay->wordOffset : qint64(0));
    config.wordOfDay = value;
}
