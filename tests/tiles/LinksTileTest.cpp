/*
 * Checks the quick links tile from its pure grid arithmetic up to painted images. The free helpers
 * make links with fresh identifiers, and the fixture swaps the desktop opener for a lambda that
 * appends to `opened`, so a click, an accessible press or a direct call can be judged by what
 * lands in that vector. Tests that count openings rely on it starting empty for each test, since
 * the framework builds a new fixture every time. The last test writes images and checks the
 * geometry of the same tiles.
 */
#include "TileTesting.h"

#include "TempHome.h"
#include "look/TileMetrics.h"
#include "look/UrlOpener.h"
#include "tiles/LinksTile.h"

#include <gtest/gtest.h>

#include <QAccessible>

using namespace TileTesting;

namespace {

// Each call mints a new identifier, so two links with the same label and address still differ in
// `id`.
WidgetConfig::Link link(const QString& label, const QString& url,
                        const QString& symbol = QStringLiteral("globe"))
{
    return {QUuid::createUuid(), label, symbol, url};
}

// Labels and addresses count from 1: `links(3)` ends with "Link 3" and an address ending in /3. A
// count of 0 gives an empty vector.
std::vector<WidgetConfig::Link> links(int count)
{
    std::vector<WidgetConfig::Link> out;
    for (int i = 0; i < count; ++i)
        out.push_back(link(QStringLiteral("Link %1").arg(i + 1),
                           QStringLiteral("https://example.org/%1").arg(i + 1)));
    return out;
}

class LinksTileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds a bare `this`, so it must not outlive the fixture; `TearDown` replaces
        // it while `opened` still exists.
        UrlOpener::setOpenerForTesting([this](const QUrl& url) { opened.push_back(url); });
    }
    void TearDown() override { UrlOpener::setOpenerForTesting({}); }

    // Declared first, so it is built before `appearance` and destroyed after it.
    TempHome home;
    Appearance appearance{false, 0};
    std::vector<QUrl> opened;
};

} // namespace

// Pins the grid arithmetic: buttons are 36 high with gaps of 8, and two columns share the width,
// (300 - 8) / 2 = 146. The second column therefore starts at 18 + 146 + 8 = 172.
TEST_F(LinksTileTest, GridOfTwoColumnsCentredVertically)
{
    // Three links at text offset 0: a 156-point tile, so a content rectangle 94 points high.
    EXPECT_EQ(TileMetrics::linksHeight(3), 156);
    // Three links need two rows, 36 + 8 + 36 = 80 high. The 14 points left of 94 are split evenly,
    // so the first row starts at 44 + 7 = 51 and the second at 51 + 44 = 95.
    const auto three = LinksTile::buttonFrames(3, QRectF(18, 44, 300, 94));
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], QRectF(18, 51, 146, 36));
    EXPECT_EQ(three[1], QRectF(172, 51, 146, 36));
    EXPECT_EQ(three[2], QRectF(18, 95, 146, 36));

    // A grid taller than its rectangle starts at the top and runs past the bottom.
    const auto tall = LinksTile::buttonFrames(6, QRectF(0, 10, 300, 60));
    EXPECT_EQ(tall.front().top(), 10);
    // Three rows take 124 points where only 60 are available. Plain centring would start the grid
    // 32 points above the rectangle, so the top has to be held at 10.
    EXPECT_EQ(tall.back().bottom(), 10 + 3 * 36 + 2 * 8);
    EXPECT_TRUE(LinksTile::buttonFrames(0, QRectF(0, 0, 300, 94)).empty());
}

TEST_F(LinksTileTest, HeaderAndLaidOutButtons)
{
    LinksTile one(links(1));
    EXPECT_EQ(one.title(), QStringLiteral("Quick Links"));
    // The count is put before a fixed word, so one link also reads as "links".
    EXPECT_EQ(one.trailingText(), QStringLiteral("1 links"));
    EXPECT_EQ(one.fixedHeight(), TileMetrics::linksHeight(1));
    layOut(&one, QSize(336, int(one.fixedHeight())));
    // A tile 336 wide leaves 300 for content after 18 on each side. A lone button keeps the width
    // of one column, 146, and does not stretch across the row.
    EXPECT_EQ(one.buttons()[0]->geometry().width(), 300 / 2 - 4);

    LinksTile none({});
    EXPECT_EQ(none.trailingText(), QStringLiteral("0 links"));
    EXPECT_TRUE(none.emptyLabel().visible);
    EXPECT_EQ(none.emptyLabel().text,
              QStringLiteral("No links yet — open widget settings to add some."));
    // The label's frame is read only after layout, while its text and visibility are already set
    // by the constructor.
    layOut(&none, QSize(336, int(none.fixedHeight())));
    EXPECT_EQ(none.emptyLabel().frame.topLeft(), QPointF(18, 54));
    EXPECT_FALSE(one.emptyLabel().visible);
}

TEST_F(LinksTileTest, ButtonShowsItsSymbolOrTheLinkSymbol)
{
    const LinkButtonView known(QStringLiteral("Mail"), QStringLiteral("envelope.fill"),
                               QStringLiteral("mailto:me@example.org"));
    EXPECT_EQ(known.symbol(), QStringLiteral("envelope.fill"));
    // A symbol name that is not known falls back to "link", so a button built from a bad stored
    // name still has an icon to draw.
    const LinkButtonView unknown(QStringLiteral("X"), QStringLiteral("no.such.symbol"),
                                 QStringLiteral("https://example.org"));
    EXPECT_EQ(unknown.symbol(), QStringLiteral("link"));

    const auto parts = known.layoutFor(QSizeF(146, 36));
    // The icon box is 16 by 13, inset 10 from the left and centred in height: (36 - 13) / 2 =
    // 11.5. The title follows after a gap of 6, at 10 + 16 + 6 = 32, and stops 8 short of the
    // right edge: 146 - 32 - 8 = 106.
    EXPECT_EQ(parts.icon, QRectF(10, 11.5, 16, 13));
    EXPECT_EQ(parts.title.left(), 32);
    EXPECT_EQ(parts.title.width(), 106);
    // At 30 wide the same sum gives 30 - 32 - 8 = -10, so the title width is held at 0 instead of
    // going negative.
    EXPECT_EQ(known.layoutFor(QSizeF(30, 36)).title.width(), 0);
}

TEST_F(LinksTileTest, ClickReleasedInsideOpensOnceThroughTheOpener)
{
    LinkButtonView button(QStringLiteral("Docs"), QStringLiteral("book"),
                          QStringLiteral("https://example.org/docs"));
    layOut(&button, QSize(146, 36));
    click(&button, QPointF(70, 18));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/docs")));

    // A press dragged off the button opens nothing.
    press(&button, QPointF(70, 18));
    // x = 200 lies outside the 146-wide button. The count stays at the 1 left by the earlier
    // click, as `opened` is not cleared in between.
    release(&button, QPointF(200, 18));
    EXPECT_EQ(opened.size(), 1u);
}

// `press()` and `openLink()` answer different questions: the first tells whether the address
// parsed, the second whether it was handed to the opener. An ftp address gives true from one and
// false from the other.
TEST_F(LinksTileTest, AButtonIsAnAccessibleLinkWhosePressReportsWhetherTheAddressParsed)
{
    LinkButtonView good(QStringLiteral("Docs"), QStringLiteral("book"),
                        QStringLiteral("https://example.org/docs"));
    LinkButtonView bad(QStringLiteral("Bad"), QStringLiteral("link"),
                       QStringLiteral("https://exa mple.org"));
    // Goes through Qt's accessibility lookup, as a screen reader would, so the role, the name and
    // the press action are tested as they are exposed to assistive tools.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&good);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Link);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Docs"));
    ASSERT_NE(access->actionInterface(), nullptr);
    EXPECT_TRUE(access->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/docs")));

    EXPECT_TRUE(good.press());
    EXPECT_FALSE(bad.press());
    // One opening came from the accessible action and one from `good.press()`; the address with a
    // space in its host added none.
    EXPECT_EQ(opened.size(), 2u);
    // A parsed address reports success even where the opener refuses its scheme.
    EXPECT_TRUE(LinkButtonView(QStringLiteral("F"), QStringLiteral("link"),
                               QStringLiteral("ftp://example.org"))
                    .press());
}

// The scheme decides: http, https and mailto go through, others are refused. An address without a
// scheme is not completed, and a web scheme with no host is refused too.
TEST_F(LinksTileTest, OnlyWebAndMailAddressesOpen)
{
    const struct {
        QString url;
        bool opens;
    } cases[] = {
        {"https://example.org", true},   {"http://example.org/a?b=c", true},
        {"mailto:me@example.org", true}, {"file:///etc/passwd", false},
        {"ftp://example.org", false},    {"javascript:alert(1)", false},
        {"example.org", false}, // no scheme is added
        {"https://exa mple.org", false}, {"https://", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count below belongs to this address alone.
        opened.clear();
        const LinkButtonView button(QStringLiteral("L"), QStringLiteral("link"), c.url);
        EXPECT_EQ(button.openLink(), c.opens) << c.url.toStdString();
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url.toStdString();
    }
}

TEST_F(LinksTileTest, PngsInLightAndDarkWithNothingClippedOrOverlapping)
{
    // Runs two checks in two coordinate systems: icon and title against their own button, then the
    // buttons against the tile's content rectangle. The downcast holds because each factory passed
    // to `writePngs` below builds a `LinksTile`.
    const auto check = [](TileView& view, const QString& context) {
        auto& tile = static_cast<LinksTile&>(view);
        std::vector<Part> parts;
        for (std::size_t i = 0; i < tile.buttons().size(); ++i) {
            const LinkButtonView* button = tile.buttons()[i];
            parts.push_back({QStringLiteral("button %1").arg(i), button->geometry()});
            const PaintedText& title = button->titleLabel();
            expectInsideAndDisjoint(
                {{"icon", button->layoutFor(button->size()).icon},
                 {"title", inkRect(title.font, title.shownText(), title.frame)}},
                QRectF(QPointF(0, 0), QSizeF(button->size())), Slack::pointEveryPart,
                context + QStringLiteral(" button ") + title.text);
        }
        if (tile.emptyLabel().visible) {
            const PaintedText& empty = tile.emptyLabel();
            parts.push_back({"empty", inkRect(empty.font, empty.shownText(), empty.frame)});
        }
        expectInsideAndDisjoint(parts, tile.contentRect(), Slack::pointEveryPart, context);
    };
    // No links are set here, so `effectiveLinks()` supplies the ones the first image shows. The
    // lambda keeps its own copy of the configuration.
    WidgetConfig defaults;
    writePngs(
        QStringLiteral("links"), 360,
        [defaults] { return std::make_unique<LinksTile>(defaults.effectiveLinks()); }, check);
    writePngs(
        QStringLiteral("links-three"), 360, [] { return std::make_unique<LinksTile>(links(3)); },
        check);
    writePngs(
        QStringLiteral("links-empty"), 360,
        [] { return std::make_unique<LinksTile>(std::vector<WidgetConfig::Link>{}); }, check);
}
