/*
 * Draws the small controls of the word tile with QPainter: labels, language pills, buttons, a tag,
 * the translation card, its cover, the backdrop and the practice card. A table indexed by language
 * supplies the names, codes and colours, which the widgets turn into translucent fills and
 * borders. Sizes come from the same fonts and line measures that painting uses, so a layout can
 * ask for a width or height first and the text then fits it. The cover and the practice card
 * compute their frames in resizeEvent and only read them in paintEvent, so geometry must be set
 * before they are drawn.
 */
#include "WordTileControls.h"

#include "look/Fonts.h"
#include "look/Gradients.h"
#include "look/Palette.h"
#include "look/SymbolView.h"
#include "look/Symbols.h"
#include "look/Typography.h"
#include "tiles/TileRichText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace WordPaint;

// ---------------------------------------------------------------- language texts and colours

namespace WordLanguageStyle {

namespace {

// One row per language. The texts are bytes that the accessors below read as UTF-8, and the
// colours are red, green and blue as fractions from 0 to 1, the range QColor::fromRgbF expects.
struct Style {
    const char* english;
    const char* native;
    const char* flag;
    const char* code;
    const char* speech;
    float accent[3];
    float deep[3];
};

// In the order of WordLanguage.
constexpr Style styles[] = {
    {"German",
     "Deutsch",
     "\U0001F1E9\U0001F1EA",
     "DE",
     "de-DE",
     {0.94f, 0.68f, 0.24f},
     {0.48f, 0.29f, 0.05f}},
    {"French",
     "Fran\u00e7ais",
     "\U0001F1EB\U0001F1F7",
     "FR",
     "fr-FR",
     {0.32f, 0.58f, 0.97f},
     {0.09f, 0.22f, 0.52f}},
    {"Spanish",
     "Espa\u00f1ol",
     "\U0001F1EA\U0001F1F8",
     "ES",
     "es-ES",
     {0.96f, 0.46f, 0.34f},
     {0.46f, 0.12f, 0.10f}},
};

// The enum value is the row number and is not range checked, so the enumerators must count up from
// 0 in table order. A language added to the enum needs its row at the same position, or this reads
// the wrong row or past the end.
const Style& style(WordLanguage language)
{
    return styles[std::size_t(language)];
}

// The reference to an array of exactly three floats makes a colour with a missing component fail
// to compile.
QColor color(const float (&rgb)[3])
{
    return QColor::fromRgbF(rgb[0], rgb[1], rgb[2]);
}

} // namespace

QString englishName(WordLanguage language)
{
    return QString::fromUtf8(style(language).english);
}

QString nativeName(WordLanguage language)
{
    return QString::fromUtf8(style(language).native);
}

QString flag(WordLanguage language)
{
    return QString::fromUtf8(style(language).flag);
}

QString code(WordLanguage language)
{
    return QString::fromUtf8(style(language).code);
}

QString speechCode(WordLanguage language)
{
    return QString::fromUtf8(style(language).speech);
}

QColor accent(WordLanguage language)
{
    return color(style(language).accent);
}

QColor deep(WordLanguage language)
{
    return color(style(language).deep);
}

} // namespace WordLanguageStyle

namespace S = WordLanguageStyle;

// ---------------------------------------------------------------- painting helpers

namespace WordPaint {

QFont fixedFont(qreal size, QFont::Weight weight)
{
    return Fonts::font(FontDesign::plain, size, weight);
}

// Takes the font by value, so the caller's own font keeps its spacing. The kern is in pixels added
// between letters, not a percentage. Measure with the returned font, since the spacing widens the
// text.
QFont withKern(QFont font, qreal kern)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return font;
}

// Replaces the opacity of the colour rather than multiplying it, with values outside 0 to 1 pulled
// to the nearer end: 1.2 gives an opaque colour.
QColor alpha(QColor color, qreal a)
{
    return withAlpha(std::move(color), std::clamp(a, 0.0, 1.0));
}

QFont roundedBold(qreal size)
{
    // Fonts falls back on the plain family when the rounded one is missing.
    return Fonts::font(FontDesign::rounded, size, QFont::Bold);
}

// The first line counts with its line height and each further one with the line spacing. With a
// first line of 13, a spacing of 14.5 and three lines this gives 13 + 2 * 14.5 = 42. An empty text
// still takes one line, so a layout does not collapse around it. WordLabel::shown() reverses this
// sum, so change both together.
qreal wrappedHeight(const PaintedText& text, qreal width)
{
    const qreal first = lineHeight(text.font);
    if (text.text.isEmpty() || text.maxLines <= 1)
        return first;
    // The floor of 20 keeps the wrapping away from zero or negative widths, which a layout can
    // pass while the tile is very narrow.
    const QStringList lines = wrapLines(text.text, text.font, std::max(width, qreal(20)),
                                        text.maxLines, QTextOption::WordWrap);
    const qreal count = qreal(std::max<qsizetype>(lines.size(), 1));
    return std::ceil(first + (count - 1) * QFontMetricsF(text.font).lineSpacing());
}

} // namespace WordPaint

namespace {

// The inset of half a pixel puts the centre of a one pixel border on the middle of the edge
// pixels. Without it half of the stroke would fall outside the widget and be cut off.
QPainterPath rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return path;
}

// The radius comes from the height after the inset, so the ends are exact half circles: a
// rectangle 18 high leaves 17 and a radius of 8.5.
QPainterPath capsule(const QRectF& rect)
{
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return path;
}

// Draws a text of one line centred in the rectangle.
void drawCentred(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
                 const QString& text)
{
    // Drawing at a point places the baseline there, not the top of the text, hence the ascent
    // added to the centred top. Nothing is cut or wrapped: a text wider than the rectangle sticks
    // out equally on both sides.
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(
        QPointF(rect.left() + (rect.width() - width) / 2,
                rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent()),
        text);
}

// A text that never wraps, cut at the tail.
PaintedText line(const QString& text, const QFont& font, TintColor color,
                 Qt::Alignment alignment = Qt::AlignLeft)
{
    return PaintedText(text, font, color, alignment);
}

} // namespace

// ---------------------------------------------------------------- label

WordLabel::WordLabel(PaintedText text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
{
    // Clicks and hover pass through the label to the widget that holds it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Only a repaint is scheduled. The geometry stays as it is, so an owner whose new text needs
// another height has to ask heightFor() and lay out again.
void WordLabel::setText(PaintedText text)
{
    m_text = std::move(text);
    update();
}

qreal WordLabel::heightFor(qreal width) const
{
    return wrappedHeight(m_text, width);
}

// Builds the text as it fits the current size, on a copy, so m_text keeps its own line limit and a
// label that grows again shows more lines.
PaintedText WordLabel::shown() const
{
    PaintedText shown = m_text;
    shown.frame = QRectF(rect());
    // A wrapped text shows the lines its frame holds, the last one cut with an ellipsis.
    const qreal first = lineHeight(shown.font);
    const qreal step = QFontMetricsF(shown.font).lineSpacing();
    // The inverse of wrappedHeight(): at a height of 42, with a first line of 13 and a step of
    // 14.5, (42 - 13) / 14.5 = 2, so three lines fit. The 0.01 keeps a quotient such as 1.9999
    // from floating point division from losing the last line.
    const int fit = height() < first ? 1 : 1 + int(std::floor((height() - first) / step + 0.01));
    shown.maxLines = std::max(1, std::min(shown.maxLines, fit));
    if (m_lead)
        shown.frame.setLeft(std::min(leadWidth(), shown.frame.right()));
    return shown;
}

// Rounded up to a whole pixel. shown() starts the main text at this distance, limited to the right
// edge so that its frame never gets a negative width.
qreal WordLabel::leadWidth() const
{
    return m_lead ? std::ceil(textWidth(m_lead->font, m_lead->text)) : 0;
}

void WordLabel::setLead(std::optional<PaintedText> lead)
{
    m_lead = std::move(lead);
    update();
}

// Goes through shown(), as painting does, so the answer follows the label's present size and lead.
QStringList WordLabel::shownLines() const
{
    return shown().shownLines();
}

void WordLabel::paintEvent(QPaintEvent*)
{
    const PaintedText text = shown();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_lead && width() > 0) {
        // The lead sits on the baseline of the text that follows it.
        const QFontMetricsF metrics(text.font);
        // Uses the metrics of the main text, not those of the lead, so that leads in another font
        // still share its baseline.
        const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        painter.save();
        // A lead wider than the label is cut at the label's edge. The surrounding save and restore
        // keep this clip from applying to the main text, which is painted afterwards.
        painter.setClipRect(QRectF(0, 0, std::min(leadWidth(), qreal(width())), height()));
        painter.setFont(m_lead->font);
        painter.setPen(m_lead->color.resolve());
        painter.drawText(QPointF(0, baseline), m_lead->text);
        painter.restore();
    }
    text.paint(painter);
}

// ---------------------------------------------------------------- language pill

WordLanguagePill::WordLanguagePill(WordLanguage language, QWidget* parent)
    : HoverButton(parent), m_language(language)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Translate to ") + S::englishName(language));
}

QString WordLanguagePill::text() const
{
    return S::flag(m_language) + QLatin1Char(' ') + S::code(m_language);
}

// Selection is tested before hovering, so a selected pill looks the same with the pointer over it.
QColor WordLanguagePill::fillColor() const
{
    if (selected)
        return S::deep(m_language);
    return isHovering() ? Palette::controlFillHover() : Palette::controlFill();
}

QColor WordLanguagePill::strokeColor() const
{
    return selected ? alpha(S::accent(m_language), 0.55) : Palette::controlStroke();
}

QColor WordLanguagePill::textColor() const
{
    return selected ? QColor(Qt::white) : Palette::textSecondary();
}

void WordLanguagePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath outline = capsule(QRectF(rect()));
    painter.fillPath(outline, fillColor());
    painter.setPen(QPen(strokeColor(), 1));
    painter.drawPath(outline);
    drawCentred(painter, QRectF(rect()), Fonts::withFlags(fixedFont(9.5, QFont::DemiBold)),
                textColor(), text());
}

// ---------------------------------------------------------------- audio button

WordAudioButton::WordAudioButton(const QColor& tint, const QString& accessibleLabel,
                                 QWidget* parent)
    : HoverButton(parent), tint(tint)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleLabel);
    m_icon = makeSymbol(QStringLiteral("speaker.wave.2.fill"), 10, QFont::DemiBold, tint, this);
    // The icon is a child lying on top of the button and would otherwise receive the presses meant
    // for it.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor WordAudioButton::fillColor() const
{
    return alpha(tint, isHovering() ? 0.26 : 0.14);
}

void WordAudioButton::resizeEvent(QResizeEvent* event)
{
    HoverButton::resizeEvent(event);
    // Centres a box of 12 by 12: a button 24 wide puts its left edge at 6. The division is by 2.0
    // because an integer division would drop the half pixel of odd sizes before toRect() rounds.
    m_icon->setGeometry(QRectF((width() - 12) / 2.0, (height() - 12) / 2.0, 12, 12).toRect());
}

void WordAudioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without speech the button stays visible but reads as off.
    if (!isEnabled())
        painter.setOpacity(0.45);
    // The ellipse fills the whole widget, so the button is a circle only when its layout gives it
    // equal width and height.
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(circle, fillColor());
    painter.setPen(QPen(alpha(tint, 0.38), 1));
    painter.drawPath(circle);
}

// ---------------------------------------------------------------- text button

WordTextButton::WordTextButton(const QString& title, const QColor& tint, QWidget* parent)
    : HoverButton(parent), tint(tint), m_title(title)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

// Shared by widthFor() and paintEvent(), so the letter spacing is in the measured width as well as
// in the drawn title.
QFont WordTextButton::font()
{
    return withKern(fixedFont(9, QFont::DemiBold), 0.7);
}

QColor WordTextButton::textColor() const
{
    return isHovering() ? tint : alpha(tint, 0.82);
}

// Takes the title as an argument, so a layout can reserve the room without asking a button. The
// title is drawn from x = 0, which leaves the 4 spare pixels at its right.
qreal WordTextButton::widthFor(const QString& title)
{
    return std::ceil(textWidth(font(), title)) + 4;
}

QSize WordTextButton::sizeHint() const
{
    return QSize(int(widthFor(m_title)), 16);
}

void WordTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = font();
    const QFontMetricsF metrics(f);
    painter.setFont(f);
    painter.setPen(textColor());
    painter.drawText(QPointF(0, (height() - metrics.height()) / 2 + metrics.ascent()), m_title);
}

// ---------------------------------------------------------------- tag

WordTagView::WordTagView(const QString& text, const QColor& tint, QWidget* parent)
    : QWidget(parent), m_text(text), m_tint(tint)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QFont WordTagView::font()
{
    return withKern(fixedFont(8.5, QFont::DemiBold), 0.9);
}

qreal WordTagView::widthFor(const QString& text)
{
    return std::ceil(textWidth(font(), text)) + 16;
}

QSize WordTagView::sizeHint() const
{
    // The width is already rounded up, so the conversion to int loses nothing.
    return QSize(int(widthFor(m_text)), 18);
}

void WordTagView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath outline = capsule(QRectF(rect()));
    painter.fillPath(outline, alpha(m_tint, 0.13));
    painter.setPen(QPen(alpha(m_tint, 0.32), 1));
    painter.drawPath(outline);
    drawCentred(painter, QRectF(rect()), font(), m_tint, m_text);
}

// ---------------------------------------------------------------- translation card

WordTranslationCard::WordTranslationCard(WordLanguage language, QWidget* parent)
    : QWidget(parent), language(language)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WordTranslationCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void WordTranslationCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    const QPainterPath outline = rounded(QRectF(rect()), 14);
    // The layers go from bottom to top: the language gradient, a dark shade at its ends, the white
    // sheen and last the border, which would be tinted by the others if it were drawn earlier.
    fillLinearGradient(painter, outline, {S::deep(language), S::accent(language)}, 0);
    fillLinearGradient(painter, outline,
                       {alpha(Qt::black, 0.10), alpha(Qt::black, 0), alpha(Qt::black, 0.14)}, -70);
    QPainterPath sheen;
    // The ellipse reaches from 0.62 to 1.24 of the width and from -0.55 to 1.05 of the height, so
    // only its left part is seen. On a card 200 wide it starts at 124 and would end at 248.
    sheen.addEllipse(QRectF(0.62 * w, -0.55 * h, 0.62 * w, 1.6 * h));
    fillLinearGradient(painter, sheen, {alpha(Qt::white, 0.18), alpha(Qt::white, 0)}, 0);
    painter.setPen(QPen(alpha(Qt::white, 0.18), 1));
    painter.drawPath(outline);
}

// ---------------------------------------------------------------- reveal cover

WordRevealCover::WordRevealCover(WordLanguage language, QWidget* parent)
    : HoverButton(parent), m_language(language)
{
    setCursor(Qt::PointingHandCursor);
    m_title = line(QStringLiteral("TAP TO REVEAL"), withKern(fixedFont(10, QFont::DemiBold), 1.4),
                   alpha(Qt::white, 0.94), Qt::AlignHCenter);
    m_subtitle = line(QStringLiteral("Recall the ") + S::englishName(language) +
                          QStringLiteral(" word, then tap."),
                      Typography::body(10), alpha(Qt::white, 0.68), Qt::AlignHCenter);
    setAccessibleName(QStringLiteral("Reveal the ") + S::englishName(language) +
                      QStringLiteral(" translation"));
    // onReveal is looked up at the click, not captured here, so it may be set after construction,
    // and while it is empty a click does nothing.
    onClick = [this] {
        if (onReveal)
            onReveal();
    };
}

// Stacks the eye, the title and the subtitle as one block centred in the height. The 24 is the
// eye's 18 plus the gap of 6 below it. With a height of 90, a title of 12 and a subtitle of 13 the
// block is 52: the eye starts at 19, the title at 43 and the subtitle at 58, ending at 71 with 19
// left below.
WordRevealCover::Frames WordRevealCover::framesFor(QSizeF size) const
{
    const qreal w = size.width(), h = size.height();
    const qreal th = std::ceil(m_title.naturalHeight());
    const qreal sh = std::ceil(m_subtitle.naturalHeight());
    const qreal block = 24 + th + 3 + sh;
    // On a low cover the block stays 8 below the top and runs over the bottom instead of moving
    // the eye out of sight.
    const qreal top = std::max((h - block) / 2, qreal(8));
    Frames frames;
    frames.eye = QRectF((w - 18) / 2, top, 18, 18);
    // The lower bound of 0 here and for the subtitle keeps a narrow cover from producing frames of
    // negative width.
    frames.title = QRectF(60, frames.eye.bottom() + 6, std::max(w - 72, qreal(0)), th);
    frames.subtitle = QRectF(50, frames.title.bottom() + 3, std::max(w - 100, qreal(0)), sh);
    return frames;
}

// The frames depend only on the size and the two texts fixed in the constructor, so computing them
// here is enough and paintEvent() can use them as stored.
void WordRevealCover::resizeEvent(QResizeEvent* event)
{
    HoverButton::resizeEvent(event);
    const Frames frames = framesFor(QSizeF(size()));
    m_eye = frames.eye;
    m_title.frame = frames.title;
    m_subtitle.frame = frames.subtitle;
}

void WordRevealCover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal w = width(), h = height();
    const QPainterPath outline = rounded(QRectF(rect()), 14);
    // This base colour is opaque and hides whatever the cover lies on. The layers above it are
    // translucent and would not do so alone.
    painter.fillPath(outline, S::deep(m_language));
    fillLinearGradient(painter, outline, {alpha(Qt::black, 0.02), alpha(Qt::black, 0.16)}, -90);
    if (isHovering())
        painter.fillPath(outline, alpha(Qt::white, 0.07));

    const QFont mark = roundedBold(92);
    const QFontMetricsF metrics(mark);
    const QString question = QStringLiteral("?");
    const qreal qw = metrics.horizontalAdvance(question);
    painter.setFont(mark);
    painter.setPen(alpha(Qt::white, 0.10));
    // The mark ends 18 pixels from the right edge and sits 2 below the vertical centre. It is
    // drawn before the border, eye and texts, so they stay readable where they overlap it.
    painter.drawText(QPointF(w - qw - 18, (h - metrics.height()) / 2 + 2 + metrics.ascent()),
                     question);

    painter.setPen(QPen(alpha(Qt::white, 0.24), 1));
    painter.drawPath(outline);

    Symbols::paint(painter, m_eye, QStringLiteral("eye.fill"), 16, QFont::Medium,
                   alpha(Qt::white, 0.85));
    m_title.paint(painter);
    m_subtitle.paint(painter);
}

// ---------------------------------------------------------------- backdrop

WordOfDayBackdrop::WordOfDayBackdrop(WordLanguage language, const QString& letter, QWidget* parent)
    : QWidget(parent), language(language), letter(letter)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Grows with the width up to a limit: 300 gives 132, while 500 would give 220 and is held at 190.
qreal WordOfDayBackdrop::letterSize(qreal width)
{
    return std::min(0.44 * width, qreal(190));
}

void WordOfDayBackdrop::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void WordOfDayBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (cornerRadius > 0) {
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        // Set before the translation below, so the rounded corners are those of the whole widget
        // even when the area is only a part of it.
        painter.setClipPath(card);
    }
    // An empty area stands for the whole widget. After the translation the glow and the letter are
    // both placed relative to the top left corner of this box.
    const QRectF box = area.isEmpty() ? QRectF(rect()) : area;
    painter.translate(box.topLeft());
    const qreal w = box.width(), h = box.height();
    const QColor tint = S::accent(language);
    QPainterPath glow;
    // The ellipse starts above the box and ends to the right of it, at 1.25 of the width, so its
    // glow appears to come from the upper right.
    glow.addEllipse(QRectF(0.4 * w, -0.45 * h, 0.85 * w, 1.15 * h));
    fillLinearGradient(painter, glow, {alpha(tint, 0.14), alpha(tint, 0.03), alpha(tint, 0)}, -20);

    const QString shown = letter.toUpper();
    const qreal size = letterSize(w);
    // Leaves after the glow, which is wanted without a letter too. A box of zero width gives a
    // size of 0, which is no valid font size.
    if (shown.isEmpty() || !(size > 0))
        return;
    const QFont font = roundedBold(size);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(alpha(tint, 0.055));
    painter.drawText(QPointF(w - metrics.horizontalAdvance(shown) - 10,
                             -0.14 * metrics.height() + metrics.ascent()),
                     shown);
}

// ---------------------------------------------------------------- practice card

WordPracticeCard::WordPracticeCard(const QString& word, const std::optional<QString>& translation,
                                   WordLanguage language, bool simplePrompt, QWidget* parent)
    : QWidget(parent), m_accent(S::accent(language))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString quoted = QStringLiteral("\u201C") + word + QStringLiteral("\u201D");
    m_caption =
        line(QStringLiteral("TRY IT"), withKern(fixedFont(8.5, QFont::DemiBold), 1.2), m_accent);
    m_prompt = PaintedText::atTop(
        simplePrompt
            ? QStringLiteral("Make a simple sentence with ") + quoted + QStringLiteral(".")
            : QStringLiteral("Use ") + quoted + QStringLiteral(" in a sentence about your day."),
        Typography::body(10.5), PaletteToken::textPrimary);
    // Two lines go with the limit of 30 pixels in promptHeight(); a higher count needs a higher
    // limit there.
    m_prompt.maxLines = 2;
    // The plus signs bind before the conditional, so each branch is a complete sentence. Without a
    // translation the line names only the language, as in "Then say the German word aloud."
    m_sayLine = line(translation ? QStringLiteral("Then say \u201C") + *translation +
                                       QStringLiteral("\u201D aloud.")
                                 : QStringLiteral("Then say the ") + S::englishName(language) +
                                       QStringLiteral(" word aloud."),
                     Typography::body(10.5), PaletteToken::textSecondary);
}

// Used by both heightFor() and resizeEvent(), so the height asked for and the frame set agree. Two
// lines measuring 27 keep that height, while 33 would be held at 30.
qreal WordPracticeCard::promptHeight(qreal width) const
{
    return std::min(wrappedHeight(m_prompt, width), qreal(30));
}

// Must add up to what resizeEvent() stacks. There the prompt starts after 11 + caption + 3, so the
// 26 fits a caption 12 high, and another caption font means another number here. A prompt of 27
// and a last line of 13 give 27 + 26 + 2 + 13 + 11 = 79.
qreal WordPracticeCard::heightFor(qreal width) const
{
    // The 26 covers the top margin, the caption and the gap below it.
    return promptHeight(std::max(width - 28, qreal(20))) + 26 + 2 +
           std::ceil(m_sayLine.naturalHeight()) + 11;
}

void WordPracticeCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The 28 is the margin of 14 at both sides, as in heightFor(). The prompt is measured at no
    // less than 20 in both places, so they also agree on a very narrow card.
    const qreal iw = std::max(width() - 28, 0);
    m_caption.frame = QRectF(14, 11, iw, std::ceil(m_caption.naturalHeight()));
    // Each frame starts from the bottom of the one above, so the caption, the prompt and the last
    // line must be set in this order.
    m_prompt.frame =
        QRectF(14, m_caption.frame.bottom() + 3, iw, promptHeight(std::max(iw, qreal(20))));
    m_sayLine.frame =
        QRectF(14, m_prompt.frame.bottom() + 2, iw, std::ceil(m_sayLine.naturalHeight()));
}

void WordPracticeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath outline = rounded(QRectF(rect()), 10);
    painter.fillPath(outline, alpha(m_accent, 0.075));
    painter.setPen(QPen(alpha(m_accent, 0.16), 1));
    painter.drawPath(outline);
    m_caption.paint(painter);
    m_prompt.paint(painter);
    m_sayLine.paint(painter);
}
