/*
 * Tests the horoscope and tarot tiles from fixed snapshots: what they say, where their parts lie
 * and what they repaint. The repaint tests show a tile, start recording paints, hand it a second
 * snapshot, let the event loop run, and compare the result with a tile built from that snapshot.
 * The layout tests render a tile at a board width first and then read the frames of its parts. The
 * last suite searches two years of daily draws for the longest texts and checks that they fit in
 * each width case.
 */
#include "widgets/fun/HoroscopeService.h"
#include "widgets/fun/HoroscopeTile.h"
#include "widgets/fun/TarotDeck.h"
#include "widgets/fun/TarotService.h"
#include "widgets/fun/TarotTile.h"

#include "FixtureServer.h"
#include "FunTesting.h"
#include "UiEvents.h"
#include "WidthCases.h"

#include "look/SymbolView.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace FunTesting;

namespace {

// Fills a snapshot by hand, without the service, so that the lines on the tile can be compared
// word for word. The illumination of 0.996 is picked up by the tile as 100%.
HoroscopeSnapshot horoscope(ZodiacSign sign, const QString& text)
{
    HoroscopeSnapshot s;
    s.sign = sign;
    s.dateText = "Dec 19, 2026";
    s.text = text;
    s.moonPhase = 0.5;
    s.moonName = "Full moon";
    s.moonIllumination = 0.996;
    s.planetaryDay = "Mars";
    s.planetaryTheme = "Courage, action, and friction";
    s.updated = QDateTime(QDate(2026, 12, 19), QTime(9, 0), QTimeZone::utc());
    return s;
}

// The flag is the config's permission for reversed cards, not the orientation of the result: with
// it set, 29 February 2024 still comes out upright.
TarotSnapshot tarot(int y, int m, int d, bool reversed = true)
{
    return TarotService::daily(TarotConfig{reversed},
                               QDateTime(QDate(y, m, d), QTime(9, 0), QTimeZone::utc()));
}

} // namespace

// A new reading of the same sign shows on the tile as it stands: only the lines whose words
// changed paint again (nothing for the same reading fetched later), and the tile then looks
// as one built from the new reading, at every board width and text offset. Another sign is a
// tile of its own.
TEST(HoroscopeTile, ANewReadingRepaintsOnlyTheLinesThatChanged)
{
    const QDateTime morning(QDate(2026, 12, 19), QTime(7, 0), QTimeZone::utc());
    const QByteArray live = FixtureServer::fixture("fun/horoscope-live.json");
    const HoroscopeSnapshot first = HoroscopeService::parse(ZodiacSign::aries, live, morning);
    // Differs from the first reading in its fetch time alone, which the tile must not treat as a
    // change.
    HoroscopeSnapshot later = first;
    later.updated = morning.addSecs(3600);
    // Same sign and bytes, parsed for 21:00 instead of 07:00 on the same day, so whatever differs
    // was worked out from the time.
    const HoroscopeSnapshot evening =
        HoroscopeService::parse(ZodiacSign::aries, live, morning.addSecs(14 * 3600));
    // The next day's reading, at the length the live service writes.
    const QByteArray nextBody = R"({"data":{"date":"Dec 20, 2026","horoscope_data":"An old )"
                                R"(plan comes back to you with fresh reasons to try it. Say )"
                                R"(yes to the small invitation that arrives before noon; it )"
                                R"(leads somewhere larger than it looks. A friend's advice )"
                                R"(about money is sound, even if it is not what you wanted )"
                                R"(to hear. Rest early tonight."},"status":200,"success":true})";
    const HoroscopeSnapshot nextDay =
        HoroscopeService::parse(ZodiacSign::aries, nextBody, morning.addDays(1));
    // The moon has moved on by the evening: its line is what changes.
    ASSERT_NE(HoroscopeTile::percent(evening.moonIllumination),
              HoroscopeTile::percent(first.moonIllumination));
    // The planet must hold still between the two readings. If it changed too, the day line would
    // repaint outside the region allowed for the moon case.
    ASSERT_EQ(evening.planetaryDay, first.planetaryDay);

    using Part = std::function<QRegion(const HoroscopeTile&)>;
    // The regions are functions of the tile and not fixed values, because the labels lie elsewhere
    // at each width.
    const auto view = [](const QWidget* part) { return QRegion(part->geometry()); };
    const auto nothing = [](const HoroscopeTile&) { return QRegion(); };
    // Paint outside the allowed region is a fault, and so is a needed region left unpainted.
    const struct {
        const char* name;
        HoroscopeSnapshot next;
        Part allowed, needed;
    } cases[] = {
        {"the same reading, fetched later", later, nothing, nothing},
        {"the moon, hours on", evening, [&](const HoroscopeTile& t) { return view(t.moonLabel()); },
         [&](const HoroscopeTile& t) { return view(t.moonLabel()); }},
        {"the next day",
         nextDay,
         [&](const HoroscopeTile& t) {
             // The moon line is allowed but not needed: whether its words differ a day later is
             // left open.
             return view(t.readingLabel()) + view(t.moonLabel()) + view(t.dayLabel());
         },
         [&](const HoroscopeTile& t) { return view(t.readingLabel()) + view(t.dayLabel()); }},
    };
    for (const auto& [dark, offset] : ViewLook::Look::all) {
        Appearance appearance(dark, offset);
        for (const int width : tileWidths) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width) + " " +
                             ViewLook::Look::name(dark, offset).toStdString());
                // The tile is set up at its width before the recorder is attached, so its first
                // painting is not meant to count.
                ShownTile shown(new HoroscopeTile(first), width);
                UiEvents::TreePaints paints(shown.tile);
                ASSERT_TRUE(shown.tile->showSnapshot(c.next));
                // Qt queues widget updates and delivers them from the event loop. Without this
                // turn the recorder would be asked before the repaint had happened.
                QCoreApplication::processEvents();
                EXPECT_EQ(paints.problem(c.allowed(*shown.tile), c.needed(*shown.tile)), "");
                ShownTile fresh(new HoroscopeTile(c.next), width);
                // Rendering paints as well, so it comes after the recorder has been read. Equal
                // pictures show that no stale line was left behind by the partial repaint.
                EXPECT_EQ(shown.render(), fresh.render());
                EXPECT_EQ(shown.tile->accessibleName(), fresh.tile->accessibleName());
                // The tooltip and the accessible name are not part of the picture and have to be
                // compared on their own.
                EXPECT_EQ(shown.tile->readingLabel()->toolTip(),
                          fresh.tile->readingLabel()->toolTip());
            }
        }
    }

    HoroscopeTile tile(first);
    // The text is the same here; the sign alone makes the tile refuse the snapshot.
    EXPECT_FALSE(tile.showSnapshot(HoroscopeService::parse(ZodiacSign::leo, live, morning)));
}

TEST(HoroscopeTile, ExcerptCutsAtTheLastFullStop)
{
    const QString exact(440, QLatin1Char('a'));
    // Outer white space goes before the length is measured, so 440 characters just fit and come
    // back uncut.
    EXPECT_EQ(HoroscopeTile::excerpt("  \n" + exact + "\n\n", 440), exact);
    // One character over the limit and no full stop to cut at: the first 440 stay and an ellipsis
    // is added.
    EXPECT_EQ(HoroscopeTile::excerpt(exact + "b", 440), exact + QStringLiteral("\u2026"));
    // The cut after 440 characters falls behind the two spaces. They are dropped before the
    // ellipsis, which leaves the 438 letters.
    EXPECT_EQ(HoroscopeTile::excerpt(QString(438, 'a') + "  bbb", 440),
              QString(438, 'a') + QStringLiteral("\u2026"));
    // With a full stop inside the limit the text ends there, and no ellipsis follows a finished
    // sentence.
    EXPECT_EQ(HoroscopeTile::excerpt("Hi. " + QString(500, 'a'), 440), "Hi.");
    // Characters as the user sees them: a flag is one character.
    EXPECT_EQ(HoroscopeTile::excerpt(QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"), 1),
              QStringLiteral("\U0001F1E9\U0001F1EA\u2026"));
}

TEST(HoroscopeTile, PercentRoundsAndGuardsNonNumbers)
{
    // Halves round up: 0.125 is 12.5 and gives 13, 0.005 is 0.5 and gives 1, while 0.00499 stays
    // just under and gives 0.
    const std::pair<double, qint64> cases[] = {{0.125, 13}, {0.005, 1}, {0.00499, 0},
                                               {0, 0},      {1, 100},   {0.996, 100}};
    for (const auto& [illumination, percent] : cases)
        EXPECT_EQ(HoroscopeTile::percent(illumination), percent) << illumination;
    // Neither NaN nor infinity has an integer value, so both are shown as 0.
    EXPECT_EQ(HoroscopeTile::percent(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(HoroscopeTile::percent(std::numeric_limits<double>::infinity()), 0);
    // A huge finite value is held at a ceiling; converting a double that is out of range to an
    // integer is undefined in C++.
    EXPECT_EQ(HoroscopeTile::percent(1e300), 100000000);
}

TEST(HoroscopeTile, ShowsTheSignAndItsSky)
{
    const QString text = QStringLiteral("\n  Talk it through today.  \n");
    HoroscopeTile tile(horoscope(ZodiacSign::gemini, text));
    tile.resize(412, int(tile.fixedHeight()));
    tile.show();
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Gemini \u00b7 daily"));
    EXPECT_EQ(tile.detailLabel()->text().text, QStringLiteral("Air \u00b7 ruled by Mercury"));
    EXPECT_EQ(tile.readingLabel()->text().text, "Talk it through today.");
    // The tooltip keeps the text as it was received, line breaks and spaces included, while the
    // label shows it trimmed.
    EXPECT_EQ(tile.readingLabel()->toolTip(), text);
    EXPECT_EQ(tile.moonLabel()->text().text, QStringLiteral("Moon \u00b7 Full moon \u00b7 100%"));
    EXPECT_EQ(tile.dayLabel()->text().text,
              QStringLiteral("Mars day \u00b7 Courage, action, and friction"));
    // U+FE0E after the sign asks for the plain text form of the glyph in place of the colour
    // emoji.
    EXPECT_EQ(tile.glyphLabel()->text().text, QStringLiteral("\u264A\uFE0E"));
    EXPECT_GE(tile.readingLabel()->height(), 120);
    EXPECT_EQ(HoroscopeTile::element(ZodiacSign::capricorn), "Earth");
    EXPECT_EQ(HoroscopeTile::element(ZodiacSign::pisces), "Water");
}

// The day's draw made again later keeps the tile and paints nothing, wide or compact; the
// next day's card changes every part of the tile and leaves it to a tile of its own.
TEST(TarotTile, TheSameDrawAgainPaintsNothingAndAnotherCardIsATileOfItsOwn)
{
    const TarotSnapshot morning = tarot(2026, 12, 19);
    const TarotSnapshot later = TarotService::daily(
        TarotConfig{true}, QDateTime(QDate(2026, 12, 19), QTime(21, 50), QTimeZone::utc()));
    const TarotSnapshot tomorrow = tarot(2026, 12, 20);
    // A premise of the test: if both days drew the same card, the refusal below would say nothing
    // about a change of card.
    ASSERT_NE(tomorrow.card, morning.card);
    for (const int width : tileWidths) {
        SCOPED_TRACE(width);
        ShownTile shown(new TarotTile(morning), width);
        UiEvents::TreePaints paints(shown.tile);
        ASSERT_TRUE(shown.tile->showSnapshot(later));
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.problem(QRegion(), QRegion()), "");
        ShownTile fresh(new TarotTile(later), width);
        EXPECT_EQ(shown.render(), fresh.render());
        EXPECT_FALSE(shown.tile->showSnapshot(tomorrow));
        // The other orientation of the same card is another draw too.
        TarotSnapshot turned = later;
        // Only the orientation is flipped, so the refusal cannot come from the card.
        turned.reversed = !turned.reversed;
        EXPECT_FALSE(shown.tile->showSnapshot(turned));
    }
}

// A tile at rest paints nothing, at every width: no part of it asks for its own repaint.
TEST(TarotTile, AtRestPaintsNothing)
{
    for (const int width : tileWidths) {
        SCOPED_TRACE(width);
        ShownTile shown(new TarotTile(tarot(2026, 12, 19)), width);
        UiEvents::TreePaints paints(shown.tile);
        // Several turns of the event loop are needed, because a part that asks for a repaint while
        // painting would show up in a later turn than the first.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(paints.problem(QRegion(), QRegion()), "");
    }
}

TEST(TarotTile, CompactBelowFiveHundredTwenty)
{
    for (const int contentWidth : {519, 520}) {
        TarotTile tile(tarot(2024, 1, 1));
        // The tile is 36 wider than its content, and the assertion on contentRect() confirms it.
        // The two widths therefore sit on either side of the 520 limit: 519 is compact and 520 is
        // not.
        tile.resize(contentWidth + 36, int(tile.fixedHeight()));
        tile.show();
        ASSERT_EQ(tile.contentRect().width(), contentWidth);
        const bool compact = contentWidth < 520;
        EXPECT_EQ(tile.cardView()->size(), compact ? QSize(120, 207) : QSize(160, 276));
        EXPECT_EQ(tile.descriptionLabel()->isVisible(), !compact);
        EXPECT_EQ(tile.affirmationPill()->isVisible(), !compact);
        EXPECT_EQ(tile.lifeLabels()[0]->isVisible(), !compact);
        EXPECT_EQ(tile.readingLabel()->text().font.pointSizeF(),
                  Typography::body(compact ? 13.5 : 15).pointSizeF());
        EXPECT_GE(tile.readingLabel()->height(), 40);
        // The lower edge is held by a different part in each form. Compact, the prompt caption
        // starts 40 above the end of the content; otherwise the affirmation pill ends exactly
        // there. QRect::bottom() is the last pixel inside the rectangle, hence the + 1.
        if (compact)
            EXPECT_EQ(tile.promptCaption()->y(),
                      tile.contentRect().y() + tile.contentRect().height() - 40);
        else
            EXPECT_EQ(tile.affirmationPill()->geometry().bottom() + 1,
                      tile.contentRect().bottom() + 1);
    }
}

TEST(TarotTile, OrientationAndDrawnFace)
{
    TarotTile devil(tarot(2024, 1, 1));
    EXPECT_EQ(devil.orientationLabel()->text().text, "REVERSED");
    EXPECT_EQ(devil.orientationLabel()->text().color.token(), PaletteToken::warning);
    EXPECT_EQ(devil.nameLabel()->text().text, "The Devil");
    // A keyword that occurs twice is shown twice. The separator is two spaces, a dot and two
    // spaces, five characters in all, which longestDraws() counts on.
    EXPECT_EQ(devil.keywordLabel()->text().text,
              QStringLiteral("attachment  \u00b7  temptation  \u00b7  shadow  \u00b7  shadow"));
    EXPECT_EQ(devil.trailingText(), "Daily draw");

    // An upright draw, to see the other word and the other colour token.
    TarotTile queen(tarot(2024, 2, 29));
    EXPECT_EQ(queen.orientationLabel()->text().text, "UPRIGHT");
    EXPECT_EQ(queen.orientationLabel()->text().color.token(), PaletteToken::up);

    // With no picture for the card, the face is made up of the rank, the suit line and a symbol,
    // so these labels exist and can be read.
    const TarotCardView fool(TarotDeck::cards()[0], false);
    EXPECT_FALSE(fool.hasArt());
    EXPECT_EQ(fool.rankLabel()->text().text, "0");
    EXPECT_EQ(fool.suitLabel()->text().text, "MAJOR ARCANA");
    EXPECT_EQ(TarotCardView::symbolName(TarotDeck::cards()[0]), "figure.walk");
    EXPECT_EQ(fool.accent(), Palette::color(PaletteToken::horoscope));
    EXPECT_EQ(fool.accessibleName(), "The Fool, upright");

    const TarotCardView cups(TarotDeck::cards()[45], true);
    EXPECT_EQ(cups.rankLabel()->text().text, "TEN");
    EXPECT_EQ(cups.suitLabel()->text().text, "CUPS");
    EXPECT_EQ(TarotCardView::symbolName(TarotDeck::cards()[45]), "cup.and.saucer.fill");
    EXPECT_EQ(cups.accent(), FunPaint::rgb(0.38, 0.68, 0.95));
    // A one-digit number is padded to two digits in the resource path.
    EXPECT_EQ(TarotArt::resourcePath(TarotDeck::cards()[7]), ":/tarot/07.png");
}

// The drawn face keeps the "REVERSED" mark a clear gap below the suit line and off the
// symbol, at the card sizes the tile uses and in every text offset.
TEST(TarotTile, ReversedMarkKeepsClearOfTheSuitLine)
{
    // Takes the computed frames from top to bottom: rank, suit line, the gap, then the mark, with
    // the symbol ending above the name. The mark must also stay within the card's sides.
    const auto check = [](QSizeF size, const std::string& at) {
        const TarotCardView::FaceFrames face = TarotCardView::faceFrames(size, true);
        EXPECT_GE(face.suit.top(), face.rank.bottom()) << at;
        EXPECT_GE(face.reversed.top() - face.suit.bottom(), TarotCardView::markGap) << at;
        EXPECT_GE(face.reversed.left(), 0) << at;
        EXPECT_LE(face.reversed.right(), size.width()) << at;
        EXPECT_FALSE(face.reversed.intersects(face.symbol)) << at;
        EXPECT_LE(face.symbol.bottom(), face.name.top()) << at;
    };
    // An upright card keeps its symbol where it always was.
    const TarotCardView::FaceFrames upright = TarotCardView::faceFrames({72, 124}, false);
    // The symbol of an upright card sits 4 above the middle of the card; making room for the mark
    // is a matter for reversed cards.
    EXPECT_DOUBLE_EQ(upright.symbol.top(), (124 - upright.symbol.height()) / 2 - 4);
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 1, 2}) {
            Appearance appearance(dark, offset);
            // The first two are the card sizes of the tile, compact and wide; the others are
            // smaller and leave less room between the texts.
            for (const QSizeF size :
                 {QSizeF(120, 207), QSizeF(160, 276), QSizeF(92, 159), QSizeF(72, 124)})
                check(size, std::to_string(int(size.width())) + " o" + std::to_string(offset));
            // The card in the tile at every board width, as laid out.
            for (const int width : tileWidths) {
                TarotTile tile(tarot(2024, 1, 1));
                // Rendering lays the tile out at this width; before that the card's size and label
                // frames are not the ones to be judged.
                renderTile(&tile, width, dark);
                const TarotCardView* card = tile.cardView();
                // Stops the test if there is no suit label, since the pointer is used a few lines
                // further down.
                ASSERT_TRUE(card->suitLabel());
                const std::string at = std::to_string(width) + " o" + std::to_string(offset);
                check(QSizeF(card->size()), at);
                // Here the mark is measured against the label as it was really placed, not against
                // the computed suit frame. The + 1 turns the integer rectangle's last pixel into
                // its edge.
                const QRectF mark = TarotCardView::faceFrames(QSizeF(card->size()), true).reversed;
                EXPECT_GE(mark.top() - (card->suitLabel()->geometry().bottom() + 1),
                          TarotCardView::markGap)
                    << at;
            }
        }
    }
}

// The card face at every board width and appearance, upright and reversed: the suit line
// whole, and the ring around the symbol never through a text (left out rather than cut
// through the symbol); the larger cards keep their full ring.
TEST(TarotTile, SuitLineWholeAndRingClearOfTheText)
{
    // Walks the ellipse in steps of one degree and reports whether a point of the line lies in the
    // box. A plain intersection of rectangles would not do, since a box lying wholly inside the
    // ring touches no line. On the 160 by 276 card the ring is 149.04 high, so neighbouring points
    // are at most about 1.3 apart.
    const auto outlineHits = [](const QRectF& ring, const QRectF& box) {
        for (int step = 0; step < 360; ++step) {
            const qreal t = step * M_PI / 180;
            const QPointF p(ring.center().x() + ring.width() / 2 * std::cos(t),
                            ring.center().y() + ring.height() / 2 * std::sin(t));
            if (box.contains(p))
                return true;
        }
        return false;
    };
    const auto major = TarotDeck::cards()[5];
    // The iterator is dereferenced at once, so the deck has to contain a card of this suit.
    const auto pentacles = *std::find_if(TarotDeck::cards().begin(), TarotDeck::cards().end(),
                                         [](const TarotCard& c) { return c.suit == "pentacles"; });
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 1, 2}) {
            Appearance appearance(dark, offset);
            for (const int width : tileWidths) {
                for (const TarotCard& card : {major, pentacles}) {
                    for (const bool reversed : {false, true}) {
                        // Only the card and its orientation are replaced. The reading and the
                        // other texts still belong to the original draw, which does not matter as
                        // the checks look at the card face alone.
                        TarotSnapshot snapshot = tarot(2024, 1, 1);
                        snapshot.card = card;
                        snapshot.reversed = reversed;
                        TarotTile tile(snapshot);
                        renderTile(&tile, width, dark);
                        const TarotCardView* view = tile.cardView();
                        const std::string at =
                            std::to_string(width) + " o" + std::to_string(offset) + " " +
                            card.name.toStdString() + (reversed ? " reversed" : "");
                        ASSERT_TRUE(view->suitLabel()) << at;
                        // shownText() is what remains after cutting, so equality means that the
                        // suit line has no ellipsis.
                        EXPECT_EQ(view->suitLabel()->text().shownText(),
                                  view->suitLabel()->text().text)
                            << at;
                        const auto face = TarotCardView::faceFrames(QSizeF(view->size()), reversed);
                        // A face may go without its ring when there is no room for it; the checks
                        // below apply to a ring that is there.
                        if (!face.ring)
                            continue;
                        const QRectF ring = *face.ring;
                        // The ring has to fit between the suit line and the name and still enclose
                        // the symbol from top to bottom.
                        EXPECT_GE(ring.top(), view->suitLabel()->geometry().bottom() + 1) << at;
                        EXPECT_LE(ring.bottom(), view->nameLabel()->geometry().top()) << at;
                        EXPECT_LE(ring.top(), face.symbol.top()) << at;
                        EXPECT_GE(ring.bottom(), face.symbol.bottom()) << at;
                        if (reversed) {
                            EXPECT_FALSE(outlineHits(ring, face.reversed)) << at;
                        }
                    }
                }
            }
        }
    }
    for (const QSizeF size : {QSizeF(160, 276), QSizeF(120, 207)}) {
        const auto face = TarotCardView::faceFrames(size, false);
        // The ring is optional, so its presence is asserted before it is read. Both sizes used by
        // the tile must have one when upright.
        ASSERT_TRUE(face.ring);
        // The full ring is the card drawn in by 22% of the width and 23% of the height on each
        // side. For 160 by 276 that is 35.2 and 63.48, leaving 89.6 by 149.04.
        EXPECT_EQ(*face.ring, QRectF(QPointF(0, 0), size)
                                  .adjusted(0.22 * size.width(), 0.23 * size.height(),
                                            -0.22 * size.width(), -0.23 * size.height()));
    }
}

TEST(TarotTile, AffirmationPillGrowsInTheFocusCopy)
{
    const TarotAffirmationPill plain(QStringLiteral("I rest."));
    EXPECT_EQ(plain.iconSize(), 10);
    EXPECT_EQ(plain.label()->text().font.pointSizeF(),
              FunPaint::fixedFont(12, QFont::Medium).pointSizeF());
    // The override is shared by all text, so it is cleared right after the pill is built. The pill
    // keeps the larger sizes it was built with: the icon goes from 10 to 11 and the font from 12
    // to 14.
    Typography::setOffsetOverride(4);
    const TarotAffirmationPill focus(QStringLiteral("I rest."));
    Typography::setOffsetOverride(std::nullopt);
    EXPECT_EQ(focus.iconSize(), 11);
    EXPECT_EQ(focus.label()->text().font.pointSizeF(),
              FunPaint::fixedFont(14, QFont::Medium).pointSizeF());
    EXPECT_EQ(focus.accessibleName(), "Affirmation: I rest.");
}

TEST(MysticTiles, RenderAtEveryWidthAndOffset)
{
    const QString text = QStringLiteral(
        "The stars favour patient work today. A conversation you have put off goes better than "
        "you expect, and an old idea finds a new use. Keep the evening free for yourself.");
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 1, 2}) {
            Appearance appearance(dark, offset);
            for (const int width : tileWidths) {
                const QString suffix =
                    QStringLiteral("%1-o%2-%3").arg(width).arg(offset).arg(dark ? "dark" : "light");
                HoroscopeTile h(horoscope(ZodiacSign::sagittarius, text));
                const QImage hi = renderTile(&h, width, dark);
                EXPECT_TRUE(hasDetail(hi, h.glyphLabel()->geometry()));
                // The moon and the day lines stay inside the tile.
                EXPECT_LE(h.dayLabel()->geometry().bottom(), h.contentRect().bottom() + 1);
                writePng(hi, QStringLiteral("horoscope-") + suffix);

                // The day is 1 plus a remainder of 0 to 6, so it stays within 1 to 7 January
                // whatever the width, and different widths can show different cards.
                TarotTile t(tarot(2024, 1, 1 + width % 7));
                const QImage ti = renderTile(&t, width, dark);
                EXPECT_TRUE(hasDetail(ti, t.cardView()->geometry()));
                // The card's name is whole and the text column keeps inside the content.
                EXPECT_EQ(t.nameLabel()->text().shownText(), t.nameLabel()->text().text)
                    << suffix.toStdString();
                // These are the parts of the text column beside the card; a column that is too
                // wide would stick out on the right.
                for (const FunTextView* text :
                     {t.orientationLabel(), t.nameLabel(), t.keywordLabel(), t.readingLabel()})
                    EXPECT_LE(text->geometry().right(), t.contentRect().right() + 1)
                        << suffix.toStdString();
                writePng(ti, QStringLiteral("tarot-") + suffix);
            }
        }
    }
}

namespace {

// The draws with the longest texts two years of days give, upright and reversed: the longest
// reading, keyword line, prompt, picture description and life lines.
std::vector<TarotSnapshot> longestDraws()
{
    std::vector<TarotSnapshot> draws;
    // Goes through 730 days, 1 January 2024 to 30 December 2025, and keeps the draw with the
    // greatest length. A tie keeps the earlier day. The first day is taken without a comparison,
    // so there is a draw to store at the end. Length is counted in characters and stands in for
    // the width on screen.
    const auto keep = [&draws](const std::function<qsizetype(const TarotSnapshot&)>& length) {
        std::optional<TarotSnapshot> best;
        const QDateTime start(QDate(2024, 1, 1), QTime(9, 0), QTimeZone::utc());
        for (int day = 0; day < 730; ++day) {
            const TarotSnapshot draw = TarotService::daily(TarotConfig{true}, start.addDays(day));
            if (!best || length(draw) > length(*best))
                best = draw;
        }
        draws.push_back(*best);
    };
    keep([](const TarotSnapshot& s) { return s.reading.size(); });
    keep([](const TarotSnapshot& s) {
        qsizetype n = 0;
        // The 5 is the separator between two keywords on the tile. Counting it once per word gives
        // one too many, which adds the same amount to each line that has keywords and leaves their
        // order alone.
        for (const QString& word : s.keywords)
            n += word.size() + 5;
        return n;
    });
    keep([](const TarotSnapshot& s) { return s.prompt.size(); });
    keep([](const TarotSnapshot& s) { return s.imageDescription.size(); });
    keep([](const TarotSnapshot& s) {
        // The three life lines are separate texts, so the longest single one decides and not their
        // sum.
        return std::max({s.love.size(), s.work.size(), s.money.size()});
    });
    keep([](const TarotSnapshot& s) { return s.card.name.size(); });
    keep([](const TarotSnapshot& s) { return s.affirmation.size(); });
    // One draw for each measure, seven in all; the same day may be in the list more than once.
    return draws;
}

// Holds no state of its own; it ties the test below to the type of its parameter.
class TarotWidths : public ::testing::TestWithParam<WidthCases::Case> {};

} // namespace

// Every text of the longest draws is drawn whole, inside the content and clear of the others
// and of the card.
TEST_P(TarotWidths, LongestDrawsAreWholeAndApart)
{
    // Static, so the search through 7 times 730 draws runs once in the program and not once for
    // each parameter.
    static const std::vector<TarotSnapshot> draws = longestDraws();
    const auto [dark, offset, placement] = GetParam();
    Appearance appearance(dark, offset);
    for (const TarotSnapshot& draw : draws) {
        SCOPED_TRACE(draw.card.name.toStdString() + (draw.reversed ? " reversed" : " upright"));
        TarotTile tile(draw);
        // Comes before the checks because the labels get their frames, and some of them are
        // hidden, when the tile is laid out for this width.
        const QImage image = renderTile(&tile, placement.width, dark);
        std::vector<std::pair<std::string, const FunTextView*>> texts = {
            {"orientation", tile.orientationLabel()},
            {"name", tile.nameLabel()},
            {"keywords", tile.keywordLabel()},
            {"description", tile.descriptionLabel()},
            {"reading", tile.readingLabel()},
            {"prompt caption", tile.promptCaption()},
            {"prompt", tile.promptLabel()}};
        for (int i = 0; i < 3; ++i) {
            texts.emplace_back("life caption " + std::to_string(i), tile.lifeCaptions()[i]);
            texts.emplace_back("life " + std::to_string(i), tile.lifeLabels()[i]);
        }
        // Grown by one pixel on each side, so a frame that is rounded outwards still counts as
        // inside.
        const QRect content = tile.contentRect().adjusted(-1, -1, 1, 1);
        std::vector<std::pair<std::string, QRect>> shown = {{"card", tile.cardView()->geometry()}};
        for (const auto& [name, view] : texts) {
            // Parts that the compact form leaves out have no frame worth checking and stay out of
            // the overlap test too.
            if (view->isHidden())
                continue;
            EXPECT_TRUE(showsWhole(*view))
                << name << " shows \"" << shownText(*view).toStdString() << '"';
            EXPECT_TRUE(content.contains(view->geometry())) << name;
            shown.emplace_back(name, view->geometry());
        }
        // isVisibleTo() asks whether the pill would be seen if the tile were shown, so the answer
        // does not depend on the tile being on screen.
        if (tile.affirmationPill()->isVisibleTo(&tile)) {
            shown.emplace_back("affirmation", tile.affirmationPill()->geometry());
            // The label's own geometry is relative to the pill. That is why the overlap test gets
            // the pill's frame, and the label is checked just for showing its whole text.
            const FunTextView& affirmation = *tile.affirmationPill()->label();
            EXPECT_TRUE(showsWhole(affirmation))
                << "affirmation shows \"" << shownText(affirmation).toStdString() << '"';
            // Compares the end of the text, which allows for something in front of the
            // affirmation.
            EXPECT_TRUE(affirmation.text().text.endsWith(draw.affirmation));
        }
        // Starting j after i takes each pair once and never a part with itself. With nothing
        // hidden there are 15 parts and so 105 pairs.
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                    << shown[i].first << " overlaps " << shown[j].first;
        // Compares addresses, not contents, so one picture is written for each parameter even if
        // the same draw is in the list again. The front is the draw with the longest reading.
        if (&draw == &draws.front())
            writePng(image, QStringLiteral("tarot-longest-%1-o%2-%3")
                                .arg(placement.width)
                                .arg(offset)
                                .arg(dark ? "dark" : "light"));
    }
}

// Turns each width case into a test with its own name, so a failure tells the width, look and
// offset it belongs to.
INSTANTIATE_TEST_SUITE_P(BoardWidths, TarotWidths, ::testing::ValuesIn(WidthCases::all()),
                         WidthCases::name);
