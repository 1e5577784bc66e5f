/*
 * Fills, lays out and paints a weather tile whose texts the tile draws itself, while the range
 * bar, sky, chips, divider and bands are child widgets. The constructor creates the parts and then
 * runs setValues(), the same step that later snapshots go through, so both paths format values
 * alike. arrange() is pure geometry: from the content rectangle and the measured text sizes it
 * works out a frame for each part, and layoutContent() hands those frames to the texts and
 * children. Text widths feed back into that geometry, so showSnapshot() sets the values first,
 * lays out next and only then works out what to repaint.
 */
#include "ForecastWeatherTile.h"

#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "tiles/WeatherCode.h"
#include "tiles/WeatherForecastBandsView.h"
#include "tiles/WeatherRangeBarView.h"
#include "tiles/WeatherSkyView.h"
#include "tiles/WeatherStatChipView.h"
#include "tiles/WeatherTile.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

// Rounds the edges, not the size, so two frames that share an edge still meet after rounding. From
// 10.4 to 20.6 gives left 10 and width 11, where rounding the width of 10.2 by itself would give
// 10 and leave a gap.
QRect snapped(const QRectF& rect)
{
    const int left = int(std::round(rect.left()));
    const int top = int(std::round(rect.top()));
    return QRect(left, top, int(std::round(rect.right())) - left,
                 int(std::round(rect.bottom())) - top);
}

// The tests must stay in rising order, since each one relies on the smaller values having returned
// already: 2 is "Low", 5 "Moderate", 6 "High", 10 "Very high" and 11 "Extreme". A negative index
// would also read "Low".
QString uvBand(qint64 index)
{
    if (index < 3)
        return QStringLiteral("Low");
    if (index <= 5)
        return QStringLiteral("Moderate");
    if (index <= 7)
        return QStringLiteral("High");
    if (index <= 10)
        return QStringLiteral("Very high");
    return QStringLiteral("Extreme");
}

} // namespace

qreal ForecastWeatherTile::tileHeight()
{
    return 420 + 8 * Typography::offset();
}

QString ForecastWeatherTile::uvText(const std::optional<qint64>& uvIndex)
{
    if (!uvIndex)
        return QStringLiteral("—");
    return QString::number(*uvIndex) + QStringLiteral(" · ") + uvBand(*uvIndex);
}

ForecastWeatherTile::ForecastWeatherTile(const WeatherSnapshot& s, const QString& placeName,
                                         QWidget* parent)
    : TileView(WidgetKind::weather, placeName, QStringLiteral("location.fill"),
               WeatherTile::updatedText(s), Palette::token(PaletteToken::weather), tileHeight(),
               parent)
{
    // The place name is the title and can be long, while the trailing text only tells when the
    // snapshot was updated.
    setTrailingLabelGivesWay(true);
    // The three texts for current conditions start empty and get their content from setValues()
    // below; the caption and the hint are fixed and are not touched again.
    m_temp = PaintedText::atTop(QString(), Typography::display(62, QFont::DemiBold),
                                PaletteToken::textPrimary);
    m_condition = PaintedText::atTop(QString(), Typography::body(14, QFont::Medium),
                                     PaletteToken::textPrimary);
    m_detail = PaintedText::atTop(QString(), Typography::digits(9.5, QFont::Normal),
                                  PaletteToken::textSecondary);
    m_caption =
        PaintedText::atTop(QStringLiteral("7-DAY OUTLOOK"), Typography::body(8, QFont::DemiBold),
                           PaletteToken::textTertiary);
    m_hint = PaintedText::atTop(QStringLiteral("H / L"), Typography::body(8, QFont::Medium),
                                PaletteToken::textTertiary, Qt::AlignRight);

    m_rangeBar = new WeatherRangeBarView(s.low, s.high, s.temp, this);
    m_sky = new WeatherSkyView(s, this);
    m_divider = new HairlineView(this);
    m_bands = new WeatherForecastBandsView(s.days, this);
    // The order here is the order of the strings in setValues(), which are matched to the chips by
    // index alone. The array is also assigned after the other children exist, which
    // layoutContent() relies on.
    m_stats = {
        new WeatherStatChipView(QStringLiteral("thermometer.medium"),
                                QColor::fromRgbF(0.93f, 0.45f, 0.33f), QString(),
                                QStringLiteral("Feels like"), this),
        new WeatherStatChipView(QStringLiteral("drop.fill"), Palette::token(PaletteToken::weather),
                                QString(), QStringLiteral("Humidity"), this),
        new WeatherStatChipView(QStringLiteral("wind"), QColor::fromRgbF(0.36f, 0.72f, 0.6f),
                                QString(), QStringLiteral("Wind"), this),
        new WeatherStatChipView(QStringLiteral("sun.max.fill"),
                                Palette::token(PaletteToken::launch), QString(),
                                QStringLiteral("UV index"), this),
    };
    setValues(s);
}

// Changes texts and child values only. Frames stay as they were, so a caller that changes a shown
// tile has to lay out afterwards.
void ForecastWeatherTile::setValues(const WeatherSnapshot& s)
{
    setTrailing(WeatherTile::updatedText(s));
    m_temp.text = QString::number(s.temp) + QStringLiteral("°");
    m_condition.text = WeatherCode::label(int(s.code));
    m_detail.text = WeatherTile::detailText(s);
    m_rangeBar->setValues(s.low, s.high, s.temp);
    m_sky->setSnapshot(s);
    m_bands->setDays(s.days);
    // One string per chip, in the order the constructor built them: feels like, humidity, wind, UV
    // index. A chip added to one list needs its entry at the same place in the other.
    const QString chips[] = {
        QString::number(s.feels) + QStringLiteral("°"),
        QString::number(s.humidity) + QLatin1Char('%'),
        QString::number(s.windValue) + QLatin1Char(' ') + s.windUnit,
        uvText(s.uvIndex),
    };
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        m_stats[i]->setValue(chips[i]);
}

bool ForecastWeatherTile::showSnapshot(const WeatherSnapshot& s)
{
    // These point at the live members, so after the update they show the new texts and frames,
    // while `before` keeps copies of the old ones for the comparison.
    const std::vector<const PaintedText*> texts{&m_temp, &m_condition, &m_detail, &m_caption,
                                                &m_hint};
    const std::vector<PaintedText> before = copiesOf(texts);
    // The views take their new values and paint what changed in them; the layout then moves
    // whatever the new widths move.
    setValues(s);
    // Has to run before the comparison: a longer temperature can narrow the sky and move other
    // parts, and both the old and the new places need painting.
    layoutContent(contentRect());
    const QRegion changed = changedArea(before, texts);
    if (!changed.isEmpty())
        update(changed);
    return true;
}

ForecastWeatherTile::Layout ForecastWeatherTile::arrange(const QRectF& r, qreal tempHeight,
                                                         qreal conditionHeight, qreal detailHeight,
                                                         qreal leftWidth, qreal chipWidth)
{
    Layout parts;
    // The left column gets at least 180 points even when its texts are narrower.
    const qreal needed = std::max(leftWidth, qreal(180));
    // The sky asks for 44% of the width, held between 236 and 300, and then yields to the left
    // column and a gap of 12. At width 600 with a left column of 180 it gets 264 and leaves 324.
    // At 320 it would like 236 but gets 128. At 300 only 108 would remain, which is under 120, so
    // it is dropped and the left column takes the full width.
    qreal sky = std::min(std::max(r.width() * 0.44, qreal(236)), qreal(300));
    sky = std::min(sky, r.width() - needed - 12);
    if (sky < 120)
        sky = 0;
    const qreal left = sky > 0 ? r.width() - sky - 12 : r.width();

    // The temperature starts 6 points above the content and the condition overlaps its box by 2.
    // The boxes are as tall as the fonts' natural heights, so they overlap without the frames
    // being equal to the visible ink.
    parts.temp = QRectF(r.left(), r.top() - 6, left, tempHeight);
    parts.condition = QRectF(r.left(), parts.temp.bottom() - 2, left, conditionHeight);
    parts.detail = QRectF(r.left(), parts.condition.bottom() + 2, left, detailHeight);
    // The marker may stand past the bar's end: beside the sky the bar stops short of it.
    parts.rangeBar = QRectF(r.left(), std::max(parts.detail.bottom() + 7, r.top() + 104),
                            sky > 0 ? left - WeatherRangeBarView::overflow.right() : left, 28);
    parts.sky = sky > 0 ? QRectF(r.right() - sky, r.top(), sky, 118) : QRectF();

    // The chips start 132 points down, or lower when a larger text offset has pushed the range
    // bar down so far that its labels (11 + 12 points below its top) would run under them.
    const qreal s = std::max(r.top() + 132, parts.rangeBar.top() + 23);
    // Four chips share the width less three gaps of 8: a width of 600 gives 144 each. If the
    // widest chip needs more than that, all four move to the two-row form together.
    const qreal chip = (r.width() - 24) / 4;
    qreal chipsBottom = s + 50;
    if (chip >= chipWidth) {
        for (std::size_t i = 0; i < parts.chips.size(); ++i)
            parts.chips[i] = QRectF(r.left() + qreal(i) * (chip + 8), s, chip, 50);
    } else {
        // Two rows of two lower chips.
        const qreal half = (r.width() - 8) / 2;
        // i % 2 picks the column and i / 2 the row, so chip 3 stands at the lower right. Rows are
        // 42 apart, a height of 36 plus a gap of 6, which puts the bottom of the second row at 42
        // + 36 = 78.
        for (std::size_t i = 0; i < parts.chips.size(); ++i)
            parts.chips[i] =
                QRectF(r.left() + qreal(i % 2) * (half + 8), s + qreal(i / 2) * 42, half, 36);
        chipsBottom = s + 78;
    }
    // Everything below hangs on the bottom of the chips. With one row starting at 132 the divider
    // is at 190 and the bands at 214; with two rows they are at 218 and 242.
    const qreal d = chipsBottom + 8;
    parts.divider = QRectF(r.left(), d, r.width(), 1);
    parts.caption = QRectF(r.left(), d + 8, 200, 12);
    parts.hint = QRectF(r.right() - 120, d + 8, 120, 12);
    const qreal bands = d + 24;
    // The bands take what height is left, down to zero when the content is too short, so the
    // height never turns negative.
    parts.bands = QRectF(r.left(), bands, r.width(), std::max(r.bottom() - bands, qreal(0)));
    return parts;
}

void ForecastWeatherTile::layoutContent(QRect rect)
{
    // The last chip stands for all children: the array is filled in one assignment after the bar,
    // the sky, the divider and the bands were created, so a layout that arrives during
    // construction stops here rather than using a null pointer.
    if (!m_stats[3])
        return; // still being built
    const qreal left = std::max({m_temp.naturalWidth(), m_condition.naturalWidth(),
                                 m_detail.naturalWidth(), WeatherRangeBarView::minimumWidth});
    // The widest chip decides for all four, so they change between one row and two as a group.
    qreal chipWidth = 0;
    for (const WeatherStatChipView* chip : m_stats)
        chipWidth = std::max(chipWidth, chip->neededWidth());
    const Layout parts = arrange(QRectF(rect), m_temp.naturalHeight(), m_condition.naturalHeight(),
                                 m_detail.naturalHeight(), left, chipWidth);
    // An empty sky frame means there was no room, and it comes back once a later layout finds
    // space again.
    m_sky->setVisible(!parts.sky.isEmpty());
    m_temp.frame = parts.temp;
    m_condition.frame = parts.condition;
    m_detail.frame = parts.detail;
    m_caption.frame = parts.caption;
    m_hint.frame = parts.hint;
    // frameFor() widens the bar's rectangle to that of its view, because the marker and labels
    // reach past the bar itself.
    m_rangeBar->setGeometry(snapped(WeatherRangeBarView::frameFor(parts.rangeBar)));
    m_sky->setGeometry(snapped(parts.sky));
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        m_stats[i]->setGeometry(snapped(parts.chips[i]));
    m_divider->setGeometry(snapped(parts.divider));
    m_bands->setGeometry(snapped(parts.bands));
}

void ForecastWeatherTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that the texts land on top of what it draws.
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PaintedText* text : {&m_temp, &m_condition, &m_detail, &m_caption, &m_hint})
        text->paint(painter);
}

std::vector<std::pair<QString, QRectF>> ForecastWeatherTile::drawnParts() const
{
    // Texts report their ink, while children report rectangles in their own coordinates that pos()
    // shifts into the tile's. The sky is listed even when it was dropped, then as an empty
    // rectangle.
    std::vector<std::pair<QString, QRectF>> parts = {
        {QStringLiteral("temp"), m_temp.inkRect()},
        {QStringLiteral("condition"), m_condition.inkRect()},
        {QStringLiteral("detail"), m_detail.inkRect()},
        {QStringLiteral("range bar"), m_rangeBar->drawnRect().translated(m_rangeBar->pos())},
        {QStringLiteral("sky"), QRectF(m_sky->geometry())},
        {QStringLiteral("divider"), QRectF(m_divider->geometry())},
        {QStringLiteral("caption"), m_caption.inkRect()},
        {QStringLiteral("hint"), m_hint.inkRect()},
    };
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        parts.emplace_back(QStringLiteral("chip ") + QString::number(i),
                           QRectF(m_stats[i]->geometry()));
    for (const auto& [name, rect] : m_bands->drawnParts())
        parts.emplace_back(name, rect.translated(m_bands->pos()));
    return parts;
}
