/*
 * Pins time zone, locale and clock for the time tiles, draws tiles into images, and turns their
 * geometry into problems described in words. A review sets a look, builds the tile, paints it
 * inside a temporary host, saves the picture and hands the tile to the caller's check, which can
 * collect boxes and test them against the content. Look, clock and locale are process-wide, so
 * they are set before a tile is built and put back afterwards.
 */
#include "TileReview.h"

#include "RenderHelper.h"
#include "app/Fonts.h"
#include "app/Palette.h"
#include "app/TileView.h"
#include "app/Typography.h"
#include "tiles/TileClock.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLocale>

#include <cmath>
#include <memory>

void TimeTileTest::SetUp()
{
    Fonts::registerFamilies();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TileClock::setZoneForTesting(london());
    setNow(at(10, 30, 15));
}

// Also clears the text offset and dark provider, which SetUp leaves alone, because a test body may
// have set them and they would carry over into the next test.
void TimeTileTest::TearDown()
{
    TileClock::setNowForTesting({});
    TileClock::setZoneForTesting(std::nullopt);
    QLocale::setDefault(QLocale::system());
    Typography::setOffsetOverride(std::nullopt);
    Palette::setDarkProvider({});
}

QDateTime TimeTileTest::at(int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 3, 14), QTime(hour, minute, second), london());
}

void TimeTileTest::setNow(const QDateTime& moment)
{
    now = moment;
    // The lambda holds its own copy of the moment, so the clock stands still and assigning to
    // `now` alone does not move it.
    TileClock::setNowForTesting([moment] { return moment; });
}

QRectF inkBox(const PaintedText& label)
{
    // Drawn vertically centred in the frame: the line's ascent and descent around the centre.
    const QFontMetricsF metrics(label.font);
    const QString shown = label.shownText();
    // Capped at the frame's width, so an overlong right-aligned or centred text does not start
    // left of the frame.
    const qreal width = std::min(textWidth(label.font, shown), label.frame.width());
    qreal x = label.frame.left();
    if (label.alignment & Qt::AlignRight)
        x = label.frame.right() - width;
    else if (label.alignment & Qt::AlignHCenter)
        x = label.frame.center().x() - width / 2;
    // Glyph bounds are relative to the baseline. With a frame centre at 10, a line height of 16
    // and an ascent of 12, the baseline is 10 - 8 + 12 = 14.
    const qreal baseline = label.frame.center().y() - metrics.height() / 2 + metrics.ascent();
    return metrics.tightBoundingRect(shown).translated(x, baseline);
}

std::vector<ReviewBox> labelBoxes(const QString& prefix,
                                  const std::vector<const PaintedText*>& labels)
{
    std::vector<ReviewBox> boxes;
    for (const PaintedText* label : labels) {
        if (label->visible && !label->text.isEmpty())
            boxes.push_back({prefix + QStringLiteral(" \"") + label->text + u'"', inkBox(*label)});
    }
    return boxes;
}

ReviewBox childBox(const QString& name, const QWidget* child, const QWidget* tile)
{
    return {name, QRectF(QRect(child->mapTo(tile, QPoint(0, 0)), child->size()))};
}

std::vector<QString> layoutProblems(const QRectF& content, const std::vector<ReviewBox>& boxes,
                                    const std::vector<const PaintedText*>& labels)
{
    std::vector<QString> problems;
    // Visibility is not consulted here, so a hidden label whose text is shortened is reported too.
    for (const PaintedText* label : labels) {
        if (label->shownText() != label->text)
            problems.push_back(QStringLiteral("cut short: ") + label->text);
    }
    // A point of slack for glyph edges and the rounding of child frames.
    const QRectF allowed = content.adjusted(-1, -1, 1, 1);
    for (const ReviewBox& box : boxes) {
        if (!allowed.contains(box.rect))
            problems.push_back(
                QStringLiteral("outside the content: ") + box.name + u' ' +
                QString::number(box.rect.left()) + u',' + QString::number(box.rect.top()) + u' ' +
                QString::number(box.rect.right()) + u',' + QString::number(box.rect.bottom()));
    }
    // Starting j after i compares each pair once. Both sides of the overlap must exceed half a
    // point: 10 by 0.4 passes, 10 by 0.6 is reported.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const QRectF overlap = boxes[i].rect.intersected(boxes[j].rect);
            if (overlap.width() > 0.5 && overlap.height() > 0.5)
                problems.push_back(boxes[i].name + QStringLiteral(" overlaps ") + boxes[j].name);
        }
    }
    return problems;
}

std::string describe(const std::vector<QString>& problems)
{
    std::string text;
    for (const QString& problem : problems)
        text += problem.toStdString() + "\n";
    return text;
}

QImage renderTile(TileView* tile, int width)
{
    constexpr int margin = 24;
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Palette::window());
    host.setPalette(palette);
    QWidget* parent = tile->parentWidget();
    tile->setParent(&host);
    // Rounded up so that a fractional last row is kept: a height of 120.2 gives 121 rows, and at
    // width 300 the host is 348 by 169 before the crop.
    const QSize size(width, int(std::ceil(tile->fixedHeight())));
    tile->setGeometry(QRect(QPoint(margin, margin), size));
    const QImage image = RenderHelper::render(&host, size + QSize(2 * margin, 2 * margin))
                             .copy(QRect(QPoint(margin, margin), size));
    // The host deletes its remaining children when it goes out of scope, so the tile must leave it
    // first; the caller still owns the tile.
    tile->setParent(parent);
    return image;
}

void reviewTile(const QString& name, int width, const std::function<TileView*()>& make,
                const std::function<void(TileView*, const QString& look)>& check)
{
    QDir().mkpath(QStringLiteral("tiles-png"));
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 2}) {
            // Both overrides come before make(), so a tile that reads them in its constructor
            // already sees this look.
            Typography::setOffsetOverride(offset);
            Palette::setDarkProvider([dark] { return dark; });
            const std::unique_ptr<TileView> tile(make());
            const QString look = name +
                                 (dark ? QStringLiteral("-dark-") : QStringLiteral("-light-")) +
                                 QString::number(offset);
            const QImage image = renderTile(tile.get(), width);
            tile->resize(width, int(std::ceil(tile->fixedHeight())));
            EXPECT_TRUE(image.save(QStringLiteral("tiles-png/") + look + QStringLiteral(".png")))
                << look.toStdString();
            check(tile.get(), look);
        }
    }
    Typography::setOffsetOverride(std::nullopt);
    Palette::setDarkProvider({});
}
