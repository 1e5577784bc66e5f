#include "tiles/PaintedText.h"

#include "look/Typography.h"

#include <QFontMetricsF>

#include <cmath>

#include <gtest/gtest.h>

namespace {

qreal widthAt(QFont font, qreal size, const QString& text)
{
    font.setPointSizeF(size);
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

// A fitted figure takes the largest quarter-point size down to the floor at which it fits,
// and the floor itself when even that is too wide.
TEST(PaintedText, FitWidthTakesTheLargestQuarterPointSizeThatFits)
{
    struct Case {
        const char* text;
        qreal base;
        qreal floor;
        qreal width;
    };
    const Case cases[] = {
        {"$104,250.75", 22, 0.7, 400}, // fits at its own size
        {"$104,250.75", 22, 0.7, 120}, // a little smaller
        {"$104,250.75", 22, 0.7, 95},  // further down
        {"$104,250.75", 22, 0.7, 20},  // not even at the floor
        {"Saint-Jean-sur-Richelieu", 9.5, 0.75, 110},
        {"Saint-Jean-sur-Richelieu", 44, 0.4, 260},
        {"−12.5°", 38, 0.6, 70},
        {"12 ms", 13, 0.6, 28},
        {"", 22, 0.7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 at %2 pt in %3").arg(c.text).arg(c.base).arg(c.width).toStdString());
        const QFont base = Typography::display(c.base, QFont::DemiBold);
        PaintedText label;
        label.text = QString::fromUtf8(c.text);
        label.frame = QRectF(0, 0, c.width, 40);
        label.fitWidth(base, c.floor);

        // The look's size follows the text offset, so the base may not be the size asked for.
        const qreal own = base.pointSizeF();
        const qreal size = label.font.pointSizeF();
        const qreal steps = (own - size) / 0.25;
        EXPECT_DOUBLE_EQ(steps, std::round(steps)) << size;
        EXPECT_GE(size, own * c.floor);
        EXPECT_EQ(label.font.family(), base.family());
        EXPECT_EQ(label.font.weight(), base.weight());
        const qreal room = std::ceil(c.width);
        if (widthAt(base, size, label.text) <= room) {
            if (size < own) {
                EXPECT_GT(widthAt(base, size + 0.25, label.text), room);
            }
        } else {
            EXPECT_LT(size - 0.25, own * c.floor);
        }
    }
}

} // namespace
