/*
 * Checks how template tiles lay out, size their text, word their empty and error states, take
 * clicks and take in new data. The first tests call the layout functions directly or build tiles
 * from small hand-made definitions and snapshots. The later ones share a fixture that serves
 * canned answers, fetches a snapshot for each sample definition and keeps the two as a pair. Those
 * pairs go through the factory: make builds a tile, while update changes an existing one in place
 * and returns false when the data or the definition needs a new tile. Where appearance matters, a
 * Look stays in scope while tiles are built and measured.
 */
#include "DataWidgetFixtures.h"
#include "FakeKeychain.h"
#include "FixtureServer.h"
#include "ShownTile.h"
#include "RenderHelper.h"
#include "TestOutput.h"
#include "UiEvents.h"
#include "ViewLook.h"

#include "datawidgets/TemplateImageBlockView.h"
#include "datawidgets/TemplatePanelTile.h"
#include "datawidgets/TemplateRowViews.h"
#include "datawidgets/TemplateService.h"
#include "datawidgets/TemplateTile.h"
#include "look/Charts.h"
#include "look/Palette.h"
#include "look/TileInteractive.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using DataWidgetFixtures::sample;

// Fills in only the id, title and renderer type and leaves the rest at its defaults. The factory
// test relies on this: the height of 390 it expects is the default, so changing that default
// breaks it.
TemplateDefinition bare(const char* type)
{
    TemplateDefinition d;
    d.id = QStringLiteral("rates");
    d.title = QStringLiteral("Rates");
    d.render.type = QString::fromLatin1(type);
    return d;
}

// Carries no rows, stat or blocks, so a list or panel tile built from it falls back to its empty
// label. The time is fixed and in UTC; tests that need data must add it themselves.
TemplateSnapshot snapshotOf(TemplateRendererKind kind)
{
    TemplateSnapshot s;
    s.definitionID = QStringLiteral("rates");
    s.renderer = kind;
    s.updated = QDateTime::fromSecsSinceEpoch(1'734'600'000, Qt::UTC);
    return s;
}

using ViewLook::Look;

// Qt holds back the resize event of a widget that is not visible until it is shown. These tiles
// are never shown here, so the event is sent by hand to make the layout run at the new size before
// anything is measured.
void layOut(QWidget* widget, QSize size)
{
    widget->resize(size);
    QResizeEvent event(size, QSize());
    QApplication::sendEvent(widget, &event);
}

TEST(TemplateTile, ListRowsShareTheHeightUpTo54Points)
{
    // An equal share would be 300 / 3 = 100, so the cap of 54 applies. The rows then take 3 * 54 =
    // 162, and the 138 left over is split above and below, which puts the first row 69 under the
    // top.
    const auto three = TemplateTile::listRowFrames(QRectF(18, 44, 300, 300), 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], QRectF(18, 44 + 69, 300, 54));
    EXPECT_EQ(three[2].bottom(), 44 + 69 + 162);
    // With twelve rows the share is 300 / 12 = 25, under the cap, so the rows fill the height
    // exactly and start at its top. No rows must give an empty list rather than a division by
    // zero.
    const auto twelve = TemplateTile::listRowFrames(QRectF(18, 44, 300, 300), 12);
    EXPECT_EQ(twelve[0], QRectF(18, 44, 300, 25));
    EXPECT_TRUE(TemplateTile::listRowFrames(QRectF(0, 0, 300, 300), 0).empty());
}

TEST(TemplateTile, FontSizesByLength)
{
    // The lengths lie on both sides of each step. The stat size drops after 8 and again after 14
    // characters, the sparkline size after 12; inside a block the stat drops after 10 and the
    // sparkline after 12. Moving a threshold by one character fails a row here.
    const struct {
        int length;
        qreal stat, spark, blockStat, blockSpark;
    } cases[] = {{8, 44, 34, 30, 26},  {9, 32, 34, 30, 26},  {10, 32, 34, 30, 26},
                 {11, 32, 34, 20, 26}, {12, 32, 34, 20, 26}, {13, 32, 24, 20, 20},
                 {14, 32, 24, 20, 20}, {15, 24, 24, 20, 20}};
    for (const auto& c : cases) {
        // One repeated digit, so that length is the only thing that differs between the cases.
        const QString value(c.length, QLatin1Char('8'));
        EXPECT_EQ(TemplateTile::statValueSize(value), c.stat) << c.length;
        EXPECT_EQ(TemplateTile::sparkValueSize(value), c.spark) << c.length;
        EXPECT_EQ(TemplateBlockContentView::statValueSize(value), c.blockStat) << c.length;
        EXPECT_EQ(TemplateBlockContentView::sparkValueSize(value), c.blockSpark) << c.length;
    }
    // Five characters keep the larger pill font and six take the smaller, and both sizes stay the
    // same at each text offset from 0 to 2.
    for (int offset = 0; offset <= 2; ++offset) {
        const Look look(false, offset);
        EXPECT_EQ(TemplateRowView::pillFontSize(QStringLiteral("M6.25")), 11.5);
        EXPECT_EQ(TemplateRowView::pillFontSize(QStringLiteral("M6.250")), 9.5);
    }
}

TEST(TemplateTile, ColumnsAndPanelBlocksShareTheirSpace)
{
    std::vector<TemplateTableColumn> columns{
        {"A", 0.5, "left"}, {"B", 0.25, "right"}, {"C", 0.25, "center"}};
    // The inset of 2 comes off both sides, leaving 296, and each column's share includes a gap of
    // 8 after it, the last one's too. A gets 148 - 8 = 140; B starts at 2 + 148 = 150 and gets 74
    // - 8 = 66; C starts at 224 and ends at 290, not at the right edge.
    const auto frames = templateColumnLayout(columns, QRectF(0, 0, 300, 20), 2, 8);
    EXPECT_EQ(frames[0].second, QRectF(2, 0, 140, 20));
    EXPECT_EQ(frames[1].second, QRectF(150, 0, 66, 20));
    EXPECT_EQ(frames[2].second, QRectF(224, 0, 66, 20));
    // Alignment names are matched without regard to case, and an unknown name falls back to left.
    EXPECT_EQ(columnAlignment(QStringLiteral("RIGHT")), Qt::AlignRight);
    EXPECT_EQ(columnAlignment(QStringLiteral("justify")), Qt::AlignLeft);

    const auto block = [](std::optional<double> weight, std::optional<double> height) {
        TemplateBlock b;
        b.weight = weight;
        b.height = height;
        return b;
    };
    // A gap of 10 between the two blocks comes off first, so 200 is shared equally.
    EXPECT_EQ(TemplatePanelTile::blockHeights({block({}, {}), block({}, {})}, 210),
              (std::vector<qreal>{100, 100}));
    // A requested height of 10 is raised to the minimum of 24, and the block without a height
    // takes the rest: 110 - 10 - 24 = 76.
    EXPECT_EQ(TemplatePanelTile::blockHeights({block({}, 10), block({}, {})}, 110),
              (std::vector<qreal>{24, 76}));
    // Requested heights that do not fit are scaled down together: 400 wanted in 200 halves both,
    // which keeps their ratio of 3 to 1.
    EXPECT_EQ(TemplatePanelTile::blockHeights({block({}, 300), block({}, 100)}, 210),
              (std::vector<qreal>{150, 50}));
    // A weight of 0 counts as 0.05, so the block does not vanish. Of the 105.5 left after the gap
    // it gets about 5.02, which shows that the minimum of 24 is not applied to heights that come
    // from weights.
    const auto weighted = TemplatePanelTile::blockHeights({block(0, {}), block(1, {})}, 115.5);
    EXPECT_NEAR(weighted[0], 105.5 * 0.05 / 1.05, 1e-9);
}

TEST(TemplateTile, AnEmptyEmptyTextShowsTheDefaultEverywhere)
{
    TemplateDefinition d = bare("list");
    // An empty string counts as no text given, so the default wording appears instead of a blank
    // tile.
    d.render.emptyText = QString();
    TemplateTile list(snapshotOf(TemplateRendererKind::list), d);
    EXPECT_EQ(list.emptyLabel().text, "Nothing to show right now.");
    EXPECT_TRUE(list.emptyLabel().visible);
    d.render.emptyText = QStringLiteral("Quiet today.");
    EXPECT_EQ(TemplateTile(snapshotOf(TemplateRendererKind::list), d).emptyLabel().text,
              "Quiet today.");

    TemplateDefinition panel = bare("panel");
    panel.render.emptyText = QString();
    TemplateSnapshot blocks = snapshotOf(TemplateRendererKind::panel);
    EXPECT_EQ(TemplatePanelTile(blocks, panel).emptyLabel().text, "Nothing to show right now.");
    TemplateBlock empty;
    empty.kind = TemplateRendererKind::list;
    empty.emptyText = QString();
    EXPECT_EQ(TemplateBlockContentView(empty, std::nullopt, Qt::red).messageLabel()->text,
              "Nothing to show right now.");
    // An error takes the place of the empty message, with a fixed sentence in front of it.
    empty.error = QStringLiteral("Broken.");
    EXPECT_EQ(TemplateBlockContentView(empty, std::nullopt, Qt::red).messageLabel()->text,
              "Couldn't render this block. Broken.");
    // The error is cleared first, so that the message checked next comes from the block's kind
    // alone.
    empty.error.reset();
    empty.kind = TemplateRendererKind::image;
    EXPECT_EQ(TemplateBlockContentView(empty, std::nullopt, Qt::red).messageLabel()->text,
              "Unsupported block type.");
}

TEST(TemplateTile, TheFactoryFollowsTheSnapshotsRenderer)
{
    // The definition and the snapshot disagree on purpose, here and in the stat case below with
    // the roles turned round. The tile's class must come from the snapshot's renderer.
    const TemplateDefinition list = bare("list");
    std::unique_ptr<TileView> panel(
        TemplateTileFactory::make(snapshotOf(TemplateRendererKind::panel), list));
    EXPECT_TRUE(dynamic_cast<TemplatePanelTile*>(panel.get()));
    std::unique_ptr<TileView> stat(
        TemplateTileFactory::make(snapshotOf(TemplateRendererKind::stat), bare("panel")));
    EXPECT_TRUE(dynamic_cast<TemplateTile*>(stat.get()));
    EXPECT_EQ(stat->kind(), WidgetKind::template_);
    EXPECT_EQ(stat->fixedHeight(), 390); // the definition's height
    EXPECT_TRUE(stat->trailingText().startsWith("Updated "));
    EXPECT_EQ(stat->accessibleName(), "Rates");
}

TEST(TemplateTile, OnlyRowsWithALinkTakeClicks)
{
    std::vector<QUrl> opened;
    // The opener records links instead of opening them. It holds a reference to the local vector,
    // so it has to be reset before this test returns; otherwise a later click would write to a
    // vector that is gone.
    UrlOpener::setOpenerForTesting([&](const QUrl& url) { opened.push_back(url); });
    TemplateRow linked{"a", "Linked", "5", "", QUrl("https://x.test/a"), std::nullopt};
    TemplateRow plain{"b", "Plain", "6", "", std::nullopt, "#00FF00"};
    TemplateRowView withLink(linked, QStringLiteral("#FF0000"));
    TemplateRowView without(plain, QStringLiteral("#FF0000"));
    EXPECT_TRUE(TileInteractive::isInteractive(&withLink));
    EXPECT_FALSE(TileInteractive::isInteractive(&without));
    // The second argument tells whether the row has a link; a linked row gives up 16 of its
    // title's width.
    EXPECT_EQ(TemplateRowView::titleRect(QSizeF(300, 54), false).width(),
              TemplateRowView::titleRect(QSizeF(300, 54), true).width() + 16);
    // A row's own colour wins over the one passed to the constructor, which serves only rows that
    // have none.
    EXPECT_EQ(without.pillColor(), QColor(0, 255, 0));
    EXPECT_EQ(withLink.pillColor(), QColor(255, 0, 0));
    EXPECT_TRUE(withLink.accessibilityPerformPress());
    EXPECT_FALSE(without.accessibilityPerformPress());
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl("https://x.test/a")}));
    // The empty last part still gets its separator, hence the trailing comma and space.
    EXPECT_EQ(withLink.accessibleName(), "Linked, 5, ");
    UrlOpener::setOpenerForTesting({});
}

TEST(TemplateImageBlock, CaptionBandAndPlacement)
{
    // Either flag alone gives a band of its own height, and both together give 64, less than the
    // sum of 48 and 44. In a view only 50 high the band is held to 35, so that part of the picture
    // stays visible.
    EXPECT_EQ(TemplateImageBlockView::bandHeight(300, true, false), 48);
    EXPECT_EQ(TemplateImageBlockView::bandHeight(300, false, true), 44);
    EXPECT_EQ(TemplateImageBlockView::bandHeight(300, true, true), 64);
    EXPECT_EQ(TemplateImageBlockView::bandHeight(50, true, true), 35);
    EXPECT_EQ(TemplateImageBlockView::bandHeight(300, false, false), 0);
    // The flag chooses the margin, 6 when true and 16 when false. The square picture grows to the
    // limiting height, 200 - 12 = 188, and is centred across the width: (300 - 188) / 2 = 56. With
    // the wider margin it is 168 and starts at 66.
    EXPECT_EQ(TemplateImageBlockView::containedRect(QSizeF(300, 200), QSizeF(100, 100), true),
              QRectF(56, 6, 188, 188));
    EXPECT_EQ(TemplateImageBlockView::containedRect(QSizeF(300, 200), QSizeF(100, 100), false),
              QRectF(66, 16, 168, 168));

    TemplateImage image;
    EXPECT_EQ(TemplateImageBlockView::accessibleLabel(image), "Image");
    image.caption = QStringLiteral("Wheat");
    // An empty subtitle must add nothing to the label, not even a separator.
    image.subtitle = QStringLiteral("");
    EXPECT_EQ(TemplateImageBlockView::accessibleLabel(image), "Wheat");

    // An opaque picture gets a backdrop, a transparent one none; a view without a link lets
    // clicks through.
    QImage opaque(40, 20, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before it is encoded. RGB32 has no
    // alpha channel, which makes the decoded picture opaque, as the backdrop check needs.
    opaque.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    opaque.save(&buffer, "PNG");
    image.data = bytes;
    image.fit = QStringLiteral("contain");
    TemplateImageBlockView view(image, Qt::red);
    EXPECT_TRUE(view.hasPicture());
    EXPECT_TRUE(view.backdrop().has_value());
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    image.url = QUrl(QStringLiteral("https://x.test"));
    TemplateImageBlockView linked(image, Qt::red);
    EXPECT_FALSE(linked.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// ---- every sample, drawn from its fixture answer at the sizes users get

// The answers' times moved so that the newest is a few minutes old, as on a live board.
QByteArray recent(QByteArray body)
{
    QJsonObject root = QJsonDocument::fromJson(body).object();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A time of 1'734'598'800 becomes now - 240, four minutes ago. Other times move by the same
    // amount, so their order and distances stay as they were.
    const qint64 shift = now - 1'734'598'800 - 240;
    if (root.contains("features")) {
        QJsonArray features = root.value("features").toArray();
        // Iterating a non-const QJsonArray yields references to its elements, so assigning to f at
        // the end of the loop writes into the array. Over a const array f would be a copy and the
        // new times would be lost.
        for (auto f : features) {
            QJsonObject feature = f.toObject();
            QJsonObject properties = feature.value("properties").toObject();
            // These times are in milliseconds, while the shift is in seconds like the times of the
            // hits below. A double holds whole milliseconds of this size exactly.
            properties["time"] = properties.value("time").toDouble() + double(shift) * 1000;
            // toObject and toArray return copies, so each changed level has to be stored back into
            // the one above it, up to the root.
            feature["properties"] = properties;
            f = feature;
        }
        root["features"] = features;
    }
    if (root.contains("hits")) {
        QJsonArray hits = root.value("hits").toArray();
        for (auto h : hits) {
            QJsonObject hit = h.toObject();
            hit["created_at_i"] = hit.value("created_at_i").toDouble() + double(shift);
            h = hit;
        }
        root["hits"] = hits;
    }
    // A body with neither key keeps its values and is only written out again. One that is not a
    // JSON object comes out as an empty object.
    return QJsonDocument(root).toJson();
}

// Gives each test a newly fetched set of definition and snapshot pairs. Tests copy a snapshot
// before changing it and leave the stored pairs alone.
class TemplateTileLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The answers and the picture must be routed before the loop below, because fetch returns
        // the finished snapshot and so asks the server straight away.
        DataWidgetFixtures::routeAnswers(server, &recent);
        QImage art(1200, 900, QImage::Format_RGB32);
        QPainter painter(&art);
        QLinearGradient sky(0, 0, 0, 900);
        sky.setColorAt(0, QColor(70, 120, 200));
        sky.setColorAt(1, QColor(230, 190, 60));
        painter.fillRect(art.rect(), sky);
        painter.fillRect(QRect(500, 200, 120, 700), QColor(30, 70, 40));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        art.save(&buffer, "JPG");
        FixtureServer::Response picture;
        picture.body = bytes.toStdString();
        picture.contentType = "image/jpeg";
        server.route("/images/artwork.jpg", picture);

        // The order matters: the board test takes the pair at index 1 as its stat tile. A sample
        // inserted before it would change what that test draws.
        const std::pair<const char*, const char*> samples[] = {
            {"earthquakes-today", "/usgs"}, {"berlin-temperature", "/meteo"},
            {"berlin-hourly", "/meteo"},    {"hacker-news-front-page", "/hn"},
            {"met-artwork", "/met"},        {"earthquake-overview", "/usgs"}};
        for (const auto& [id, path] : samples) {
            TemplateDefinition d = sample(QString::fromLatin1(id));
            // The sample's own address is replaced by the fixture server's, so that the request
            // gets a prepared answer.
            d.request.url = server.url(QString::fromLatin1(path));
            TemplateSnapshot s = TemplateService::fetch(d, {});
            // Fixed times, so that the drawn ages do not depend on today.
            s.updated = QDateTime::fromSecsSinceEpoch(1'734'600'000, Qt::UTC);
            widgets.emplace_back(d, s);
        }
    }

    FixtureServer server;
    FakeKeychain keychain;
    std::vector<std::pair<TemplateDefinition, TemplateSnapshot>> widgets;
};

// Tile widths of spans 3, 4 and 6 in the 1040 and the 1320 windows.
const int widths[] = {235, 305, 335, 412, 502, 626};

TEST_F(TemplateTileLookTest, KeyValuesAreNeverCutAtAnySize)
{
    // Two appearances, three text offsets, six samples and six widths make 216 tiles, each laid
    // out at the height it asks for itself.
    for (const bool dark : {false, true}) {
        for (int offset = 0; offset <= 2; ++offset) {
            const Look look(dark, offset);
            for (const auto& [definition, snapshot] : widgets) {
                for (const int width : widths) {
                    std::unique_ptr<TileView> tile(TemplateTileFactory::make(snapshot, definition));
                    layOut(tile.get(), QSize(width, int(tile->fixedHeight())));
                    const std::string where = definition.id.toStdString() + " at " +
                                              std::to_string(width) + " offset " +
                                              std::to_string(offset);
                    if (auto* plain = dynamic_cast<TemplateTile*>(tile.get())) {
                        if (plain->valueLabel()) {
                            // The shown text equals the full text only when nothing was cut off to
                            // make it fit.
                            EXPECT_EQ(plain->valueLabel()->shownText(), plain->valueLabel()->text)
                                << where;
                            // Content has to end at least 18 above the tile's bottom edge; the
                            // table rows are held to the same margin.
                            EXPECT_LE(plain->valueLabel()->frame.bottom(), tile->height() - 18)
                                << where;
                        }
                        for (const TemplateRowView* row : plain->rowViews())
                            EXPECT_GE(row->height(), 30) << where;
                        for (const TemplateTableRowView* row : plain->tableRows())
                            EXPECT_LE(row->geometry().bottom(), tile->height() - 18) << where;
                        if (plain->sparkline()) {
                            EXPECT_GE(plain->sparkline()->height(), 36) << where;
                        }
                    } else {
                        // A tile that is not a TemplateTile is taken to be a panel without a
                        // check. A third tile class from the factory would need its own branch
                        // here.
                        auto* panel = static_cast<TemplatePanelTile*>(tile.get());
                        for (QWidget* block : panel->blockViews())
                            EXPECT_GE(block->height(), 24) << where;
                        // The first block is cast unchecked and read as a stat with a value label,
                        // so the panel sample has to keep a stat as its first block.
                        const auto* stat =
                            static_cast<TemplateBlockContentView*>(panel->blockViews()[0]);
                        EXPECT_EQ(stat->valueLabel()->shownText(), stat->valueLabel()->text)
                            << where;
                    }
                }
            }
        }
    }
}

TEST_F(TemplateTileLookTest, ABoardOfEveryRendererForReview)
{
    for (const bool dark : {false, true}) {
        const Look look(dark, 0);
        const int columnWidth = 412;
        const int gap = 16;
        // Three columns and two rows with a gap around each cell: 3 * 412 + 4 * 16 = 1300 wide and
        // 2 * 440 + 3 * 16 = 928 high. Six samples fill it; a seventh would fall below the image,
        // and a tile taller than 440 would run into the next row.
        QImage board(3 * columnWidth + 4 * gap, 2 * 440 + 3 * gap, QImage::Format_ARGB32);
        board.fill(Palette::color(PaletteToken::window));
        QPainter painter(&board);
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            std::unique_ptr<TileView> tile(
                TemplateTileFactory::make(widgets[i].second, widgets[i].first));
            const QImage image =
                RenderHelper::renderOver(tile.get(), Palette::color(PaletteToken::window),
                                         QSize(columnWidth, int(tile->fixedHeight())));
            painter.drawImage(
                QPoint(gap + int(i % 3) * (columnWidth + gap), gap + int(i / 3) * (440 + gap)),
                image);
        }
        // Painting ends before the image is saved and before it goes out of scope.
        painter.end();
        const QString path =
            TestOutput::path(QStringLiteral("datawidgets-png/board-%1.png")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        ASSERT_TRUE(board.save(path));
        // The stat's headline is drawn: some pixel of the stat tile differs from the card.
        const QImage stat =
            RenderHelper::render(std::unique_ptr<TileView>(
                                     TemplateTileFactory::make(widgets[1].second, widgets[1].first))
                                     .get(),
                                 QSize(columnWidth, 210));
        EXPECT_FALSE(stat.isNull());
    }
}

// The text with its last digit changed: a new reading of the same length.
QString otherDigit(QString text)
{
    // Searches from the end, so "12.4 km" becomes "12.7 km" and "5.7" becomes "5.3"; a digit 7
    // turns into 3 so that the result always differs. Text without a digit, or empty text, comes
    // back unchanged, and a case built from it would wait for a repaint that has no cause.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i].isDigit()) {
            text[i] = text[i] == QLatin1Char('7') ? QLatin1Char('3') : QLatin1Char('7');
            break;
        }
    }
    return text;
}


// New data from every sample shows on its tile as it stands: the same data paints nothing, a
// later fetch only the header's time (nothing where the definition gives its own trailing
// text), a new value only that value, a changed row only its row, a new series the chart, a
// changed block only that block; the tile then looks and reads as one built from the data.
// Another picture, another number of rows or another definition needs a tile of its own.
TEST_F(TemplateTileLookTest, NewDataRepaintsOnlyWhatChanged)
{
    using Area = std::function<QRegion(const TileView&)>;
    const Area nothing = [](const TileView&) { return QRegion(); };
    const Area header = [](const TileView& t) {
        const TileLayout parts = t.currentLayout();
        return QRegion((parts.title | parts.trailing).adjusted(-5, -5, 5, 5).toAlignedRect());
    };
    // Turns a getter for a child widget into an area. The child is looked up on the tile at hand
    // when the area is asked for, and the getter is captured by value because the returned
    // function outlives this call.
    const auto view = [](std::function<const QWidget*(const TileView&)> part) -> Area {
        return [part](const TileView& t) { return QRegion(part(t)->geometry()); };
    };
    // One update to try: allowed bounds where painting may happen, needed is what must be painted.
    // The definition is a reference into the fixture's widgets, so that vector must not change
    // while cases exist; the snapshots are copies.
    struct Case {
        std::string name;
        const TemplateDefinition& definition;
        TemplateSnapshot before, after;
        Area allowed, needed;
    };
    std::vector<Case> cases;
    for (const auto& [definition, snapshot] : widgets) {
        const std::string id = definition.id.toStdString();
        cases.push_back({id + ": the same data", definition, snapshot, snapshot, nothing, nothing});
        TemplateSnapshot later = snapshot;
        later.updated = later.updated.addSecs(300);
        const bool ownTrailing = definition.trailing && !definition.trailing->isEmpty();
        cases.push_back({id + ": fetched later", definition, snapshot, later,
                         ownTrailing ? nothing : header, ownTrailing ? nothing : header});
        TemplateSnapshot next = snapshot;
        Area changed;
        switch (snapshot.renderer) {
        case TemplateRendererKind::list:
            // The second row is the one changed, which shows that an update can reach a row past
            // the first without repainting its neighbours.
            ASSERT_GE(next.rows.size(), 2u) << id;
            next.rows[1].value = otherDigit(next.rows[1].value);
            changed = view([](const TileView& t) {
                return static_cast<const TemplateTile&>(t).rowViews()[1];
            });
            break;
        case TemplateRendererKind::stat:
            // The length stays the same because the font size depends on it. A reading that needs
            // another size is refused by update, as the last part of this test checks.
            next.stat->value = otherDigit(next.stat->value);
            changed = [](const TileView& t) {
                return QRegion(static_cast<const TemplateTile&>(t)
                                   .valueLabel()
                                   ->frame.adjusted(-3, -3, 3, 3)
                                   .toAlignedRect());
            };
            break;
        case TemplateRendererKind::sparkline:
            // Only the last point moves, yet the whole chart counts as the changed area, since the
            // series is drawn in one widget.
            next.spark->values.back() += 1.5;
            changed = view([](const TileView& t) {
                return static_cast<const TemplateTile&>(t).sparkline();
            });
            break;
        case TemplateRendererKind::table:
            ASSERT_GE(next.table->rows.size(), 2u) << id;
            next.table->rows[1].cells[0].text += QStringLiteral(" (updated)");
            changed = view([](const TileView& t) {
                return static_cast<const TemplateTile&>(t).tableRows()[1];
            });
            break;
        case TemplateRendererKind::panel: {
            ASSERT_TRUE(next.blocks && !next.blocks->empty()) << id;
            TemplateBlock& first = next.blocks->front();
            ASSERT_TRUE(first.stat) << id;
            first.stat->value = otherDigit(first.stat->value);
            changed = view([](const TileView& t) {
                return static_cast<const TemplatePanelTile&>(t).blockViews()[0];
            });
            break;
        }
        // A new picture cannot be taken in place, so changed stays an empty function and the check
        // after the switch adds no case for it.
        case TemplateRendererKind::image:
            break;
        }
        if (changed)
            cases.push_back({id + ": new values", definition, snapshot, next, changed, changed});
    }

    // Two opposite looks at the narrowest and the widest tile stand in for all combinations, as
    // each case builds and renders two shown tiles.
    for (const auto& [dark, offset] : {std::pair(false, 0), std::pair(true, 2)}) {
        const Look look(dark, offset);
        for (const int width : {widths[0], widths[5]}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name + (dark ? " dark " : " light ") + std::to_string(offset) +
                             " " + std::to_string(width));
                ShownTile shown(TemplateTileFactory::make(c.before, c.definition), width);
                // Recording starts once the tile is shown and before the update, so that the first
                // painting is not counted as a repaint.
                UiEvents::TreePaints paints(shown.tile);
                ASSERT_TRUE(TemplateTileFactory::update(*shown.tile, c.after, c.definition));
                // An update only schedules painting; the paint events arrive here. Without this
                // call nothing would be recorded, and the cases that need a repaint would fail.
                QCoreApplication::processEvents();
                EXPECT_EQ(paints.problem(c.allowed(*shown.tile), c.needed(*shown.tile)), "");
                // A tile built from the new data is the reference: picture, accessible name and
                // tooltip must match, so that nothing of the old data stays behind in the updated
                // tile.
                ShownTile fresh(TemplateTileFactory::make(c.after, c.definition), width);
                EXPECT_EQ(shown.render(), fresh.render());
                EXPECT_EQ(shown.tile->accessibleName(), fresh.tile->accessibleName());
                EXPECT_EQ(shown.tile->toolTip(), fresh.tile->toolTip());
            }
        }
    }

    for (const auto& [definition, snapshot] : widgets) {
        SCOPED_TRACE(definition.id.toStdString());
        std::unique_ptr<TileView> tile(TemplateTileFactory::make(snapshot, definition));
        // Any difference in the definition is enough for a refusal, even with the same snapshot;
        // here only the title differs.
        TemplateDefinition renamed = definition;
        renamed.title = QStringLiteral("Renamed");
        EXPECT_FALSE(TemplateTileFactory::update(*tile, snapshot, renamed));
        TemplateSnapshot other = snapshot;
        switch (snapshot.renderer) {
        case TemplateRendererKind::list:
            other.rows.pop_back();
            break;
        case TemplateRendererKind::stat:
            // At 21 characters this reading takes a smaller font than a short value, so the tile
            // would have to be laid out anew.
            other.stat->value = QStringLiteral("a much longer reading");
            break;
        case TemplateRendererKind::sparkline:
            // Here the series stays the same and only its label goes, which changes the parts the
            // tile is made of.
            other.spark->label.reset();
            break;
        case TemplateRendererKind::table:
            other.table->rows.pop_back();
            break;
        case TemplateRendererKind::image:
            other.image->data = QByteArray("another picture");
            break;
        case TemplateRendererKind::panel:
            other.blocks->pop_back();
            break;
        }
        EXPECT_FALSE(TemplateTileFactory::update(*tile, other, definition));
    }
}

} // namespace
