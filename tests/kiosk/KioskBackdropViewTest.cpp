#include "kiosk/KioskBackdropView.h"

#include "RenderHelper.h"
#include "TempHome.h"
#include "look/Palette.h"
#include "model/WidgetKind.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

// A repaint of a part of the player's backdrop (the bar moving along the top, a capsule
// fading) copies that part of the kept picture: at every pixel ratio, fractional ones and
// parts that start between device pixels included, it is what the whole paint shows there.
TEST(KioskBackdrop, APartRepaintedMatchesTheWholeAtEveryPixelRatio)
{
    TempHome home;
    const QRect parts[] = {{601, 361, 39, 39}, {13, 7, 101, 33}, {317, 0, 3, 400}};
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        KioskBackdropView backdrop;
        backdrop.setAccent(Palette::accent(WidgetKind::weather));
        const QImage whole = RenderHelper::render(&backdrop, {640, 400}, ratio)
                                 .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(backdrop.renderCount(), 1);
        QImage image(whole.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        for (const QRect& part : parts)
            backdrop.render(&image, part.topLeft(), QRegion(part));
        EXPECT_EQ(backdrop.renderCount(), 1) << "ratio " << ratio;
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (const QRect& part : parts) {
            // The device pixels the part covers whole; the ones it covers in part blend with
            // what was under them.
            const QRect inside =
                QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio)
                    .toAlignedRect()
                    .adjusted(1, 1, -1, -1);
            int worst = 0;
            QPoint where;
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    const QRgb p = whole.pixel(x, y), q = image.pixel(x, y);
                    const int d =
                        std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
                    if (d > worst) {
                        worst = d;
                        where = {x, y};
                    }
                }
            }
            EXPECT_EQ(worst, 0) << "ratio " << ratio << ", part at " << part.x() << "," << part.y()
                                << ": " << worst << " at " << where.x() << "," << where.y();
        }
    }
}
