#pragma once

#include "TempHome.h"
#include "tiles/PaintedText.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class TileView;
class QWidget;

// A fixed world for the time tiles: a private home, US English, the user in London on
// Thursday 14 March 2024 at 10:30:15 local time (GMT, before summer time).
class TimeTileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QTimeZone london() { return QTimeZone("Europe/London"); }
    // A moment in London on 14 March 2024.
    static QDateTime at(int hour, int minute, int second = 0);
    void setNow(const QDateTime& now);

    TempHome home;
    QDateTime now;
};

// Where a label's letters fall, drawn as the tiles draw it: placed by its alignment and
// vertically centred on its frame.
QRectF inkBox(const PaintedText& label);

struct ReviewBox {
    QString name;
    QRectF rect;
};
// What is wrong with a laid-out tile: a text cut short, a box outside the content rectangle,
// two boxes that overlap. Empty when all is well.
std::vector<QString> layoutProblems(const QRectF& content, const std::vector<ReviewBox>& boxes,
                                    const std::vector<const PaintedText*>& labels);
// The label boxes of a tile with names.
std::vector<ReviewBox> labelBoxes(const QString& prefix,
                                  const std::vector<const PaintedText*>& labels);
// A child view's frame in the tile's coordinates.
ReviewBox childBox(const QString& name, const QWidget* child, const QWidget* tile);

// The problems one per line, for a failure message.
std::string describe(const std::vector<QString>& problems);

// Lays the tile out at the width and its own height and paints it on the window colour, with
// room for its shadow; the image has the tile's size and coordinates.
QImage renderTile(TileView* tile, int width);

// Builds a tile in light and dark at text offsets 0 and 2, lays it out at the width and its
// own height, writes "tiles-png/<name>-<light|dark>-<offset>.png" into the working folder
// and hands the tile to `check` with a label for the look.
void reviewTile(const QString& name, int width, const std::function<TileView*()>& make,
                const std::function<void(TileView*, const QString& look)>& check);
