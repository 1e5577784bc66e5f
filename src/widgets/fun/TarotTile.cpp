/*
 * Shows one day's tarot card with its reading: a card at the left, a text column beside it and, in
 * wide tiles, an affirmation pill at the foot. The tile's constructor fills the child views from
 * the snapshot, and layoutContent then changes only their fonts, places and visibility. The card
 * is either an image from the resources or a drawn face, whose labels are child widgets over a
 * painted background. faceFrames gives both the label places and the painted ring and mark, so the
 * two agree. Fitting leaves the reduced font on a view, so layout sets the starting font again
 * before it fits a text.
 */
#include "TarotTile.h"

#include "FunViews.h"

#include "look/Palette.h"
#include "look/SymbolView.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace FunPaint;
using T = PaletteToken;

namespace {

PaintedText single(const QString& text, const QFont& font, TintColor color,
                   Qt::Alignment alignment = Qt::AlignLeft)
{
    PaintedText t(text, font, color, alignment);
    t.fromTop = true;
    return t;
}

// The line limit is set far above what these texts reach, so the available height, tested by
// fitWrapped, decides how far they shrink.
PaintedText wrapped(const QString& text, qreal base, TintColor color)
{
    PaintedText t = PaintedText::atTop(text, Typography::body(base), color);
    t.maxLines = 1000;
    return t;
}

// Steps the view's font down, not below `smallest` points, until its wrapped lines fit the
// height at the width; whether they do.
bool fitWrapped(FunTextView* view, qreal width, qreal height, qreal smallest)
{
    // Works on a copy of the text and puts it back at each size. The view keeps the last size
    // tried, also on failure: from 11.5 with a floor of 9 it tries 11.5, 11 and so on to 9, then
    // returns false with 9 in place.
    PaintedText text = view->text();
    for (;;) {
        view->setText(text);
        if (view->fittingHeight(width) <= height)
            return true;
        if (text.font.pointSizeF() - 0.5 < smallest)
            return false;
        text.font.setPointSizeF(text.font.pointSizeF() - 0.5);
    }
}

QString joined(const std::vector<QString>& words, const QString& separator)
{
    QStringList list(words.begin(), words.end());
    return list.join(separator);
}

} // namespace

// ---------------------------------------------------------------- art

QString TarotArt::resourcePath(const TarotCard& card)
{
    // The id is padded to two digits, so card 7 reads ":/tarot/07.png" and card 21
    // ":/tarot/21.png". The resource names must keep this form, or the card falls back to its
    // drawn face.
    return QStringLiteral(":/tarot/%1.png").arg(card.id, 2, 10, QLatin1Char('0'));
}

// Empty both when the resource is absent and when it cannot be decoded, so a caller needs only one
// test before it draws the face itself.
std::optional<QImage> TarotArt::image(const TarotCard& card)
{
    const QString path = resourcePath(card);
    if (!QFile::exists(path))
        return std::nullopt;
    QImage image(path);
    if (image.isNull())
        return std::nullopt;
    return image;
}

// ---------------------------------------------------------------- card view

namespace {

QFont rankFont()
{
    return Typography::body(7.5, QFont::Bold);
}

// Shared by baseSuitFont and suitFont: the height of the suit line is reserved at this size, and
// the shrinking starts from it.
constexpr qreal suitBase = 6.5;

QFont baseSuitFont()
{
    return Typography::body(suitBase, QFont::DemiBold);
}

QFont markFont()
{
    return Typography::body(6.5, QFont::Bold);
}

// Whether the ellipse's outline runs through the box: some of the box lies inside the ellipse
// and some outside. Scaled to a unit circle the box stays a box.
bool outlineCrosses(const QRectF& ellipse, const QRectF& box)
{
    const qreal rx = ellipse.width() / 2, ry = ellipse.height() / 2;
    if (rx <= 0 || ry <= 0)
        return false;
    const QPointF c = ellipse.center();
    const qreal left = (box.left() - c.x()) / rx, right = (box.right() - c.x()) / rx;
    const qreal top = (box.top() - c.y()) / ry, bottom = (box.bottom() - c.y()) / ry;
    // Clamping the centre, now 0, into the box gives the box's nearest point to it; below, the
    // larger absolute edges give its farthest corner. For a circle of radius 50 and a box from 40
    // to 60 right of the centre and 5 above and below, the nearest point gives 0.64 and the
    // farthest corner 1.45, so the outline crosses.
    const qreal nx = std::clamp(0.0, left, right), ny = std::clamp(0.0, top, bottom);
    const bool someInside = nx * nx + ny * ny < 1;
    const qreal fx = std::max(std::abs(left), std::abs(right));
    const qreal fy = std::max(std::abs(top), std::abs(bottom));
    const bool someOutside = fx * fx + fy * fy > 1;
    return someInside && someOutside;
}

} // namespace

TarotCardView::TarotCardView(const TarotCard& card, bool reversed, QWidget* parent)
    : QWidget(parent), m_card(card), m_reversed(reversed)
{
    // Mouse events pass through to the widget beneath, so the card does not take clicks from the
    // tile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label and symbol children are made only when there is no art. Code that touches them
    // must test m_hasArt first, as resizeEvent does.
    if (const std::optional<QImage> art = TarotArt::image(card)) {
        m_art = *art;
        m_hasArt = true;
    } else {
        m_symbolView = new SymbolView(this);
        // A name the symbol set does not know is replaced here, so a new entry in symbolName's
        // tables cannot leave the card without a symbol.
        const QString symbol =
            Symbols::isKnown(symbolName(card)) ? symbolName(card) : QStringLiteral("sparkles");
        m_symbolView->setSymbol(symbol, 42, QFont::Light);
        m_symbolView->setTint(alpha(accent(), 0.92));
        m_rankLabel = new FunTextView(single(card.rankTitle().toUpper(), rankFont(),
                                             alpha(Qt::white, 0.55), Qt::AlignHCenter),
                                      this);
        // The suit "cups" ends up as "CUPS", and a card without a suit as "MAJOR ARCANA". The
        // capitals are kept in m_suit because suitFont must measure exactly the text that is
        // shown.
        const QString suit = card.suit ? card.suit->left(1).toUpper() + card.suit->mid(1)
                                       : QStringLiteral("Major Arcana");
        m_suit = suit.toUpper();
        m_suitLabel = new FunTextView(
            single(m_suit, baseSuitFont(), alpha(Qt::white, 0.38), Qt::AlignHCenter), this);
        PaintedText name = single(card.name, Typography::body(10, QFont::DemiBold),
                                  alpha(Qt::white, 0.92), Qt::AlignHCenter);
        name.maxLines = 2;
        m_nameLabel = new FunTextView(name, this);
    }
    // Set for both kinds of face, since the image alone would give a screen reader neither the
    // card's name nor its orientation.
    setAccessibleName(card.name + QStringLiteral(", ") +
                      (reversed ? QStringLiteral("reversed") : QStringLiteral("upright")));
}

// Tints the drawn face: symbol, background, border and ring. The suit is matched in lower case,
// and a card with no suit or another one takes the palette's horoscope colour.
QColor TarotCardView::accent() const
{
    const QString suit = m_card.suit.value_or(QString());
    if (suit == QLatin1String("cups"))
        return rgb(0.38, 0.68, 0.95);
    if (suit == QLatin1String("wands"))
        return rgb(0.96, 0.57, 0.26);
    if (suit == QLatin1String("swords"))
        return rgb(0.68, 0.74, 0.82);
    if (suit == QLatin1String("pentacles"))
        return rgb(0.43, 0.78, 0.58);
    return Palette::color(T::horoscope);
}

QString TarotCardView::symbolName(const TarotCard& card)
{
    // Major cards are looked up by their exact English name, the others by suit. A name spelled
    // differently in the card data gets the sparkles symbol rather than an error.
    if (card.arcana == QLatin1String("major")) {
        static const QHash<QString, QString> majors{
            {"The Fool", "figure.walk"},
            {"The Magician", "wand.and.stars"},
            {"The High Priestess", "moon.stars"},
            {"The Empress", "leaf"},
            {"The Emperor", "crown"},
            {"The Hierophant", "book.closed"},
            {"The Lovers", "heart"},
            {"The Chariot", "shield"},
            {"Strength", "pawprint"},
            {"The Hermit", "lightbulb"},
            {"Wheel of Fortune", "circle.dashed"},
            {"Justice", "scalemass"},
            {"The Hanged Man", "figure.stand"},
            {"Death", "skull"},
            {"Temperance", "drop"},
            {"The Devil", "flame"},
            {"The Tower", "bolt"},
            {"The Star", "star"},
            {"The Moon", "moon"},
            {"The Sun", "sun.max"},
            {"Judgement", "trumpet"},
            {"The World", "globe"},
        };
        return majors.value(card.name, QStringLiteral("sparkles"));
    }
    static const QHash<QString, QString> suits{{"cups", "cup.and.saucer.fill"},
                                               {"wands", "flame.fill"},
                                               {"swords", "bolt.fill"},
                                               {"pentacles", "circle.hexagongrid.fill"}};
    return suits.value(card.suit.value_or(QString()), QStringLiteral("sparkles"));
}

void TarotCardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_hasArt)
        return;
    // Uses the same size and orientation as paintEvent, so the labels stay clear of the ring and
    // the REVERSED mark painted beneath them.
    const FaceFrames face = faceFrames(QSizeF(size()), m_reversed);
    m_rankLabel->setGeometry(face.rank.toRect());
    PaintedText suit = m_suitLabel->text();
    // Computed from the base size on each resize, not from the current font, so the line grows
    // back when the card widens.
    suit.font = suitFont(m_suit, face.suit.width());
    m_suitLabel->setText(suit);
    m_suitLabel->setGeometry(face.suit.toRect());
    m_symbolView->setGeometry(face.symbol.toRect());
    m_nameLabel->setGeometry(face.name.toRect());
}

// Places the parts of the drawn face from size and orientation alone. Rank, suit line and mark
// stack down from the top, the name hangs from the bottom, and the symbol and ring share what lies
// between. A card of 160 by 276 upright has its name from 234 to 264 and a symbol of 76.8 from
// 95.6 to 172.4.
TarotCardView::FaceFrames TarotCardView::faceFrames(QSizeF size, bool reversed)
{
    const qreal w = size.width(), h = size.height();
    FaceFrames face;
    // Heights follow the real line height, with a minimum, so larger type pushes the parts below
    // it down instead of overlapping them.
    face.rank = QRectF(8, 10, w - 16, std::max(11.0, std::ceil(lineHeight(rankFont()))));
    // The suit line, the card's longest, reaches closer to the edges than the rank: it sits
    // below the rounded corners.
    face.suit = QRectF(4, face.rank.bottom() + 2, w - 8,
                       std::max(10.0, std::ceil(lineHeight(baseSuitFont()))));
    const QFont mark = markFont();
    const qreal tw = textWidth(mark, QStringLiteral("REVERSED"));
    // Set against the right side: the box starts 9 points plus the text's width from the edge and
    // ends 7 points from it, the 2 spare points keeping rounding from cutting the last letter.
    face.reversed = QRectF(w - tw - 9, face.suit.bottom() + markGap, tw + 2, lineHeight(mark));
    face.name = QRectF(10, h - 42, w - 20, 30);
    qreal side = std::min(w * 0.48, h * 0.34);
    qreal top = (h - side) / 2 - 4;
    // On a short reversed card the centred symbol would touch the mark. It moves below the mark
    // and shrinks to the room left above the name, down to zero but not to a negative size.
    if (reversed && top < face.reversed.bottom() + markGap) {
        top = face.reversed.bottom() + markGap;
        side = std::max(std::min(side, face.name.top() - top), 0.0);
    }
    face.symbol = QRectF((w - side) / 2, top, side, side);

    // The ring's preferred shape, inset by a share of the card: at 160 by 276 it runs from 35.2 to
    // 124.8 across and from 63.48 to 212.52 down.
    const QRectF full =
        QRectF(QPointF(0, 0), size).adjusted(0.22 * w, 0.23 * h, -0.22 * w, -0.23 * h);
    const qreal clearBottom = face.name.top() - ringGap;
    // Short of room, the ring takes the room between the texts, as wide as it was.
    const auto fitted = [&](qreal clearTop) {
        if (full.top() >= clearTop && full.bottom() <= clearBottom)
            return full;
        // The height is capped at the room and floored at zero, so texts that meet or overlap give
        // a flat ring, which the test against the symbol then drops. A ring that has to move is
        // centred in the room even when it keeps its height.
        const qreal ry = std::max(std::min(full.height(), clearBottom - clearTop), 0.0) / 2;
        return QRectF(full.left(), (clearTop + clearBottom) / 2 - ry, full.width(), 2 * ry);
    };
    // The ring is first fitted below the suit line only, as it may pass the REVERSED mark or
    // enclose it without touching the letters. Just when its outline would cut through the mark is
    // it fitted again below the mark.
    QRectF ring = fitted(face.suit.bottom() + ringGap);
    if (reversed && outlineCrosses(ring, face.reversed))
        ring = fitted(face.reversed.bottom() + ringGap);
    // A ring that would run through the symbol is left out.
    if (ring.top() + ringGap <= face.symbol.top() &&
        face.symbol.bottom() <= ring.bottom() - ringGap && ring.width() >= face.symbol.width())
        face.ring = ring;
    return face;
}

QFont TarotCardView::suitFont(const QString& suit, qreal width)
{
    // At the floor a smaller base gives the same Typography::size, which ends the loop even if the
    // line is still too wide. Without that test a very narrow card would keep it running.
    QFont font = baseSuitFont();
    // Half-point steps until the line fits or the size stops shrinking at its floor.
    for (qreal base = suitBase;
         textWidth(font, suit) > width && Typography::size(base - 0.5) < Typography::size(base);
         base -= 0.5)
        font = Typography::body(base - 0.5, QFont::DemiBold);
    return font;
}

void TarotCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    QPainterPath outline;
    // The half-point inset centres the one-point border on the pixels at the edge, so it stays
    // whole inside the widget.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    if (m_hasArt) {
        // The art stays upright; only the orientation line tells a reversed card.
        painter.setClipPath(outline);
        // The whole image is shown and centred, with bars where the proportions differ: art of 300
        // by 600 on a card of 160 by 276 is drawn 138 by 276, with 11 points free at either side.
        const QSizeF fitted = QSizeF(m_art.size()).scaled(QSizeF(w, h), Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(QPointF((w - fitted.width()) / 2, (h - fitted.height()) / 2), fitted), m_art);
        // The clip is lifted before the border is drawn, or the outer half of its line would be
        // cut away along the outline.
        painter.setClipping(false);
        painter.setPen(QPen(alpha(Qt::white, 0.2), 1));
        painter.drawPath(outline);
        return;
    }
    const QColor a = accent();
    fillLinear(painter, outline, {alpha(a, 0.34), rgb(0.025, 0.022, 0.045)}, -90);
    painter.setPen(QPen(alpha(a, 0.55), 1));
    painter.drawPath(outline);

    // The same sixteen stars for a card on every draw.
    quint64 state = (quint64(m_card.id) + 1) * 2654435761ULL;
    painter.setPen(Qt::NoPen);
    painter.setBrush(alpha(Qt::white, 0.2));
    for (int i = 0; i < 16; ++i) {
        // Unsigned arithmetic wraps at 64 bits, so the sequence is the same on each paint. The
        // remainder becomes a fraction of the side: 2500 puts a star a quarter of the way across,
        // so the pattern stretches with the card. The second step supplies both the height and the
        // star's size.
        state = state * 1664525ULL + 1013904223ULL;
        const qreal x = w * qreal(state % 10000) / 10000;
        state = state * 1664525ULL + 1013904223ULL;
        const qreal y = h * qreal(state % 10000) / 10000;
        const qreal d = state % 3 == 0 ? 1.2 : 0.7;
        painter.drawEllipse(QRectF(x, y, d, d));
    }
    // The star brush has to go before the ring is drawn, or the ellipse would be filled.
    painter.setBrush(Qt::NoBrush);
    const FaceFrames face = faceFrames(QSizeF(w, h), m_reversed);
    if (face.ring) {
        painter.setPen(QPen(alpha(a, 0.22), 1));
        painter.drawEllipse(*face.ring);
    }

    if (m_reversed) {
        painter.setFont(markFont());
        painter.setPen(alpha(Qt::white, 0.65));
        painter.drawText(face.reversed, Qt::AlignLeft, QStringLiteral("REVERSED"));
    }
}

// ---------------------------------------------------------------- affirmation pill

TarotAffirmationPill::TarotAffirmationPill(const QString& text, QWidget* parent)
    : QWidget(parent), m_focusCopy(Typography::offsetOverride().has_value()), m_text(text)
{
    // The pill, like the card, lets the mouse through to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const bool focus = m_focusCopy;
    m_icon = new SymbolView(this);
    m_icon->setSymbol(QStringLiteral("sparkles"), iconSize(), QFont::Bold);
    m_icon->setTint(Palette::color(T::tarot));
    m_label = new FunTextView(single(QStringLiteral("Affirmation \u00b7 ") + text,
                                     fixedFont(focus ? 14 : 12, QFont::Medium), T::tarot),
                              this);
    // Holds the full text, so the affirmation is still announced with its prefix when the label
    // drops it.
    setAccessibleName(QStringLiteral("Affirmation: ") + text);
}

qreal TarotAffirmationPill::iconSize() const
{
    return m_focusCopy ? 11 : 10;
}

void TarotAffirmationPill::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const qreal h = height();
    // The 41 points are the 29 before the label, which hold the icon, and 12 after it: a pill 240
    // wide leaves 199 for the text.
    const qreal w = std::max(width() - 41.0, 0.0);
    // A long affirmation is drawn smaller, then without its "Affirmation" prefix, rather
    // than cut.
    PaintedText label = m_label->text();
    const QFont base = fixedFont(m_focusCopy ? 14 : 12, QFont::Medium);
    label.frame.setWidth(w);
    // If neither version fits, the loop ends on the text without its prefix, the shorter one. Both
    // widths are rounded up before they are compared, so a fraction of a point does not cost the
    // prefix.
    for (const QString& text : {QStringLiteral("Affirmation \u00b7 ") + m_text, m_text}) {
        label.text = text;
        label.fitWidth(base, 0.75);
        if (std::ceil(textWidth(label.font, text)) <= std::ceil(w))
            break;
    }
    m_label->setText(label);
    // Measured after setText, because the height depends on the font the loop settled on.
    const qreal labelH = std::ceil(m_label->text().naturalHeight());
    m_icon->setGeometry(QRectF(12, (h - 11) / 2, 11, 11).toRect());
    m_label->setGeometry(QRectF(29, (h - labelH) / 2, w, labelH).toRect());
}

void TarotAffirmationPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = Palette::color(T::tarot);
    // The icon follows the appearance; a tint set on every paint would repaint the icon, and
    // so this pill beneath it, over and over.
    if (m_icon->tint() != tint)
        m_icon->setTint(tint);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    // A radius of half the height makes the ends round: a pill 25 high is inset to 24 and gets a
    // radius of 12.
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.fillPath(capsule, alpha(tint, 0.16));
    painter.setPen(QPen(alpha(tint, 0.38), 1));
    painter.drawPath(capsule);
}

// ---------------------------------------------------------------- tile

TarotTile::TarotTile(const TarotSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::tarot, QStringLiteral("Tarot"),
               QStringLiteral("sparkles.rectangle.stack.fill"), QStringLiteral("Daily draw"),
               T::tarot, TileMetrics::height(WidgetKind::tarot), parent),
      m_snapshot(snapshot)
{
    // The tile is the parent of these views and so deletes them. They get their places in
    // layoutContent.
    m_cardView = new TarotCardView(snapshot.card, snapshot.reversed, this);
    m_orientation = new FunTextView(
        single(snapshot.reversed ? QStringLiteral("REVERSED") : QStringLiteral("UPRIGHT"),
               Typography::body(10, QFont::Bold), snapshot.reversed ? T::warning : T::up),
        this);
    m_name = new FunTextView(
        single(snapshot.card.name, Typography::display(26, QFont::DemiBold), T::textPrimary), this);
    m_keywords = new FunTextView(single(joined(snapshot.keywords, QStringLiteral("  \u00b7  ")),
                                        Typography::body(11.5, QFont::Medium), T::textTertiary),
                                 this);
    m_description =
        new FunTextView(wrapped(snapshot.imageDescription, 10.5, T::textTertiary), this);
    m_reading = new FunTextView(wrapped(snapshot.reading, 15, T::textSecondary), this);
    m_promptCaption = new FunTextView(
        single(QStringLiteral("REFLECT"), Typography::body(8.5, QFont::DemiBold), T::textTertiary),
        this);
    m_prompt = new FunTextView(wrapped(snapshot.prompt, 11, T::textTertiary), this);
    m_pill = new TarotAffirmationPill(snapshot.affirmation, this);
    // Captions and texts pair up by index, so both arrays must keep the order love, work, money.
    const QString captions[] = {QStringLiteral("LOVE"), QStringLiteral("WORK"),
                                QStringLiteral("MONEY")};
    const QString texts[] = {snapshot.love, snapshot.work, snapshot.money};
    for (int i = 0; i < 3; ++i)
        m_lifeCaptions[std::size_t(i)] = new FunTextView(
            single(captions[i], Typography::body(8, QFont::DemiBold), T::textTertiary), this);
    for (int i = 0; i < 3; ++i)
        m_lifeLabels[std::size_t(i)] =
            new FunTextView(wrapped(texts[i], 10.5, T::textSecondary), this);
    setAccessibleName(
        QStringLiteral("Tarot. ") + snapshot.card.name +
        (snapshot.reversed ? QStringLiteral(", reversed. ") : QStringLiteral(", upright. ")) +
        snapshot.reading);
}

// True when the new snapshot would look the same, and then it is stored. On false the tile and its
// stored snapshot stay as they were, because the child views are filled only in the constructor
// and a different draw needs a new tile.
bool TarotTile::showSnapshot(const TarotSnapshot& snapshot)
{
    // All a draw shows; not the moment it was made for.
    const auto shown = [](const TarotSnapshot& s) {
        // The tuple holds references, so nothing is copied; both snapshots outlive the comparison.
        // A field newly shown on the tile must be added here, or a change in it would pass as the
        // same draw.
        return std::tie(s.card, s.reversed, s.reading, s.keywords, s.prompt, s.imageDescription,
                        s.love, s.work, s.money, s.affirmation);
    };
    if (shown(snapshot) != shown(m_snapshot))
        return false;
    m_snapshot = snapshot;
    return true;
}

// Works from the top down for card, name and keywords, then splits: a compact tile fits the
// reading above a prompt at the foot, a wide one builds its lower blocks up from the foot and
// gives the reading what remains.
void TarotTile::layoutContent(QRect rect)
{
    const QRectF r(rect);
    const bool compact = r.width() < compactBelow;
    // All sizes keep the proportion 120 to 207; the smallest width, 72, gives a height of 124.
    QSizeF card = compact ? QSizeF(120, 207) : QSizeF(160, 276);
    // The narrowest tiles shrink the card, in proportion, so that the text column beside it
    // keeps room for the card's name and words instead of running past the content.
    if (compact && r.width() - card.width() - 20 < narrowestText) {
        const qreal w = std::max(r.width() - 20 - narrowestText, qreal(72));
        card = QSizeF(w, std::round(w * 207 / 120));
    }
    // Where the column beside the card is too narrow for the reading, the reading runs under
    // the card, which takes its smallest size to leave it room.
    const bool readingUnder = compact && r.width() - card.width() - 20 < 200;
    if (readingUnder)
        card = QSizeF(72, std::round(72.0 * 207 / 120));
    m_cardView->setGeometry(QRectF(r.topLeft(), card).toRect());
    const qreal textX = r.left() + card.width() + 20;
    const qreal textW = std::max(r.right() - textX, qreal(0));
    const auto h = [](const FunTextView* v) { return std::ceil(v->text().naturalHeight()); };

    const QRectF orientation(textX, r.top(), textW, h(m_orientation));
    m_orientation->setGeometry(orientation.toRect());
    // A long name steps its type down, to 15 points at least (11 in a compact tile, 9 beside
    // the smallest card), rather than lose its end.
    PaintedText nameText = m_name->text();
    const qreal smallestName = !compact ? 15 : readingUnder && r.width() < 220 ? 9 : 11;
    // Starts from 26 on each layout, so the name grows back in a wider tile. If no size fits, the
    // last one tried, the smallest, stays.
    for (qreal size = 26; size >= smallestName; size -= 1) {
        nameText.font = Typography::display(size, QFont::DemiBold);
        if (textWidth(nameText.font, nameText.text) <= textW)
            break;
    }
    m_name->setText(nameText);
    const QRectF name(textX, orientation.bottom() + 3, textW, h(m_name));
    m_name->setGeometry(name.toRect());
    // The keywords wrap under the name rather than lose their last one.
    PaintedText keywordText = m_keywords->text();
    // An earlier layout may have left the keywords smaller, so the full size is restored before it
    // is measured and fitted.
    keywordText.font = Typography::body(11.5, QFont::Medium);
    m_keywords->setText(keywordText);
    QRectF keywords(textX, name.bottom() + 1, textW, 0);
    // Beside the smallest card they may take the height down to its foot.
    const qreal besideCard =
        std::max(3 * lineHeight(keywordText.font) + 1,
                 readingUnder ? QRectF(m_cardView->geometry()).bottom() - keywords.top() : 0);
    keywordText.maxLines = 6;
    m_keywords->setText(keywordText);
    // The fitting comes first in the condition because it must run in both cases for its effect on
    // the font. Where the reading stays beside the card, a failed fit is accepted at the smallest
    // size.
    if (!fitWrapped(m_keywords, textW, besideCard, 9) && readingUnder) {
        // Beside the smallest card they would not fit: they go under it, across the tile.
        m_keywords->setText(keywordText);
        fitWrapped(m_keywords, r.width(), 2 * lineHeight(keywordText.font) + 1, 9);
        keywords =
            QRectF(r.left(), std::max(name.bottom(), QRectF(m_cardView->geometry()).bottom()) + 6,
                   r.width(), 0);
    }
    // Taken only now that width and font are final. The blocks below hang from the bottom of this
    // rectangle.
    keywords.setHeight(m_keywords->fittingHeight(keywords.width()));
    m_keywords->setGeometry(keywords.toRect());

    // Also shows again, in a wide tile, what an earlier layout hid, so it must run before the wide
    // branch decides what gives way.
    for (QWidget* view : {static_cast<QWidget*>(m_description), static_cast<QWidget*>(m_pill)})
        view->setVisible(!compact);
    for (int i = 0; i < 3; ++i) {
        m_lifeCaptions[std::size_t(i)]->setVisible(!compact);
        m_lifeLabels[std::size_t(i)]->setVisible(!compact);
    }

    if (compact) {
        // An earlier layout at a narrower width may have hidden both.
        m_promptCaption->show();
        m_prompt->show();
        // The prompt takes the whole width at the foot, on two lines if need be.
        const bool under = readingUnder;
        const qreal readingX = under ? r.left() : textX;
        const qreal readingW = under ? r.width() : textW;
        const qreal promptW = r.width();
        PaintedText prompt = m_prompt->text();
        prompt.font = Typography::body(11);
        m_prompt->setText(prompt);
        fitWrapped(m_prompt, promptW, 2 * lineHeight(prompt.font) + 1, 9);
        const qreal promptH = m_prompt->fittingHeight(promptW);
        // One line sits 27 points above the foot with its caption 13 above; a second line
        // lifts both.
        const qreal promptY = std::min(r.bottom() - 27, r.bottom() - promptH);
        m_prompt->setGeometry(QRectF(r.left(), promptY, promptW, promptH).toRect());
        const qreal captionH = 10;
        m_promptCaption->setGeometry(QRectF(r.left(), promptY - 13, promptW, captionH).toRect());
        // The card's geometry is an integer QRect, whose bottom() is the last row inside it;
        // adding 1 gives the true lower edge.
        const qreal readingTop =
            (under ? std::max(keywords.bottom(), qreal(m_cardView->geometry().bottom() + 1))
                   : keywords.bottom()) +
            10;
        // The reading must end 4 points above the caption, which starts 13 above the prompt: with
        // the prompt at 200 and the reading from 140 there are 43 points. The minimum of 40 can
        // reach into the prompt in a very low tile.
        const qreal room = std::max(promptY - 13 - 4 - readingTop, qreal(40));
        PaintedText reading = m_reading->text();
        reading.font = Typography::body(13.5);
        m_reading->setText(reading);
        // Beside the card the result is accepted even when the text does not fit. Only a reading
        // under the card goes on to take the prompt's room.
        if (fitWrapped(m_reading, readingW, room, 9.5) || !under) {
            m_reading->setGeometry(QRectF(readingX, readingTop, readingW, room).toRect());
            return;
        }
        // The reflection prompt makes way for the reading in the narrowest tiles.
        m_promptCaption->hide();
        m_prompt->hide();
        const qreal all = std::max(r.bottom() - readingTop, qreal(40));
        // Starts again from 13.5, since the larger room may allow a bigger size than the one the
        // failed attempt left.
        m_reading->setText(reading);
        fitWrapped(m_reading, readingW, all, 9);
        m_reading->setGeometry(QRectF(readingX, readingTop, readingW, all).toRect());
        return;
    }

    m_promptCaption->show();
    m_prompt->show();
    const qreal pillTop = r.bottom() - 25;
    m_pill->setGeometry(QRectF(textX, pillTop, textW, 25).toRect());
    const qreal promptH = m_prompt->fittingHeight(textW);
    const qreal captionH = h(m_promptCaption);
    // With the foot at 300, a prompt 30 high and a caption 11 high, the pill starts at 275, the
    // prompt at 237, its caption at 225 and life lines of 32 at 181.
    const qreal promptY = pillTop - 8 - promptH;
    m_prompt->setGeometry(QRectF(textX, promptY, textW, promptH).toRect());
    const qreal promptCaptionY = promptY - captionH - 1;
    m_promptCaption->setGeometry(QRectF(textX, promptCaptionY, textW, captionH).toRect());

    const qreal colW = textW / 3;
    // Ten points of each column are left free as a gutter: a text width of 330 gives columns of
    // 110 with 100 for the words.
    const qreal lifeW = colW - 10;
    qreal lifeH = 32;
    // The three texts share the height of the tallest, at least 32, so that their captions stand
    // on one line.
    for (const FunTextView* label : m_lifeLabels)
        if (!label->text().text.isEmpty())
            lifeH = std::max(lifeH, label->fittingHeight(lifeW));
    const qreal lifeTop = promptCaptionY - 12 - lifeH;
    const qreal lifeCaptionH = h(m_lifeCaptions[0]);
    const qreal lifeCaptionY = lifeTop - lifeCaptionH - 1;
    for (int k = 0; k < 3; ++k) {
        const qreal x = textX + k * colW;
        m_lifeCaptions[std::size_t(k)]->setGeometry(
            QRectF(x, lifeCaptionY, lifeW, lifeCaptionH).toRect());
        m_lifeLabels[std::size_t(k)]->setGeometry(QRectF(x, lifeTop, lifeW, lifeH).toRect());
    }
    // The reading steps down in size; where even that leaves it cut, the picture's
    // description gives up its room, and then the life lines.
    const auto placeReading = [&](qreal top, qreal bottom) {
        const qreal room = std::max(bottom - 12 - top, qreal(40));
        PaintedText reading = m_reading->text();
        reading.font = Typography::body(15);
        m_reading->setText(reading);
        const bool fits = fitWrapped(m_reading, textW, room, 11);
        m_reading->setGeometry(QRectF(textX, top, textW, room).toRect());
        return fits;
    };
    const QRectF description(textX, keywords.bottom() + 6, textW,
                             std::min(m_description->fittingHeight(textW), qreal(44)));
    m_description->setGeometry(description.toRect());
    // A description that needs more than 44 points is left out rather than cut. The reading is
    // then not tried below it but goes straight to its place.
    const bool describes = m_description->fittingHeight(textW) <= 44;
    if (describes && placeReading(description.bottom() + 10, lifeCaptionY))
        return;
    m_description->hide();
    if (placeReading(keywords.bottom() + 10, lifeCaptionY))
        return;
    // Then the three life lines make way for it too.
    for (int i = 0; i < 3; ++i) {
        m_lifeCaptions[std::size_t(i)]->hide();
        m_lifeLabels[std::size_t(i)]->hide();
    }
    // Here the reading may run down to the prompt's caption. The result is not tested because
    // nothing more gives way: a text still too long stays at the smallest size.
    placeReading(keywords.bottom() + 10, promptCaptionY);
}
