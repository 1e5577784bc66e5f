/*
 * Paints a mock header bar with a sample pill that reflects the current choices. The owner sets
 * the public fields and calls update(); paintEvent() then draws the backdrop and either a one-line
 * message or the capsule. segments() is the shared layout step: it lists the visible items with
 * their widths, capsuleWidth() adds them up, and paintCapsule() walks the same list to place the
 * content. Measuring and drawing must therefore use the same strings, fonts and paddings.
 */
#include "OnboardingPillPreviewView.h"

#include "OnboardingStyle.h"
#include "look/ShortTime.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace OnboardingStyle;

namespace {

// Qt 6.4 offers no tabular-figure feature; the sample values never change width anyway.
QFont digits(qreal size, QFont::Weight weight)
{
    return uiFont(size, weight);
}

// This and the following font helpers are used both to measure in segments() and to draw in
// paintCapsule(). Changing a font here keeps the two in step; changing it at one call site would
// make text miss its slot.
QFont cityFont()
{
    return uiFont(14, QFont::Medium);
}
QFont timeFont()
{
    return digits(14, QFont::Medium);
}
QFont dateFont()
{
    return uiFont(9.5, QFont::Medium);
}
QFont tempFont()
{
    return digits(17, QFont::DemiBold);
}
QFont smallDigits()
{
    return digits(14, QFont::Medium);
}
QFont networkMainFont()
{
    return digits(13, QFont::Medium);
}
QFont networkDetailFont()
{
    return uiFont(8.8, QFont::Medium);
}

const QColor& dotGreen()
{
    static const QColor color = rgb(0.55, 0.94, 0.66);
    return color;
}

} // namespace

// Names of up to 18 UTF-16 units pass unchanged. Longer ones keep 17 and gain an ellipsis, so the
// result is 18 at most: a name of 25 units also ends up at 18.
QString OnboardingPillPreviewView::shortCity(const QString& name)
{
    if (name.size() > 18)
        return name.left(17) + QStringLiteral("…");
    return name;
}

// Weekday and short time in the default locale. The pill page uses it for its time card too, so
// card and preview share one format.
QString OnboardingPillPreviewView::timeText(const QDateTime& now)
{
    const QLocale locale;
    return locale.toString(now, QStringLiteral("ddd")) + QLatin1Char(' ') +
           ShortTime::text(now.time(), locale);
}

// The month name follows the default locale, but the order, month before day, is fixed by the
// pattern.
QString OnboardingPillPreviewView::dateText(const QDateTime& now)
{
    return QLocale().toString(now.date(), QStringLiteral("MMMM d"));
}

// First the main line, then the smaller detail line. A value outside the listed cases yields two
// null strings.
std::pair<QString, QString> OnboardingPillPreviewView::networkTexts(HeaderNetworkMetric metric)
{
    switch (HeaderNetworkMetric::Case(metric)) {
    case HeaderNetworkMetric::latency:
        return {QStringLiteral("15 ms"), QStringLiteral("Example ISP · online")};
    case HeaderNetworkMetric::ip:
        return {QStringLiteral("192.0.2.41"), QStringLiteral("Example ISP · 15 ms")};
    case HeaderNetworkMetric::provider:
        return {QStringLiteral("Example ISP"), QStringLiteral("192.0.2.41")};
    }
    return {};
}

// An empty result is the signal to draw the capsule. The switched-off test comes first, so that
// message wins even when no item is selected.
QString OnboardingPillPreviewView::message() const
{
    if (!enabled)
        return QStringLiteral("Header pill off — the date appears here instead");
    const HeaderStatusDisplay& d = display;
    if (!d.showsCity && !d.showsTime && !d.showsTemp && !d.showsMoon && !d.showsAir &&
        !d.showsNetwork)
        return QStringLiteral("Pick an item below to fill the pill");
    return {};
}

// Order in this list is the order on screen. Each width is the measured text plus 24 for side
// padding, 12 per side, plus room for a leading mark: 22 for an icon, 12 for a dot. City and time
// also have minimum widths; a city text 20 wide gives 44 and is raised to 46.
std::vector<std::pair<OnboardingPillPreviewView::SegmentKind, qreal>>
OnboardingPillPreviewView::segments() const
{
    const auto width = [](const QString& text, const QFont& font) {
        return TextKit::textWidth(text, font, 0);
    };
    const QDateTime now = clock();
    std::vector<std::pair<SegmentKind, qreal>> list;
    if (display.showsCity)
        list.emplace_back(SegmentKind::city,
                          std::max(width(shortCity(cityName), cityFont()) + 24, 46.0));
    // Two stacked lines share this slot, so the wider one sets the width. The network item below
    // does the same.
    if (display.showsTime)
        list.emplace_back(SegmentKind::time, std::max(std::max(width(timeText(now), timeFont()),
                                                               width(dateText(now), dateFont())) +
                                                          24,
                                                      60.0));
    if (display.showsTemp)
        list.emplace_back(
            SegmentKind::temp,
            width(celsius ? QStringLiteral("11°") : QStringLiteral("52°"), tempFont()) + 22 + 24);
    if (display.showsMoon)
        list.emplace_back(SegmentKind::moon, width(QStringLiteral("43%"), smallDigits()) + 22 + 24);
    if (display.showsAir)
        list.emplace_back(SegmentKind::aqi,
                          width(QStringLiteral("AQI 42"), smallDigits()) + 12 + 24);
    if (display.showsNetwork) {
        const auto [main, detail] = networkTexts(display.networkMetric);
        list.emplace_back(
            SegmentKind::network,
            std::max(width(main, networkMainFont()), width(detail, networkDetailFont())) + 12 + 24);
    }
    return list;
}

qreal OnboardingPillPreviewView::capsuleWidth() const
{
    const auto list = segments();
    qreal total = 0;
    for (const auto& segment : list)
        total += segment.second;
    // Adds one unit for each separator between neighbours, so three items need two. The size is
    // converted to qreal before 1 is subtracted; an empty list then gives -1, which max() turns
    // into 0, where unsigned arithmetic would wrap around.
    return total + std::max<qreal>(0, qreal(list.size()) - 1);
}

void OnboardingPillPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The gradient and glows fill the whole rectangle, so a rounded clip trims them to the card
    // shape. The restore afterwards lifts the clip, leaving the border stroke uncut.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(frame, 16, 16);
    painter.setClipPath(clip);
    QLinearGradient background(0.25 * W, 0, 0.8 * W, H);
    background.setColorAt(0, rgb(0.07, 0.09, 0.16));
    background.setColorAt(1, rgb(0.038, 0.05, 0.095));
    painter.fillRect(rect(), background);
    const auto glow = [&](const QColor& color, qreal alpha, QPointF centre, qreal radius) {
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, withAlpha(color, alpha));
        // Fades to the same colour at zero alpha. The gradient repeats its last stop beyond the
        // radius, so filling the whole rectangle adds nothing outside the glow.
        gradient.setColorAt(1, withAlpha(color, 0));
        painter.fillRect(rect(), gradient);
    };
    glow(rgb(0.3, 0.62, 0.99), 0.14, QPointF(0.15 * W, 0), 300);
    glow(rgb(0.65, 0.43, 1.0), 0.12, QPointF(0.88 * W, H), 280);
    painter.restore();
    strokeRounded(painter, frame, 16, white(0.11), 1);

    drawText(painter, QStringLiteral("LIVE PREVIEW"), QRectF(18, 12, 160, 12),
             uiFont(8.6, QFont::DemiBold), rgb(0.67, 0.56, 1.0), 1.3);
    drawText(painter, QStringLiteral("updates instantly"), QRectF(W - 190, 12, 172, 12),
             uiFont(8.8, QFont::Medium), white(0.32), 0, Qt::AlignRight);
    // Four squares with a gap of 2.5 fill a 22 by 22 mark. Each side is 9.75, so the second column
    // starts at 24 + 9.75 + 2.5 = 36.25 and the second row at 81.25.
    const qreal side = (22 - 2.5) / 2;
    fillRounded(painter, QRectF(24, 69, side, side), 1.5, rgb(0.3, 0.62, 0.99));
    fillRounded(painter, QRectF(36.25, 69, side, side), 1.5, rgb(0.31, 0.83, 0.56));
    fillRounded(painter, QRectF(24, 81.25, side, side), 1.5, rgb(1.0, 0.6, 0.3));
    fillRounded(painter, QRectF(36.25, 81.25, side, side), 1.5, rgb(0.67, 0.56, 1.0));
    drawText(painter, QStringLiteral("Vantobel"), QRectF(54, 69, 80, 22), roundedBold(16),
             white(0.94));
    const QString symbols[2] = {QStringLiteral("plus"), QStringLiteral("arrow.clockwise")};
    for (int i = 0; i < 2; ++i) {
        // Centres lie 58 and 30 from the right edge, at the same height of 80 that the logo mark
        // and the capsule are centred on.
        const QPointF c(W - 58 + 28 * i, 80);
        const QRectF circle(c.x() - 11, c.y() - 11, 22, 22);
        fillEllipse(painter, circle, white(0.06));
        // Saved and restored so that the outline pen does not leak into later drawing.
        painter.save();
        painter.setPen(QPen(white(0.13), 1));
        painter.drawEllipse(circle);
        painter.restore();
        symbol(painter, symbols[i], 8, QFont::DemiBold, white(0.55), c);
    }
    const QString note = message();
    if (!note.isEmpty()) {
        // Uses the same free strip the capsule is centred in: it begins at 146, after the logo,
        // and ends 86 before the right edge, ahead of the buttons.
        drawText(painter, note, QRectF(146, 72, W - 232, 16), uiFont(12, QFont::Medium),
                 white(0.42), 0, Qt::AlignHCenter);
        return;
    }
    paintCapsule(painter);
}

// Runs only when message() is empty, which means the pill is on and at least one item is listed.
void OnboardingPillPreviewView::paintCapsule(QPainter& painter)
{
    const qreal W = width();
    const auto list = segments();
    const qreal total = capsuleWidth();
    // Centres the capsule in the strip between logo and buttons. With a view 820 wide and a
    // capsule of 400, the strip is 588 wide and left is 94 + 146 = 240.
    const qreal left = (W - 232 - total) / 2 + 146;
    const QRectF capsule(left, 57, total, 46);
    fillRounded(painter, capsule, 23, white(0.065));
    strokeRounded(painter, capsule.adjusted(0.5, 0.5, -0.5, -0.5), 23, white(0.15), 1);
    const QDateTime now = clock();
    qreal x = left;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Inside the loop, width is the segment's width and hides the widget's width(), which was
        // read into W beforehand.
        const auto [kind, width] = list[i];
        switch (kind) {
        case SegmentKind::city:
            // Text begins after the 12 of left padding. The box is the segment width less 20,
            // which leaves 4 more than the measured text, so rounding does not trigger the tail
            // cut.
            drawText(painter, shortCity(cityName), QRectF(x + 12, 71, width - 20, 18), cityFont(),
                     white(0.76), 0, Qt::AlignLeft, TextKit::LineBreak::tail);
            break;
        case SegmentKind::time:
            drawText(painter, timeText(now), QRectF(x + 12, 65, width - 20, 16), timeFont(),
                     white(0.78));
            drawText(painter, dateText(now), QRectF(x + 12, 82, width - 20, 13), dateFont(),
                     white(0.42));
            break;
        case SegmentKind::temp:
            symbol(painter, QStringLiteral("sun.max.fill"), 15, QFont::DemiBold,
                   rgb(1.0, 0.82, 0.48), QPointF(x + 20, 80));
            drawText(painter, celsius ? QStringLiteral("11°") : QStringLiteral("52°"),
                     QRectF(x + 34, 69, width - 44, 22), tempFont(), white(0.95));
            break;
        case SegmentKind::moon:
            // The crescent is a light disc partly covered by a smaller dark one shifted right and
            // up. The dark colour is opaque and close to the middle of the background gradient, so
            // a new background needs a matching colour here.
            fillEllipse(painter, QRectF(x + 20 - 8, 80 - 8, 16, 16), white(0.86));
            fillEllipse(painter, QRectF(x + 23.2 - 7.2, 78.5 - 7.2, 14.4, 14.4),
                        rgb(0.052, 0.07, 0.13));
            drawText(painter, QStringLiteral("43%"), QRectF(x + 34, 71, width - 44, 18),
                     smallDigits(), white(0.9));
            break;
        case SegmentKind::aqi:
            // The dot takes the place of an icon: it is centred at 15.5, and the text starts at
            // 24, which is the 12 of padding plus the 12 reserved in segments().
            fillEllipse(painter, QRectF(x + 15.5 - 3.4, 80 - 3.4, 6.8, 6.8), dotGreen());
            drawText(painter, QStringLiteral("AQI 42"), QRectF(x + 24, 71, width - 26, 18),
                     smallDigits(), white(0.86));
            break;
        case SegmentKind::network: {
            const auto [main, detail] = networkTexts(display.networkMetric);
            fillEllipse(painter, QRectF(x + 15.5 - 3.4, 80 - 3.4, 6.8, 6.8), dotGreen());
            // The two lines meet at 81: the main value has 15 of height above it and the detail 12
            // below.
            drawText(painter, main, QRectF(x + 24, 66, width - 28, 15), networkMainFont(),
                     white(0.86));
            drawText(painter, detail, QRectF(x + 24, 81, width - 28, 12), networkDetailFont(),
                     white(0.42));
            break;
        }
        }
        x += width;
        // No separator follows the last item. Each one drawn moves x on by 1, matching what
        // capsuleWidth() added, so x finishes at the capsule's right edge.
        if (i + 1 < list.size()) {
            painter.fillRect(QRectF(x, 69, 1, 22), white(0.1));
            x += 1;
        }
    }
}
