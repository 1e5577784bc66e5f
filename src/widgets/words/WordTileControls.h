#pragma once

#include "look/HoverButton.h"
#include "model/WordOfDayTypes.h"
#include "tiles/PaintedText.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class SymbolView;

// The names, flag, code, speech locale and the two fixed colours of each translation
// language. The colours follow neither the appearance nor the colour theme.
namespace WordLanguageStyle {
QString englishName(WordLanguage language); // "German"
QString nativeName(WordLanguage language);  // "Deutsch"
QString flag(WordLanguage language);        // the regional-indicator pair
QString code(WordLanguage language);        // "DE"
QString speechCode(WordLanguage language);  // "de-DE"
QColor accent(WordLanguage language);
QColor deep(WordLanguage language);
} // namespace WordLanguageStyle

namespace WordPaint {
// A font of exactly `size` points, whatever the widget text offset.
QFont fixedFont(qreal size, QFont::Weight weight);
QFont withKern(QFont font, qreal kern);
QColor alpha(QColor color, qreal a);
// The bold rounded face (the plain bold face where the rounded one is missing).
QFont roundedBold(qreal size);
// The height a text's lines take at a width (20 at least), broken between words up to its
// line limit: the first line's height and a line spacing for each further line, in whole
// points.
qreal wrappedHeight(const PaintedText& text, qreal width);
} // namespace WordPaint

// A text in a view of its own, so that it lies above the drawn surfaces created before it.
// Clicks pass through to the tile.
class WordLabel final : public QWidget {
    Q_OBJECT
public:
    explicit WordLabel(PaintedText text, QWidget* parent = nullptr);

    const PaintedText& text() const { return m_text; }
    void setText(PaintedText text);
    // The height of the lines the text takes at a width, up to its line limit: the first
    // line's height plus a line spacing for every further line, in whole points.
    qreal heightFor(qreal width) const;
    // The lines as the view shows them now.
    QStringList shownLines() const;
    // A short text in a style of its own in front of the text, on its baseline.
    void setLead(std::optional<PaintedText> lead);
    const std::optional<PaintedText>& lead() const { return m_lead; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintedText shown() const;
    qreal leadWidth() const;

    PaintedText m_text;
    std::optional<PaintedText> m_lead;
};

// A capsule with a flag and a two-letter code that picks the translation language; the
// current language is filled with its deep colour.
class WordLanguagePill final : public HoverButton {
    Q_OBJECT
public:
    explicit WordLanguagePill(WordLanguage language, QWidget* parent = nullptr);

    WordLanguage language() const { return m_language; }
    bool selected = false; // repaint after a change
    QString text() const;
    // The fill and the outline as drawn now.
    QColor fillColor() const;
    QColor strokeColor() const;
    QColor textColor() const;
    QSize sizeHint() const override { return {62, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WordLanguage m_language;
};

// A small round speaker button.
class WordAudioButton final : public HoverButton {
    Q_OBJECT
public:
    WordAudioButton(const QColor& tint, const QString& accessibleLabel, QWidget* parent = nullptr);

    QColor tint;
    SymbolView* icon() const { return m_icon; }
    QColor fillColor() const;
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SymbolView* m_icon;
};

// A tinted text link.
class WordTextButton final : public HoverButton {
    Q_OBJECT
public:
    WordTextButton(const QString& title, const QColor& tint, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QColor tint;
    // The title's font (fixed 9 semibold, kerned) and its colour as drawn now.
    static QFont font();
    QColor textColor() const;
    // The width the title takes with its margin.
    static qreal widthFor(const QString& title);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

// A capsule label (the part of speech).
class WordTagView final : public QWidget {
    Q_OBJECT
public:
    WordTagView(const QString& text, const QColor& tint, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    static QFont font();
    static qreal widthFor(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_tint;
};

// The coloured card behind the translation; the tile lays its texts over it.
class WordTranslationCard final : public QWidget {
    Q_OBJECT
public:
    explicit WordTranslationCard(WordLanguage language, QWidget* parent = nullptr);
    WordLanguage language;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// The quiz cover over the translation card, until it is clicked.
class WordRevealCover final : public HoverButton {
    Q_OBJECT
public:
    explicit WordRevealCover(WordLanguage language, QWidget* parent = nullptr);

    // Run by a click or the accessible press. The cover changes nothing itself.
    std::function<void()> onReveal;

    const PaintedText& titleText() const { return m_title; }
    const PaintedText& subtitleText() const { return m_subtitle; }
    QRectF eyeFrame() const { return m_eye; }

    struct Frames {
        QRectF eye, title, subtitle;
    };
    // Where the symbol and the two lines go in a cover of a size.
    Frames framesFor(QSizeF size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WordLanguage m_language;
    PaintedText m_title;
    PaintedText m_subtitle;
    QRectF m_eye;
};

// The faint background of the tile: a glow of the accent colour and a giant initial letter.
class WordOfDayBackdrop final : public QWidget {
    Q_OBJECT
public:
    WordOfDayBackdrop(WordLanguage language, const QString& letter, QWidget* parent = nullptr);
    WordLanguage language;
    QString letter;
    // The rectangle the drawing is measured on, in the backdrop's coordinates; its bounds when
    // empty. The glow and the letter reach past its top and right edges, as far as the
    // backdrop goes, and never past the rounded corners of `cornerRadius`.
    QRectF area;
    qreal cornerRadius = 0;
    // The letter's size at a width: 0.44 of it, 190 at most.
    static qreal letterSize(qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// The "TRY IT" box: a sentence prompt and what to say aloud.
class WordPracticeCard final : public QWidget {
    Q_OBJECT
public:
    WordPracticeCard(const QString& word, const std::optional<QString>& translation,
                     WordLanguage language, bool simplePrompt, QWidget* parent = nullptr);

    const PaintedText& caption() const { return m_caption; }
    const PaintedText& prompt() const { return m_prompt; }
    const PaintedText& sayLine() const { return m_sayLine; }
    // The height the card needs at a width.
    qreal heightFor(qreal width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal promptHeight(qreal width) const;

    QColor m_accent;
    PaintedText m_caption;
    PaintedText m_prompt;
    PaintedText m_sayLine;
};
