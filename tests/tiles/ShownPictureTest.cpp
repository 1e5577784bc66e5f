#include "tiles/ShownPicture.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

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
