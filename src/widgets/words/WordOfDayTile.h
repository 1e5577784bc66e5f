#pragma once

#include "look/TileView.h"
#include "model/WordOfDayTypes.h"
#include "tiles/PaintedText.h"

#include <functional>
#include <vector>

class WordAudioButton;
class WordLabel;
class WordLanguagePill;
class WordOfDayBackdrop;
class WordPracticeCard;
class WordRevealCover;
class WordTagView;
class WordTextButton;
class WordTranslationCard;

// One English word of the widget's deck: the level, the word with its pronunciation, its
// phonetics and part of speech, the definition, an example, synonyms, a practice prompt and,
// at the bottom, the translation on a card that quiz mode covers until it is clicked. The
// tile changes no stored data: a language choice and a request for another word go to the
// two callbacks, and a new tile follows.
class WordOfDayTile final : public TileView {
    Q_OBJECT
public:
    WordOfDayTile(const WordOfDaySnapshot& snapshot, const WordOfDayConfig& config,
                  std::function<void(WordLanguage)> onLanguageChange,
                  std::function<void()> onNextWord, QWidget* parent = nullptr);
    ~WordOfDayTile() override;

    // Keeps the tile for the same word chosen again later, painting nothing (a revealed
    // translation stays revealed, speech goes on); false for another word, which changes
    // every part of the card.
    bool showSnapshot(const WordOfDaySnapshot& snapshot);

    // The eyebrow above the word for a deck.
    static QString eyebrowText(std::optional<WordLevel> level);
    // Whether the practice prompt of a deck asks for a simple sentence.
    static bool simplePrompt(std::optional<WordLevel> level);

    // The word in the width of its row: drawn smaller when long, never cut.
    static PaintedText fittedWord(const QString& word, const QFont& font, qreal width);
    // The translation in the width the card gives it: drawn smaller, then on two lines,
    // rather than cut; with the height of its lines (the font's line at least).
    struct FittedText {
        PaintedText text;
        qreal height = 0;
    };
    static FittedText fittedTranslation(const QString& translation, const QFont& font, qreal width);

    WordOfDayBackdrop* backdrop() const { return m_backdrop; }
    WordLabel* eyebrowLabel() const { return m_eyebrowLabel; }
    WordLabel* wordLabel() const { return m_wordLabel; }
    WordAudioButton* wordAudio() const { return m_wordAudio; }
    WordLabel* phoneticLabel() const { return m_phoneticLabel; }
    WordTagView* partOfSpeech() const { return m_partOfSpeech; }
    WordLabel* definitionLabel() const { return m_definitionLabel; }
    WordLabel* exampleLabel() const { return m_exampleLabel; }
    WordLabel* synonymsLabel() const { return m_synonymsLabel; }
    WordTextButton* anotherButton() const { return m_anotherButton; }
    WordPracticeCard* practice() const { return m_practice; }
    WordTranslationCard* card() const { return m_card; }
    WordLabel* translationCaption() const { return m_translationCaption; }
    WordLabel* translationLabel() const { return m_translationLabel; }
    WordAudioButton* translationAudio() const { return m_translationAudio; }
    WordRevealCover* cover() const { return m_cover; }
    const std::vector<WordLanguagePill*>& pills() const { return m_pills; }

protected:
    void layoutContent(QRect rect) override;

private:
    static QFont eyebrowFont();
    static QFont translationCaptionFont();
    // Speaks for `button`, whose place shows the failure of an engine this press starts.
    void speak(WordAudioButton* button, const QString& text, const QString& languageCode);
    // Enabled, with a tooltip of its own, while speech can be asked for; off, saying why, once
    // the engine has failed to start.
    void updateSpeakerButtons();
    void speechChanged();
    static QFont italicFont(qreal size);

    WordOfDaySnapshot m_snapshot;
    WordOfDayConfig m_config;
    bool m_showsSynonyms;
    std::function<void(WordLanguage)> m_onLanguageChange;
    std::function<void()> m_onNextWord;
    WordOfDayBackdrop* m_backdrop;
    WordLabel* m_eyebrowLabel;
    WordLabel* m_wordLabel;
    WordAudioButton* m_wordAudio;
    WordLabel* m_phoneticLabel;
    WordTagView* m_partOfSpeech;
    WordLabel* m_definitionLabel;
    WordLabel* m_exampleLabel;
    WordLabel* m_synonymsLabel;
    WordTextButton* m_anotherButton;
    WordPracticeCard* m_practice;
    WordTranslationCard* m_card;
    WordLabel* m_translationCaption;
    WordLabel* m_translationLabel;
    WordAudioButton* m_translationAudio;
    // The button whose press started the engine, until the engine answers.
    WordAudioButton* m_speechAskedBy = nullptr;
    WordRevealCover* m_cover;
    std::vector<WordLanguagePill*> m_pills;
    // Made while the tile is built, under the text offset of that moment.
    QFont m_wordFont;
    QFont m_translationFont;
};
