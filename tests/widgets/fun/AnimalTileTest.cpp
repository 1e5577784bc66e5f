/*
 * Tests the tile that shows an animal snapshot: its texts and image fit, the click that opens the
 * photo's address, and its drawing over a range of widths. The snapshots come from the local `dog`
 * helper, with or without photo bytes, so no service or network is involved. Clicks are caught by
 * a replacement opener, and rendered tiles are checked for visible detail and written out as PNG
 * files.
 */
#include "widgets/fun/AnimalTile.h"

#include "FunTesting.h"

#include "look/UrlOpener.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace FunTesting;

namespace {

// Without a photo only `imageData` stays unset; the address and the texts are filled in either
// way, as when a picture fails to load.
AnimalSnapshot dog(bool withPhoto)
{
    AnimalSnapshot s;
    s.animal = AnimalKind::dog;
    if (withPhoto) {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(QColor(180, 120, 60));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        s.imageData = bytes;
    }
    s.imageURL = QUrl("https://images.dog.example/breeds/hound-afghan/1.jpg");
    s.caption = "Good dog of the moment";
    s.subtitle = QStringLiteral("dog.ceo \u00b7 random breed");
    s.source = "Dog CEO";
    s.updated = QDateTime(QDate(2026, 12, 19), QTime(9, 0), QTimeZone::utc());
    return s;
}

} // namespace

TEST(AnimalTile, PhotoFitAndTexts)
{
    AnimalTile fit(dog(true), AnimalImageFit::fit);
    // The configured fit maps to the view's own terms: `fit` becomes `contain` and `fill` becomes
    // `cover`, whether or not there is an image to place.
    EXPECT_EQ(fit.imageView()->fit(), AnimalImageView::Fit::contain);
    EXPECT_TRUE(fit.imageView()->hasImage());
    EXPECT_EQ(fit.trailingText(), "Dog CEO");
    EXPECT_EQ(fit.fixedHeight(), 336);
    EXPECT_EQ(
        fit.accessibleName(),
        QStringLiteral("Animal of the Day. Good dog of the moment. dog.ceo \u00b7 random breed"));
    // Only the prefix is compared, which leaves the format of the time free.
    EXPECT_TRUE(fit.toolTip().startsWith("Updated "));
    AnimalTile fill(dog(false), AnimalImageFit::fill);
    EXPECT_EQ(fill.imageView()->fit(), AnimalImageView::Fit::cover);
    EXPECT_FALSE(fill.imageView()->hasImage());
    EXPECT_EQ(fill.trailingText(), "Dog CEO");
}

TEST(AnimalTile, ClickOpensThePhotosAddress)
{
    std::vector<QUrl> opened;
    // The recorder holds a reference to the local `opened`, so it must be removed again before
    // this test returns.
    UrlOpener::setOpenerForTesting([&opened](const QUrl& url) { opened.push_back(url); });
    AnimalTile tile(dog(true), AnimalImageFit::fill);
    tile.resize(412, int(tile.fixedHeight()));
    tile.show();
    AnimalImageView* view = tile.imageView();
    // On a release the left button is the one that changed and is no longer held, hence LeftButton
    // followed by NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 20), QPointF(20, 20),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
    // Reset ahead of the assertions: a failing ASSERT returns at once and would leave the opener
    // pointing at a vector that no longer exists.
    UrlOpener::setOpenerForTesting({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://images.dog.example/breeds/hound-afghan/1.jpg"));
}

TEST(AnimalTile, RendersAtEveryWidthAndOffset)
{
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 2}) {
            Appearance appearance(dark, offset);
            for (const int width : tileWidths) {
                for (const bool photo : {true, false}) {
                    // The photo is drawn with `fit` and the tile without one with `fill`, so two
                    // of the four combinations are rendered. The empty tile must show detail in
                    // its image area too.
                    AnimalTile tile(dog(photo), photo ? AnimalImageFit::fit : AnimalImageFit::fill);
                    const QImage image = renderTile(&tile, width, dark);
                    EXPECT_TRUE(hasDetail(image, tile.imageView()->geometry()));
                    writePng(image, QStringLiteral("animal-%1-%2-o%3-%4")
                                        .arg(photo ? "photo" : "none")
                                        .arg(width)
                                        .arg(offset)
                                        .arg(dark ? "dark" : "light"));
                }
            }
        }
    }
}
