#include "WordOfDayTile.h"

#include "Speaker.h"
#include "WordTileControls.h"

#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

using namespace WordPaint;
namespace S = WordLanguageStyle;

namespace {

constexpr qreal pillWidth = 62;
constexpr qreal pillGap = 6;
const QString synonymSeparator = QStringLiteral("  \u00B7  ");
// More lines than a definition or an example of the decks takes at the narrowest width.
constexpr int wholeTextLines = 8;
const char* const anotherTitle = "ANOTHER WORD  \u2192";

// A label of one line, cut at the tail.
// Sets the label's text in the font, giving up its letter spacing and then size, down to 7
// points, until it fits the width; whether it does.
bool fitLine(WordLabel* label, const QString& text, QFont font, qreal width)
{
    const auto fits = [&] { return std::ceil(textWidth(font, text)) <= std::floor(width); };
    while (!fits() && font.letterSpacing() > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, std::max(font.letterSpacing() - 0.2, 0.0));
    while (!fits() && font.pointSizeF() - 0.25 >= 7)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    PaintedText painted = label->text();
    painted.text = text;
    painted.font = font;
    label->setText(painted);
    return fits();
}

WordLabel* label(const QString& text, const QFont& font, TintColor color, QWidget* parent)
{
    return new WordLabel(PaintedText(text, font, color), parent);
}

// A label of up to three lines from the top of its frame, broken between words.
WordLabel* wrapping(const QString& text, const QFont& font, TintColor color, QWidget* parent)
{
    PaintedText painted = PaintedText::atTop(text, font, color);
    painted.maxLines = 3;
    return new WordLabel(painted, parent);
}

qreal cappedHeight(const WordLabel* label, qreal width, qreal cap)
{
    return std::min(label->heightFor(std::max(width, qreal(20))), cap);
}

} // namespace

QString WordOfDayTile::eyebrowText(std::optional<WordLevel> level)
{
    const QString base = QStringLiteral("TODAY'S WORD");
    if (!level)
        return base;
    switch (*level) {
    case WordLevel::beginner:
        return base + QStringLiteral(" \u00B7 BEGINNER");
    case WordLevel::level101:
        return base + QStringLiteral(" \u00B7 101");
    case WordLevel::level102:
        return base + QStringLiteral(" \u00B7 102");
    case WordLevel::level103:
        return base + QStringLiteral(" \u00B7 103");
    case WordLevel::advanced:
        break;
    }
    return base;
}

bool WordOfDayTile::simplePrompt(std::optional<WordLevel> level)
{
    return level && *level != WordLevel::advanced;
}

PaintedText WordOfDayTile::fittedWord(const QString& word, const QFont& font, qreal width)
{
    PaintedText text(word, font, PaletteToken::textPrimary);
    text.frame = QRectF(0, 0, std::max(width, qreal(0)), std::ceil(lineHeight(font)));
    text.fitWidth(font, 0.3);
    return text;
}

WordOfDayTile::FittedText WordOfDayTile::fittedTranslation(const QString& translation,
                                                           const QFont& font, qreal width)
{
    width = std::max(width, qreal(0));
    FittedText fitted{PaintedText(translation, font, QColor(Qt::white)),
                      std::ceil(lineHeight(font))};
    PaintedText& text = fitted.text;
    text.frame = QRectF(0, 0, width, fitted.height);
    text.fitWidth(font, 0.6);
    const auto fits = [width](const QFont& f, const QString& line) {
        return std::ceil(textWidth(f, line)) <= std::ceil(width);
    };
    if (fits(text.font, translation))
        return fitted;

    // Two lines, as large as they go whole; a single long word just gets smaller.
    QString flat = translation.simplified();
    flat.remove(QLatin1Char(' '));
    QFont smaller = font;
    const qreal smallest = font.pointSizeF() * 0.4;
    while (smaller.pointSizeF() - 0.25 >= smallest) {
        const QStringList lines = wrapLines(translation, smaller, width, 2, QTextOption::WordWrap);
        QString shown = lines.join(QString());
        shown.remove(QLatin1Char(' '));
        if (shown == flat && std::all_of(lines.begin(), lines.end(),
                                         [&](const QString& line) { return fits(smaller, line); }))
            break;
        smaller.setPointSizeF(smaller.pointSizeF() - 0.25);
    }
    text.font = smaller;
    text.maxLines = 2;
    text.fromTop = true;
    fitted.height = std::max(fitted.height, wrappedHeight(text, width));
    text.frame.setHeight(fitted.height);
    return fitted;
}

QFont WordOfDayTile::eyebrowFont()
{
    return withKern(Typography::heading(9, QFont::DemiBold), 1.2);
}

QFont WordOfDayTile::translationCaptionFont()
{
    return withKern(fixedFont(8.5, QFont::DemiBold), 1.2);
}

QFont WordOfDayTile::italicFont(qreal size)
{
    QFont font = Typography::body(size);
    font.setItalic(true);
    return font;
}

WordOfDayTile::WordOfDayTile(const WordOfDaySnapshot& snapshot, const WordOfDayConfig& config,
                             std::function<void(WordLanguage)> onLanguageChange,
                             std::function<void()> onNextWord, QWidget* parent)
    : TileView(WidgetKind::wordOfDay, QStringLiteral("Word of the Day"),
               QStringLiteral("book.closed.fill"),
               QStringLiteral("No. %1 of %2").arg(snapshot.dayNumber).arg(snapshot.totalWords),
               PaletteToken::wordOfDay, TileMetrics::height(WidgetKind::wordOfDay), parent),
      m_snapshot(snapshot), m_config(config),
      m_showsSynonyms(config.showsSynonyms && !snapshot.synonyms.empty()),
      m_onLanguageChange(std::move(onLanguageChange)), m_onNextWord(std::move(onNextWord)),
      m_wordFont(Typography::display(44, QFont::DemiBold)),
      m_translationFont(Typography::display(24, QFont::DemiBold))
{
    const WordLanguage language = snapshot.language;
    const QString english = S::englishName(language);
    const QColor tint = Palette::wordOfDay();

    // Created back to front: each view lies above those made before it.
    m_backdrop = new WordOfDayBackdrop(language, snapshot.word.left(1), this);
    m_backdrop->lower(); // beneath the card's own controls too

    m_eyebrowLabel =
        label(eyebrowText(snapshot.level), eyebrowFont(), PaletteToken::textTertiary, this);
    m_wordLabel = label(snapshot.word, m_wordFont, PaletteToken::textPrimary, this);
    m_wordAudio = new WordAudioButton(tint, QStringLiteral("Pronounce ") + snapshot.word, this);
    m_phoneticLabel = label(snapshot.phonetic, Typography::digits(10.5, QFont::Medium),
                            PaletteToken::textSecondary, this);
    m_partOfSpeech = new WordTagView(snapshot.partOfSpeech.toUpper(), tint, this);
    m_definitionLabel =
        wrapping(snapshot.definition, Typography::body(12.5), PaletteToken::textPrimary, this);
    m_exampleLabel =
        wrapping(QStringLiteral("\u201C") + snapshot.example + QStringLiteral("\u201D"),
                 italicFont(11.5), PaletteToken::textSecondary, this);
    QStringList synonyms;
    for (const QString& synonym : snapshot.synonyms)
        synonyms << synonym;
    m_synonymsLabel = label(synonyms.join(synonymSeparator), Typography::body(10.5, QFont::Medium),
                            PaletteToken::textSecondary, this);
    m_synonymsLabel->setLead(PaintedText(QStringLiteral("SYNONYMS   "),
                                         withKern(Typography::heading(8.5, QFont::DemiBold), 1.0),
                                         PaletteToken::textTertiary));
    m_anotherButton = new WordTextButton(QString::fromUtf8(anotherTitle), tint, this);
    m_practice = new WordPracticeCard(
        snapshot.word,
        config.quizMode ? std::nullopt : std::optional<QString>(snapshot.translation), language,
        simplePrompt(snapshot.level), this);

    m_card = new WordTranslationCard(language, this);
    const QString caption =
        S::nativeName(language).toUpper() + QStringLiteral(" \u00B7 TRANSLATION");
    m_translationCaption = label(caption, translationCaptionFont(), alpha(Qt::white, 0.72), this);
    m_translationLabel = label(snapshot.translation, m_translationFont, QColor(Qt::white), this);
    m_translationAudio = new WordAudioButton(alpha(Qt::white, 0.92),
                                             QStringLiteral("Pronounce ") + snapshot.translation +
                                                 QStringLiteral(" in ") + english,
                                             this);
    m_cover = new WordRevealCover(language, this);

    if (!config.showsExample)
        m_exampleLabel->hide();
    if (!m_showsSynonyms)
        m_synonymsLabel->hide();

    QPointer<WordOfDayTile> self(this);
    for (const WordLanguage choice :
         {WordLanguage::german, WordLanguage::french, WordLanguage::spanish}) {
        auto* pill = new WordLanguagePill(choice, this);
        pill->selected = choice == language;
        pill->update();
        pill->onClick = [self, choice] {
            // The new selection arrives with the next tile.
            if (self && choice != self->m_snapshot.language && self->m_onLanguageChange)
                self->m_onLanguageChange(choice);
        };
        m_pills.push_back(pill);
    }

    m_wordAudio->onClick = [self] {
        if (self)
            self->speak(self->m_wordAudio, self->m_snapshot.word, QStringLiteral("en-US"));
    };
    m_translationAudio->onClick = [self] {
        if (self)
            self->speak(self->m_translationAudio, self->m_snapshot.translation,
                        S::speechCode(self->m_snapshot.language));
    };
    m_anotherButton->onClick = [self] {
        if (self && self->m_onNextWord)
            self->m_onNextWord();
    };
    // Once revealed, the translation stays in view for the life of this tile.
    m_cover->onReveal = [self] {
        if (!self)
            return;
        self->m_cover->hide();
        self->speak(self->m_translationAudio, self->m_snapshot.translation,
                    S::speechCode(self->m_snapshot.language));
    };
    if (!config.quizMode)
        m_cover->hide();

    // The engine is started by the first press, off the main thread: the buttons follow its
    // answer.
    updateSpeakerButtons();
    Speaker::shared().onAvailabilityChange(this, [self] {
        if (self)
            self->speechChanged();
    });

    setToolTip(snapshot.word + QStringLiteral(" \u2014 ") + snapshot.partOfSpeech +
               QStringLiteral(". ") + snapshot.definition);
    setAccessibleName(QStringLiteral("Word of the day: ") + snapshot.word + QStringLiteral(". ") +
                      snapshot.definition + QLatin1Char(' ') +
                      (config.quizMode ? QStringLiteral("Translation hidden until revealed.")
                                       : QStringLiteral("In ") + english + QStringLiteral(": ") +
                                             snapshot.translation));
    // The count makes room for the title.
    setTrailingGivesWay(true);
}

WordOfDayTile::~WordOfDayTile()
{
    // What this tile started saying ends with it.
    Speaker::shared().stop(this);
}

bool WordOfDayTile::showSnapshot(const WordOfDaySnapshot& snapshot)
{
    // All a word shows; not the moments it was chosen and read at.
    const auto shown = [](const WordOfDaySnapshot& s) {
        return std::tie(s.word, s.phonetic, s.partOfSpeech, s.definition, s.example, s.synonyms,
                        s.translation, s.language, s.dayNumber, s.totalWords, s.level);
    };
    if (shown(snapshot) != shown(m_snapshot))
        return false;
    m_snapshot = snapshot;
    return true;
}

namespace {

const QString& speechUnavailableText()
{
    static const QString text =
        QStringLiteral("Speech isn\u2019t available: install speech-dispatcher and espeak-ng.");
    return text;
}

} // namespace

void WordOfDayTile::updateSpeakerButtons()
{
    // A missing voice for a language is no reason to turn a button off: the engine's default
    // voice speaks instead.
    const bool available = Speaker::shared().canSpeak();
    const std::pair<WordAudioButton*, QString> speakers[] = {
        {m_wordAudio, m_snapshot.word}, {m_translationAudio, m_snapshot.translation}};
    for (const auto& [button, text] : speakers) {
        button->setEnabled(available);
        button->setToolTip(available ? QStringLiteral("Say \u201C") + text +
                                           QStringLiteral("\u201D aloud")
                                     : speechUnavailableText());
        button->update();
    }
}

void WordOfDayTile::speechChanged()
{
    updateSpeakerButtons();
    Speaker& speaker = Speaker::shared();
    if (speaker.isStarting() || !m_speechAskedBy)
        return;
    // A press that started the engine, which then did not start, says so where it was made.
    WordAudioButton* button = std::exchange(m_speechAskedBy, nullptr);
    if (!speaker.canSpeak() && button->isVisible())
        QToolTip::showText(button->mapToGlobal(button->rect().center()), speechUnavailableText(),
                           button);
}

void WordOfDayTile::speak(WordAudioButton* button, const QString& text, const QString& languageCode)
{
    Speaker& speaker = Speaker::shared();
    speaker.speak(this, text, languageCode);
    if (speaker.isStarting())
        m_speechAskedBy = button;
}

void WordOfDayTile::layoutContent(QRect rect)
{
    const QRectF r(rect);
    const qreal W = r.width();
    // The backdrop takes the whole card, so that its glow and letter fade out into the header
    // instead of stopping at a straight edge.
    m_backdrop->setGeometry(this->rect());
    m_backdrop->area = r;
    m_backdrop->cornerRadius = TileView::cornerRadius;
    m_backdrop->update();

    const qreal n = qreal(m_pills.size());
    const qreal total = pillWidth * n + pillGap * std::max(n - 1, qreal(0));
    qreal x = r.right() - total;
    for (WordLanguagePill* pill : m_pills) {
        pill->setGeometry(QRectF(x, r.top(), pillWidth, 22).toRect());
        x += pillWidth + pillGap;
    }
    // Beside the pills the eyebrow is drawn whole, in smaller type if need be, or not at all.
    const qreal eyebrowWidth = std::max(W - total - 14, qreal(0));
    m_eyebrowLabel->setVisible(
        fitLine(m_eyebrowLabel, eyebrowText(m_snapshot.level), eyebrowFont(), eyebrowWidth));
    m_eyebrowLabel->setGeometry(QRectF(r.left(), r.top() + 3, eyebrowWidth,
                                       std::ceil(m_eyebrowLabel->text().naturalHeight()))
                                    .toRect());

    // The word is the one thing the tile is about: a long one is drawn smaller, never cut.
    qreal y = r.top() + 22;
    const qreal hw = std::ceil(lineHeight(m_wordFont));
    PaintedText word = fittedWord(m_snapshot.word, m_wordFont, W - 36);
    word.frame.moveTo(r.left(), y);
    m_wordLabel->setText(word);
    m_wordLabel->setGeometry(word.frame.toRect());
    m_wordAudio->setGeometry(QRectF(r.right() - 26, y + 8, 26, 26).toRect());
    y += hw + 1;

    const QString tag = m_partOfSpeech->text();
    const qreal tagWidth = WordTagView::widthFor(tag);
    const qreal phoneticWidth =
        std::min(m_phoneticLabel->text().naturalWidth(), std::max(W - tagWidth - 10, qreal(0)));
    const QRectF phonetic(r.left(), y + 2, phoneticWidth, 16);
    m_phoneticLabel->setGeometry(phonetic.toRect());
    m_partOfSpeech->setGeometry(QRectF(phonetic.right() + 10, y, tagWidth, 18).toRect());
    y += 22;

    // The translation is the card's reason to be: drawn smaller, then on two lines, rather
    // than cut; the card grows with it.
    const qreal tw = std::max(W - 90, qreal(0));
    const FittedText translation = fittedTranslation(m_snapshot.translation, m_translationFont, tw);
    m_translationLabel->setText(translation.text);
    const qreal ht = translation.height;
    const qreal ch = std::max(ht + 40, qreal(84));
    const QRectF card(r.left(), r.bottom() - ch, W, ch);
    const qreal T = card.top();
    m_card->setGeometry(card.toRect());

    // The definition and the example are drawn whole: they take the lines they need from the
    // room above the button row and the card (the practice prompt gives way first), in smaller
    // type down to a floor where that is too little; only at the floor are they held to a few
    // lines and cut.
    const qreal row = m_showsSynonyms ? 18 : 16;
    const qreal textsBottom = T - 10 - row;
    const auto setFont = [](WordLabel* label, const QFont& font, int maxLines) {
        PaintedText text = label->text();
        text.font = font;
        text.maxLines = maxLines;
        label->setText(text);
    };
    qreal hd = 0, he = 0;
    bool whole = false;
    for (const qreal smaller : {0.0, 0.5, 1.0, 1.5}) {
        setFont(m_definitionLabel, Typography::body(12.5 - smaller), wholeTextLines);
        setFont(m_exampleLabel, italicFont(11.5 - smaller), wholeTextLines);
        hd = std::ceil(m_definitionLabel->heightFor(std::max(W, qreal(20))));
        he = m_config.showsExample ? std::ceil(m_exampleLabel->heightFor(std::max(W, qreal(20))))
                                   : 0;
        whole = y + hd + 5 + (m_config.showsExample ? he + 4 : 0) <= textsBottom;
        if (whole)
            break;
    }
    if (!whole) {
        setFont(m_definitionLabel, m_definitionLabel->text().font, 3);
        setFont(m_exampleLabel, m_exampleLabel->text().font, 3);
        hd = cappedHeight(m_definitionLabel, W, 46);
        he = cappedHeight(m_exampleLabel, W, 44);
    }
    m_definitionLabel->setGeometry(QRectF(r.left(), y, W, hd).toRect());
    y += hd + 5;
    if (m_config.showsExample) {
        m_exampleLabel->setGeometry(QRectF(r.left(), y, W, he).toRect());
        y += he + 4;
    }

    const qreal bw = WordTextButton::widthFor(m_anotherButton->title());
    if (m_showsSynonyms) {
        // As many whole synonyms as the row holds beside the button, none cut short; the row
        // is left out when not even the first fits.
        const qreal synonymsWidth = std::max(W - bw - 14, qreal(0));
        const PaintedText& lead = *m_synonymsLabel->lead();
        const qreal room = synonymsWidth - std::ceil(textWidth(lead.font, lead.text));
        PaintedText text = m_synonymsLabel->text();
        QStringList shown;
        for (const QString& synonym : m_snapshot.synonyms) {
            QStringList more = shown;
            more << synonym;
            if (std::ceil(textWidth(text.font, more.join(synonymSeparator))) > std::floor(room))
                break;
            shown = more;
        }
        text.text = shown.join(synonymSeparator);
        m_synonymsLabel->setText(text);
        m_synonymsLabel->setVisible(!shown.isEmpty());
        m_synonymsLabel->setGeometry(QRectF(r.left(), y, synonymsWidth, 16).toRect());
    }
    m_anotherButton->setGeometry(QRectF(r.right() - bw, y, bw, 16).toRect());

    const qreal p = y + row + 10;
    const qreal ph = m_practice->heightFor(W);
    m_practice->setGeometry(QRectF(r.left(), p, W, ph).toRect());
    m_practice->setVisible(p + ph <= T - 6);

    // The caption keeps the language's name whole: smaller first, then without its second
    // word.
    const qreal captionWidth = std::max(W - 60, qreal(0));
    const QString native = S::nativeName(m_snapshot.language).toUpper();
    if (!fitLine(m_translationCaption, native + QStringLiteral(" \u00B7 TRANSLATION"),
                 translationCaptionFont(), captionWidth))
        fitLine(m_translationCaption, native, translationCaptionFont(), captionWidth);
    m_translationCaption->setGeometry(QRectF(r.left() + 16, T + 13, captionWidth, 11).toRect());
    m_translationLabel->setGeometry(QRectF(r.left() + 16, T + 27, tw, ht).toRect());
    m_translationAudio->setGeometry(QRectF(r.right() - 42, T + (ch - 26) / 2, 26, 26).toRect());
    m_cover->setGeometry(card.toRect());
}
