#include "tiles/ShownPicture.h"

#include "look/PendingArt.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A picture of `size` as the format stores it, turned upright by a reader when `turn` is set.
QByteArray encoded(QSize size, const char* format = "JPEG",
                   QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(turn);
    writer.write(image);
    return bytes;
}

} // namespace

// The copy kept follows the size the picture is shown at, within its own size, and is read
// again only when it must grow or would be far too large.
TEST(ShownPicture, KeepsThePictureAtTheSizeItIsShownAt)
{
    struct Step {
        QSize shown;
        QSize kept;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        int maxPixel;
        QSize own;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"a wide photo in a card covers it, its aspect kept",
         encoded({3000, 1500}),
         1600,
         {1600, 800},
         {{{400, 300}, {600, 300}}, {{840, 600}, {1200, 600}}}},
        {"never beyond its own size, nor beyond the bound",
         encoded({3000, 1500}),
         1600,
         {1600, 800},
         {{{4000, 4000}, {1600, 800}}}},
        {"a small photo is never scaled up",
         encoded({300, 200}, "PNG"),
         1600,
         {300, 200},
         {{{1200, 800}, {300, 200}}}},
        {"a little smaller keeps the copy; much smaller reads it again, and larger again",
         encoded({2000, 1000}, "PNG"),
         1600,
         {1600, 800},
         {{{500, 250}, {500, 250}},
          {{450, 225}, {500, 250}},
          {{200, 100}, {200, 100}},
          {{600, 300}, {600, 300}}}},
        {"a picture stored on its side is measured and kept upright",
         encoded({300, 100}, "JPEG", QImageIOHandler::TransformationRotate90),
         1600,
         {100, 300},
         {{{50, 150}, {50, 150}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownPicture picture(c.bytes, c.maxPixel);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.own);
        EXPECT_TRUE(picture.kept().isNull()); // nothing is decoded before it is shown
        for (const Step& step : c.steps) {
            EXPECT_EQ(picture.covering(step.shown).size(), step.kept) << step.shown.width();
            EXPECT_EQ(picture.kept().size(), step.kept);
        }
    }
}

TEST(ShownPicture, BytesOfNoPictureShowNone)
{
    const QByteArray png = encoded({40, 40}, "PNG");
    for (const std::optional<QByteArray>& bytes :
         {std::optional<QByteArray>(), std::optional<QByteArray>(QByteArray()),
          std::optional<QByteArray>(QByteArray("nope")),
          std::optional<QByteArray>(png.left(png.size() / 3))}) {
        ShownPicture picture(bytes);
        EXPECT_TRUE(picture.covering({100, 100}).isNull());
        EXPECT_TRUE(picture.isNull());
    }
}

// A copy decoded ahead on a worker, for a view that knows its size before it paints, is the
// copy covering() decodes itself, pixel for pixel; one prepared for another size is not used.
TEST(ShownPicture, ACopyDecodedAheadIsTheOneDecodedWhenShown)
{
    QImage detailed(1200, 700, QImage::Format_RGB32);
    for (int y = 0; y < detailed.height(); ++y)
        for (int x = 0; x < detailed.width(); ++x)
            detailed.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    detailed.save(&buffer, "JPEG");
    struct Case {
        QSize prepared, shown;
    };
    const Case cases[] = {
        {{400, 300}, {400, 300}},   // the size it is then shown at
        {{2400, 1400}, {2400, 1400}}, // beyond its own size
        {{400, 300}, {900, 500}},   // shown larger than prepared
        {{900, 500}, {200, 100}},   // shown much smaller than prepared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.prepared.width()) + " then " +
                     std::to_string(c.shown.width()));
        ShownPicture ahead(bytes), plain(bytes);
        ahead.prepare(c.prepared);
        EXPECT_TRUE(ahead.kept().isNull()); // nothing kept until it is shown
        const QImage shown = ahead.covering(c.shown);
        EXPECT_FALSE(shown.isNull());
        EXPECT_TRUE(shown == plain.covering(c.shown));
        // What it keeps serves the next paint of that size without decoding again.
        ahead.prepare(c.shown);
        EXPECT_EQ(ahead.covering(c.shown).cacheKey(), shown.cacheKey());
    }
    // A picture dropped while its copy is decoded ahead leaves nothing behind.
    {
        ShownPicture gone(bytes);
        gone.prepare({400, 300});
    }
    PendingArt::waitForWorkers();
}
