/*
 * Gives tile tests a fixed look, simulated mouse input, layout checks and pictures on disk. An
 * Appearance object overrides the theme and text size for as long as it lives, and the picture
 * writer creates one around each tile it builds. That writer then sizes and lays out the tile,
 * paints it into an image, runs the caller's check and saves the file. Such a check can gather
 * text boxes with inkRect and pass them to expectLaidOut.
 */
#include "TileChecks.h"

#include "RenderHelper.h"
#include "app/Palette.h"
#include "app/Typography.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPointingDevice>

#include <gtest/gtest.h>

namespace TileChecks {

// The provider captures the flag by value because it is called long after the constructor's
// argument is gone.
Appearance::Appearance(bool dark, int offset)
{
    Palette::setDarkProvider([dark] { return dark; });
    Typography::setOffsetOverride(offset);
}

// Resets to an empty provider and no offset; values set before this object was built are not
// brought back.
Appearance::~Appearance()
{
    Palette::setDarkProvider({});
    Typography::setOffsetOverride(std::nullopt);
}

namespace {

// The buttons argument is the state after the event, so a press passes the left button and a
// release passes none. A move names no causing button, as Qt expects. Delivery is synchronous: the
// handler has finished when this returns, so the event can live on the stack.
void send(QWidget* widget, QEvent::Type type, const QPointF& point, Qt::MouseButtons buttons)
{
    const QPointF global = widget->mapToGlobal(point);
    QMouseEvent event(type, point, point, global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Rendering is used here for its side effect of laying the widget out.
void layOut(QWidget* widget, const QSize& size)
{
    RenderHelper::render(widget, size);
}

void press(QWidget* widget, const QPointF& point)
{
    send(widget, QEvent::MouseButtonPress, point, Qt::LeftButton);
}

void release(QWidget* widget, const QPointF& point)
{
    send(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
}

void click(QWidget* widget, const QPointF& point)
{
    press(widget, point);
    release(widget, point);
}

void moveMouse(QWidget* widget, const QPointF& point)
{
    send(widget, QEvent::MouseMove, point, Qt::NoButton);
}

// Tight glyph bounds are relative to the baseline, so they are moved down by the ascent: with a
// line top of 20 and an ascent of 10, glyphs reaching 8 above the baseline start at 22.
QRectF inkRect(const QFont& font, const QString& text, const QRectF& lineBox,
               Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const QRectF glyphs = metrics.tightBoundingRect(text);
    // Right-aligned text is placed by its advance, not its ink: a right edge of 100 and an advance
    // of 30 give 70. Any other alignment, centred included, is measured from the left.
    const qreal x = alignment & Qt::AlignRight ? lineBox.right() - metrics.horizontalAdvance(text)
                                               : lineBox.left();
    return glyphs.translated(x, lineBox.top() + metrics.ascent());
}

void expectLaidOut(const std::vector<Part>& parts, const QRectF& bounds, const QString& context)
{
    // Glyph boxes come in whole pixels: a point of slack.
    const QRectF allowed = bounds.adjusted(-1, -1, 1, 1);
    for (const Part& part : parts) {
        const QRectF r = part.rect;
        EXPECT_TRUE(allowed.contains(r))
            << context.toStdString() << ": " << part.name.toStdString() << " (" << r.x() << ", "
            << r.y() << ", " << r.width() << " x " << r.height() << ") leaves (" << bounds.x()
            << ", " << bounds.y() << ", " << bounds.width() << " x " << bounds.height() << ")";
    }
    // Starting at i + 1 compares each pair once and never a part with itself.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            // Shrinking both by half a point lets neighbours touch or overlap by up to one point.
            // Parts no more than a point wide or high become invalid and are skipped, which keeps
            // empty ones from being reported.
            const QRectF a = parts[i].rect.adjusted(0.5, 0.5, -0.5, -0.5);
            const QRectF b = parts[j].rect.adjusted(0.5, 0.5, -0.5, -0.5);
            EXPECT_FALSE(a.isValid() && b.isValid() && a.intersects(b))
                << context.toStdString() << ": " << parts[i].name.toStdString() << " overlaps "
                << parts[j].name.toStdString();
        }
    }
}

void writePngs(const QString& name, int width,
               const std::function<std::unique_ptr<TileView>()>& make,
               const std::function<void(TileView&, const QString& context)>& check)
{
    QDir().mkpath(QStringLiteral("tiles-png"));
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 2}) {
            // Set before the tile is made and destroyed after it, so the tile lives entirely
            // within one look.
            const Appearance appearance(dark, offset);
            const std::unique_ptr<TileView> tile = make();
            // Rounded up so a fractional height loses nothing: 200.2 becomes 201.
            tile->resize(width, int(std::ceil(tile->fixedHeight())));
            const QString context = name +
                                    (dark ? QStringLiteral("-dark-") : QStringLiteral("-light-")) +
                                    QString::number(offset);
            // The card's drop shadow falls outside the tile and keeps render() from drawing it.
            if (QGraphicsEffect* shadow = tile->graphicsEffect())
                shadow->setEnabled(false);
            RenderHelper::render(tile.get()); // lays it out
            // Translucent cards are seen over the window's colour, as on a board.
            QImage image(tile->size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised pixels, so it needs filling before anything
            // translucent is drawn on it.
            image.fill(Palette::window());
            tile->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The card is painted: the header's middle is opaque.
            EXPECT_EQ(image.pixelColor(width / 2, 8).alpha(), 255) << context.toStdString();
            // The check is optional, and calling an empty std::function would throw. The picture
            // is saved afterwards even if expectations failed, so the failure can be looked at.
            if (check)
                check(*tile, context);
            EXPECT_TRUE(image.save(QStringLiteral("tiles-png/") + context + QStringLiteral(".png")))
                << context.toStdString();
        }
    }
}

} // namespace TileChecks
