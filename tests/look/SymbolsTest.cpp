/*
 * Draws symbols by name and judges the result by its pixels, since the exact outlines are not
 * compared with stored pictures. Images, direct painting and SymbolView are all exercised, for
 * known and for unknown names. Two small helpers count the painted pixels and render a view on a
 * transparent ground. The last test draws the whole table onto one sheet and saves it.
 */
#include "look/Symbols.h"

#include "TestOutput.h"
#include "look/SymbolView.h"
#include "tiles/WeatherCode.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Counts pixels with any opacity at all, whatever their colour, so the image must start out
// transparent for the number to mean anything.
int paintedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    return count;
}

QImage renderView(QWidget& view, QSize size)
{
    view.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the ground transparent, so that
    // paintedPixels() sees just what the view itself draws.
    view.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(Symbols, EveryNameInTheTableDrawsAGlyph)
{
    const QStringList names = Symbols::names();
    EXPECT_GT(names.size(), 100);
    for (const QString& name : names) {
        const QImage image = Symbols::image(name, 16, QFont::Normal, Qt::black);
        // Stops the test here, since the size and ink checks below mean nothing on a null image.
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size(), QSize(20, 20));
        // A real glyph covers a good part of its square, a missing-glyph box or a dot does not.
        EXPECT_GT(paintedPixels(image), 20) << name.toStdString();
    }
}

TEST(Symbols, NamesTheInterfaceUsesAreKnown)
{
    QStringList used;
    for (const int code : {0, 1, 2, 3, 45, 51, 61, 71, 80, 85, 95, 100})
        used.append(WeatherCode::symbol(code));
    // The kinds' icons, the tile buttons and the fallbacks other views rely on.
    used << "cloud.sun.fill"
         << "moon.stars.fill"
         << "sparkles"
         << "sparkles.rectangle.stack.fill"
         << "aqi.medium"
         << "calendar"
         << "newspaper.fill"
         << "chart.line.uptrend.xyaxis"
         << "bitcoinsign.circle.fill"
         << "dollarsign.circle.fill"
         << "desktopcomputer"
         << "clock.fill"
         << "flame.fill"
         << "link"
         << "curlybraces"
         << "safari"
         << "music.note"
         << "magnifyingglass"
         << "square.grid.3x3.fill"
         << "rocket.fill"
         << "paintpalette.fill"
         << "pawprint.fill"
         << "airplane"
         << "globe.americas.fill"
         << "network"
         << "sun.horizon.fill"
         << "clock.arrow.circlepath"
         << "thermometer.sun.fill"
         << "book.closed.fill"
         << "dot.radiowaves.left.and.right"
         << "wand.and.stars"
         << "timer"
         << "checklist"
         << "mappin.and.ellipse"
         << "square.grid.2x2"
         << "8.circle.fill"
         << "plus.forwardslash.minus"
         << "waveform.path.ecg"
         << "shield.fill"
         << "chart.bar.fill"
         << "brain.head.profile"
         << "chart.xyaxis.line"
         << "desktopcomputer.and.arrow.down"
         << "xmark"
         << "gearshape.fill"
         << "arrow.up"
         << "arrow.down"
         << "arrow.clockwise"
         << "exclamationmark.triangle.fill"
         << "photo"
         << "location.fill"
         << "book" // data widgets' icons
         << "gauge";
    // A misspelt or removed name would otherwise go unnoticed, because an unknown symbol draws
    // nothing and reports no error.
    for (const QString& name : used)
        EXPECT_TRUE(Symbols::isKnown(name)) << name.toStdString();
}

// Small glyphs that must read as what they are once tinted and shrunk to header size.
TEST(Symbols, SmallGlyphsKeepTheirShape)
{
    const auto image = [](const char* name) {
        return Symbols::image(QString::fromLatin1(name), 10, QFont::DemiBold, Qt::black, 2);
    };
    // The sun is a solid disc with rays, not a ring (which reads as a snowflake).
    const QImage sun = image("sun.max.fill");
    EXPECT_EQ(sun.pixelColor(sun.width() / 2, sun.height() / 2).alpha(), 255);
    // The options dots stand one above the other, so that they never read as a minus.
    const QImage dots = image("ellipsis");
    // The bounds start inside out, so that the first pixel counted sets all four.
    int top = dots.height(), bottom = 0, left = dots.width(), right = 0;
    for (int y = 0; y < dots.height(); ++y) {
        for (int x = 0; x < dots.width(); ++x) {
            // Faint antialiased edges are left out, as they would widen the narrow column of dots.
            if (dots.pixelColor(x, y).alpha() > 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // A span of 14 rows allows at most 4 columns here; dots in a row would have the proportions
    // the other way round.
    EXPECT_GT(bottom - top, 3 * (right - left));
}

TEST(Symbols, UnknownNameDrawsNothing)
{
    // The last name differs from a real one just in its capitals: the lookup is case-sensitive.
    for (const QString& name :
         {QStringLiteral("no.such.symbol"), QStringLiteral(""), QStringLiteral("Sun.Max.Fill")}) {
        EXPECT_FALSE(Symbols::isKnown(name));
        EXPECT_TRUE(Symbols::image(name, 16, QFont::Normal, Qt::black).isNull());
        QImage canvas(20, 20, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        EXPECT_FALSE(
            Symbols::paint(painter, QRectF(0, 0, 20, 20), name, 16, QFont::Normal, Qt::black));
        painter.end();
        EXPECT_EQ(paintedPixels(canvas), 0);

        SymbolView* view = makeSymbol(name, 16, QFont::Normal, Qt::red);
        EXPECT_FALSE(view->hasImage());
        // An empty size hint, so that an unknown symbol asks for no room in a layout.
        EXPECT_EQ(view->sizeHint(), QSize(0, 0));
        EXPECT_EQ(paintedPixels(renderView(*view, QSize(20, 20))), 0);
        delete view;
    }
}

TEST(Symbols, ViewDrawsAtTheTintAndScalesToItsBounds)
{
    SymbolView* view = makeSymbol("stop.fill", 12, QFont::Normal, QColor(200, 30, 40));
    EXPECT_TRUE(view->hasImage());
    EXPECT_EQ(view->sizeHint(), Symbols::imageSize(12));
    const QImage small = renderView(*view, QSize(15, 15));
    const QImage large = renderView(*view, QSize(60, 40)); // fitted into 40 x 40, centred
    const QColor centre = large.pixelColor(30, 20);
    EXPECT_EQ(centre, QColor(200, 30, 40));
    // The 40-wide square leaves (60 - 40) / 2 = 10 columns free on each side, and column 5 lies in
    // the left one.
    EXPECT_EQ(large.pixelColor(5, 20).alpha(), 0); // outside the fitted square
    // The area grows from 15 x 15 = 225 to 40 x 40 = 1600, about seven times, so a factor of four
    // leaves room for edges and rounding.
    EXPECT_GT(paintedPixels(large), 4 * paintedPixels(small));
    delete view;
}

TEST(Symbols, HeavierWeightsDrawBolder)
{
    const int regular = paintedPixels(Symbols::image("xmark", 20, QFont::Normal, Qt::black));
    const int bold = paintedPixels(Symbols::image("xmark", 20, QFont::Bold, Qt::black));
    // Both images have the same size, so more painted pixels can only come from thicker strokes.
    EXPECT_GT(bold, regular);
}

// A sheet of every symbol for a reviewer, symbols.png in the build tree; every symbol puts
// ink in its cell.
TEST(Symbols, WritesAContactSheet)
{
    const QStringList names = Symbols::names();
    const int columns = 12, cell = 36;
    // Rounds up, so that a last row that is not full still gets its place: 101 names give 112 / 12
    // = 9 rows.
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        // The 24-point square sits 6 points in from each side of its 36-point cell; symbol 13 goes
        // to column 1, row 1, at (42, 42).
        const QRectF rect((i % columns) * cell + 6, (i / columns) * cell + 6, 24, 24);
        Symbols::paint(painter, rect, names[i], 20, QFont::Normal, QColor(30, 60, 160));
    }
    painter.end();
    for (int i = 0; i < names.size(); ++i) {
        const QRect cellRect((i % columns) * cell, (i / columns) * cell, cell, cell);
        int inked = 0;
        // QRect's bottom() and right() are the last pixels inside, hence the <=: the first cell
        // covers 0 to 35.
        for (int y = cellRect.top(); y <= cellRect.bottom(); ++y)
            for (int x = cellRect.left(); x <= cellRect.right(); ++x)
                inked += sheet.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        // The sheet is opaque white, so ink is whatever differs from white; paintedPixels() would
        // count every pixel.
        EXPECT_GT(inked, 8) << names[i].toStdString();
    }
    const QString path = TestOutput::path(QStringLiteral("symbols.png"));
    ASSERT_TRUE(sheet.save(path));
    // Read back from disk, which shows that the saved file is a readable image of full size.
    EXPECT_EQ(QImage(path).size(), sheet.size());
}
