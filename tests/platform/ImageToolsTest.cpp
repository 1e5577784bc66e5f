/*
 * Feeds pictures built in memory to ImageTools and checks its JPEG conversion, its average colour
 * and its tests for whole pictures. Each input is drawn as a QImage and turned into file bytes by
 * encode, damaged or extended where a test calls for it; JPEG results come back through decode, so
 * size, format and pixels are judged from the bytes produced. Colour checks leave a margin for
 * compression and rounding. The tests share no state and can run in any order.
 */
#include "platform/ImageTools.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// A quality of -1 leaves the choice to Qt. A failed save is recorded but does not stop the test,
// so the caller then goes on with whatever bytes were written, perhaps none.
QByteArray encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return bytes;
}

QImage filled(int width, int height, QColor color)
{
    // The alpha channel is needed by callers that pass transparent colours; "png" keeps it, "jpg"
    // drops it.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// What the bytes themselves say: the format is detected from their content, and the image is null
// when they cannot be read.
struct Decoded {
    QByteArray format;
    QImage image;
};

Decoded decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // An orientation tag must not be applied here, or a result whose pixels were never turned
    // would still look upright.
    reader.setAutoTransform(false);
    // The format is asked for before read(), while the buffer still stands at the start of the
    // picture.
    Decoded decoded{reader.format(), {}};
    decoded.image = reader.read();
    return decoded;
}

// An EXIF block (big-endian TIFF) with one entry: Orientation = 6, "rotate a quarter turn
// clockwise to display".
QByteArray exifRotatedQuarterTurn()
{
    // The explicit length keeps the two NUL bytes; without it the text would end after "Exif".
    QByteArray payload("Exif\0\0", 6);
    payload += QByteArray::fromHex("4d4d002a00000008");         // TIFF header, first IFD at 8
    payload += QByteArray::fromHex("0001");                     // one entry:
    payload += QByteArray::fromHex("011200030000000100060000"); // Orientation, 1 short, 6
    payload += QByteArray::fromHex("00000000");                 // no further IFD
    // A JPEG segment's length counts its own two bytes but not the marker: 6 + 8 + 2 + 12 + 4 = 32
    // bytes of payload give 34, written high byte first as 00 22.
    const int length = int(payload.size()) + 2;
    return QByteArray::fromHex("ffe1") + char(length >> 8) + char(length & 0xff) + payload;
}

} // namespace

TEST(ImageTools, JpegShrinksTheLongerSideAndNeverEnlarges)
{
    struct Case {
        QSize input;
        double maxPixel;
        QSize expected;
    };
    // Both orientations, one input below the limit and one exactly at it. For 4000 by 3000 the
    // factor is 1200 / 4000 = 0.3, which makes the height 900.
    const Case cases[] = {
        {{4000, 3000}, 1200, {1200, 900}},
        {{3000, 4000}, 1200, {900, 1200}},
        {{300, 200}, 1200, {300, 200}},
        {{1200, 600}, 1200, {1200, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input.width() << "x" << c.input.height());
        const auto out = ImageTools::jpeg(
            encode(filled(c.input.width(), c.input.height(), Qt::darkGreen), "jpg"), c.maxPixel,
            0.8);
        ASSERT_TRUE(out);
        const Decoded decoded = decode(*out);
        EXPECT_EQ(decoded.format, "jpeg");
        EXPECT_EQ(decoded.image.size(), c.expected);
    }
}

TEST(ImageTools, JpegTurnsAQuarterTurnPhotoUpright)
{
    // Stored 40 by 20, red on the left and blue on the right; turned a quarter turn clockwise
    // for display, red ends up on top.
    QImage stored(40, 20, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            stored.setPixelColor(x, y, Qt::red);
    QByteArray bytes = encode(stored, "jpg", 95);
    // The EXIF segment goes in at offset 2, which is right only if the two-byte start marker comes
    // first.
    ASSERT_TRUE(bytes.startsWith("\xff\xd8"));
    bytes.insert(2, exifRotatedQuarterTurn());

    // Upright the picture is 20 by 40, so a limit of 20 halves it to 10 by 20. Pixels left
    // unturned would give 20 by 10.
    const auto out = ImageTools::jpeg(bytes, 20, 0.95);
    ASSERT_TRUE(out);
    const QImage upright = decode(*out).image;
    ASSERT_EQ(upright.size(), QSize(10, 20));
    // Rows 2 and 17 lie well away from the colour border at row 10, where scaling and compression
    // blend red and blue.
    EXPECT_GT(upright.pixelColor(5, 2).red(), 200);
    EXPECT_LT(upright.pixelColor(5, 2).blue(), 60);
    EXPECT_GT(upright.pixelColor(5, 17).blue(), 200);
    EXPECT_LT(upright.pixelColor(5, 17).red(), 60);
}

TEST(ImageTools, JpegReencodesOtherFormatsAtTheGivenQuality)
{
    // Noise, so that the quality visibly changes the size of the result.
    QImage noise(64, 64, QImage::Format_ARGB32);
    // The fixed seed gives the same noise, and so the same sizes, on each run.
    QRandomGenerator random(7);
    // Setting the top bit keeps alpha between 128 and 255: pixels may be partly transparent, but
    // none is close to invisible.
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0x80000000u);
    const QByteArray png = encode(noise, "png");

    // ImageTools takes quality as a fraction, unlike encode. The limit of 100 exceeds 64, so only
    // quality sets the two results apart.
    const auto low = ImageTools::jpeg(png, 100, 0.1);
    const auto high = ImageTools::jpeg(png, 100, 0.9);
    ASSERT_TRUE(low && high);
    EXPECT_EQ(decode(*low).format, "jpeg");
    EXPECT_EQ(decode(*high).image.size(), QSize(64, 64));
    EXPECT_LT(low->size() * 2, high->size());
}

TEST(ImageTools, JpegFlattensTransparencyOntoBlack)
{
    // Invisible pixels still carry a colour (here red), which must not show.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0, 0));
    // White at alpha 128 over black comes to 255 * 128 / 255 = 128; over white it would stay 255.
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            image.setPixelColor(x, y, QColor(255, 255, 255, 128));

    const auto out = ImageTools::jpeg(encode(image, "png"), 100, 1);
    ASSERT_TRUE(out);
    const QImage flat = decode(*out).image;
    EXPECT_LT(flat.pixelColor(2, 8).red(), 10);
    EXPECT_NEAR(flat.pixelColor(13, 8).red(), 128, 6);
    EXPECT_NEAR(flat.pixelColor(13, 8).blue(), 128, 6);
}

TEST(ImageTools, BytesThatAreNoImageGiveNothing)
{
    // The last input is cut inside the PNG header: 8 bytes of signature, 4 of chunk length, 4 of
    // chunk type and 4 of width, with the height gone.
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("<!DOCTYPE html><html><body>502 Bad Gateway</body></html>"),
        encode(filled(8, 8, Qt::red), "png").left(20),
    };
    for (const QByteArray& bytes : inputs) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_FALSE(ImageTools::jpeg(bytes, 100, 0.8));
        EXPECT_FALSE(ImageTools::averageColor(bytes));
    }
}

TEST(ImageTools, AverageColorCountsTransparencyAsBlack)
{
    QImage halves(64, 32, QImage::Format_ARGB32);
    halves.fill(Qt::blue);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            halves.setPixelColor(x, y, Qt::red);

    struct Case {
        const char* name;
        QImage image;
        std::array<double, 3> expected;
    };
    const Case cases[] = {
        {"opaque red", filled(50, 30, Qt::red), {1, 0, 0}},
        {"transparent", filled(50, 30, Qt::transparent), {0, 0, 0}},
        {"half-transparent white",
         filled(50, 30, QColor(255, 255, 255, 128)),
         {128 / 255.0, 128 / 255.0, 128 / 255.0}},
        {"red and blue halves", halves, {0.5, 0, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto color = ImageTools::averageColor(encode(c.image, "png"));
        ASSERT_TRUE(color);
        // Allows one and a half steps of an 8-bit channel, since 0.5 has no exact 8-bit value: 127
        // / 255 is about 0.498 and 128 / 255 about 0.502.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR((*color)[i], c.expected[i], 1.5 / 255);
    }
}

// A reply cut short often still decodes to a picture of the right size with its lower part
// missing; such bytes are told apart from whole pictures, which may carry trailing bytes or a
// thumbnail of their own.
TEST(ImageTools, OnlyWholePicturesCount)
{
    // Busy detail makes the compressed pixel data far larger than the headers, so the percentage
    // cuts below fall inside it.
    QImage detailed(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < detailed.height(); ++y)
        for (int x = 0; x < detailed.width(); ++x)
            detailed.setPixel(x, y, qRgb((x * 7 + y) % 256, (x * y) % 256, (y * 5) % 256));
    const QByteArray jpeg = encode(detailed, "jpg", 90);
    const QByteArray png = encode(detailed, "png");
    // A JPEG with an embedded thumbnail: its own end marker comes before the main scan.
    const QByteArray thumbnail = encode(detailed.scaled(16, 12), "jpg");
    QByteArray withThumbnail = jpeg;
    // Two bytes for the length itself and six for the "Exif" header. The sum must fit in 16 bits,
    // which a 16 by 12 thumbnail does easily.
    const int length = int(thumbnail.size()) + 2 + 6;
    withThumbnail.insert(2, QByteArray::fromHex("ffe1") + char(length >> 8) + char(length & 0xff) +
                                QByteArray("Exif\0\0", 6) + thumbnail);
    struct Case {
        const char* label;
        QByteArray bytes;
        bool whole;
    };
    // A PNG's end chunk is 12 bytes, so dropping 4 removes just its checksum: all pixel data is
    // present, yet the file does not count as whole.
    const Case cases[] = {
        {"whole JPEG", jpeg, true},
        {"JPEG with bytes after its end", jpeg + QByteArray(64, '\0'), true},
        {"JPEG with a thumbnail", withThumbnail, true},
        {"JPEG cut to 60 %", jpeg.left(jpeg.size() * 6 / 10), false},
        {"JPEG with a thumbnail, cut", withThumbnail.left(withThumbnail.size() * 8 / 10), false},
        {"whole PNG", png, true},
        {"PNG with bytes after its end", png + "trailing", true},
        {"PNG cut to 60 %", png.left(png.size() * 6 / 10), false},
        {"PNG cut inside its end chunk", png.left(png.size() - 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The three functions must agree on each input, so jpeg refuses a cut picture instead of
        // converting the part that arrived.
        EXPECT_EQ(ImageTools::endsWhole(c.bytes), c.whole);
        EXPECT_EQ(ImageTools::decodesWhole(c.bytes), c.whole);
        EXPECT_EQ(ImageTools::jpeg(c.bytes, 100, 0.8).has_value(), c.whole);
    }
}
