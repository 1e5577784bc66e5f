/*
 * Shows a place with its coordinates, time zone, day length, sun arc, air quality and pollen. The
 * constructor fills the texts with placeholders and replaces those for which the snapshots hold
 * data, so a missing value still leaves a readable label. layoutContent then gives the texts their
 * frames and places the arc, which is a child widget; paintEvent draws the rest from the stored
 * layout. The text indices are shared by m_texts and Layout::texts, so a new text needs an entry
 * in both the constructor and layout(). The remaining functions are formatters that work from
 * their arguments.
 */
#include "PlaceDaylightTile.h"

#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/Typography.h"
#include "tiles/AirQualityTile.h"
#include "tiles/SunArcView.h"
#include "tiles/TileClock.h"

#include <QPainter>

#include <cmath>

namespace {

// An identifier that is missing or that Qt does not know falls back to the clock's zone, so the
// caller always gets a zone to format sun times with.
QTimeZone placeZone(const std::optional<WeatherSnapshot>& snapshot)
{
    if (snapshot && snapshot->timeZoneIdentifier) {
        const QTimeZone zone(snapshot->timeZoneIdentifier->toUtf8());
        if (zone.isValid())
            return zone;
    }
    return TileClock::zone();
}

// Sets these four fields and leaves the rest at their defaults: one line, visible, centred in its
// height. The frame stays empty until layoutContent runs, and a text without a width paints
// nothing.
void setUpLabel(PaintedText& label, const QString& text, const QFont& font, TintColor color,
                Qt::Alignment alignment = Qt::AlignLeft)
{
    label.text = text;
    label.font = font;
    label.color = color;
    label.alignment = alignment;
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

PlaceDaylightTile::PlaceDaylightTile(const std::optional<WeatherSnapshot>& snapshot,
                                     const std::optional<AirQualitySnapshot>& air,
                                     const QString& placeName, double latitude, double longitude,
                                     QWidget* parent)
    : TileView(WidgetKind::weather, QStringLiteral("Place"), QStringLiteral("location.fill"),
               std::nullopt, PaletteToken::weather, panelHeight, parent),
      m_timeZone(placeZone(snapshot))
{
    using T = PaletteToken;
    const QString dash = QStringLiteral("—");
    setUpLabel(m_texts[place], placeName, Typography::display(30, QFont::DemiBold), T::textPrimary);
    setUpLabel(m_texts[coordinate], coordinateText(latitude, longitude),
               Typography::digits(10.5, QFont::Medium), T::textSecondary);
    // Identifiers use underscores for spaces: "America/New_York" reads "America/New York".
    setUpLabel(m_texts[zoneName], QString::fromUtf8(m_timeZone.id()).replace(u'_', u' '),
               Typography::digits(10, QFont::Normal), T::textTertiary);
    setUpLabel(m_texts[daylightValue], dash, Typography::display(22, QFont::DemiBold),
               T::textPrimary, Qt::AlignRight);
    setUpLabel(m_texts[daylightCaption], QString(), Typography::body(8.5, QFont::DemiBold),
               T::textTertiary, Qt::AlignRight);
    setUpLabel(m_texts[sunrise], dash, Typography::digits(10, QFont::Medium), T::textSecondary);
    setUpLabel(m_texts[sunset], dash, Typography::digits(10, QFont::Medium), T::textSecondary,
               Qt::AlignRight);

    const std::optional<QDateTime> rise = snapshot ? snapshot->sunrise : std::nullopt;
    const std::optional<QDateTime> set = snapshot ? snapshot->sunset : std::nullopt;
    m_arc = new SunArcView(this);
    m_arc->sunrise = rise;
    m_arc->sunset = set;
    // The time is read once and used again for the caption below, so the arc and the caption agree
    // on whether it is day.
    m_arc->now = TileClock::now();
    // Sunrise and sunset are filled in separately, so one known time still shows; the day length
    // and the caption need both.
    if (rise)
        m_texts[sunrise].text = DateTexts::sunTime(*rise, m_timeZone);
    if (set)
        m_texts[sunset].text = DateTexts::sunTime(*set, m_timeZone);
    if (rise && set) {
        m_texts[daylightValue].text = dayLengthText(*rise, *set);
        m_texts[daylightCaption].text = captionText(*rise, *set, m_arc->now, m_timeZone).toUpper();
    } else {
        m_texts[daylightCaption].text = QStringLiteral("SUN TIMES UNAVAILABLE");
    }

    const QFont caption = Typography::body(8.5, QFont::DemiBold);
    const QFont value = Typography::display(22, QFont::DemiBold);
    const QFont category = Typography::body(11, QFont::Medium);
    const QFont detail = Typography::body(9, QFont::Normal);
    setUpLabel(m_texts[airCaption], QStringLiteral("AIR QUALITY"), caption, T::textTertiary);
    setUpLabel(m_texts[pollenCaption], QStringLiteral("POLLEN"), caption, T::textTertiary);
    setUpLabel(m_texts[airValue], dash, value, T::textPrimary);
    setUpLabel(m_texts[airCategory], QStringLiteral("Unavailable"), category, T::textSecondary);
    setUpLabel(m_texts[airDetail], QStringLiteral("No air-quality data"), detail, T::textTertiary);
    setUpLabel(m_texts[pollenValue], dash, value, T::textPrimary);
    setUpLabel(m_texts[pollenCategory], QStringLiteral("Not available"), category,
               T::textSecondary);
    setUpLabel(m_texts[pollenDetail], QStringLiteral("No pollen coverage here"), detail,
               T::textTertiary);
    // Pollen is part of the air snapshot. Without a snapshot both blocks keep their placeholders;
    // with one that has no pollen, just the pollen block does.
    if (air) {
        m_texts[airValue].text = QString::number(air->aqi);
        m_texts[airValue].color = AirQualityTile::color(air->aqi);
        m_texts[airCategory].text = air->category;
        m_texts[airDetail].text = QStringLiteral("PM2.5 ") + oneDecimal(air->pm25) +
                                  QStringLiteral(" · PM10 ") + oneDecimal(air->pm10) +
                                  QStringLiteral(" · O₃ ") + oneDecimal(air->ozone) +
                                  QStringLiteral(" · NO₂ ") + oneDecimal(air->no2);
        if (const auto& pollen = air->pollen) {
            m_texts[pollenValue].text = pollenNumber(pollen->value, pollen->unit);
            m_texts[pollenValue].color = pollenColor(pollen->level);
            m_texts[pollenCategory].text = pollen->name + QStringLiteral(" · ") + pollen->level;
            m_texts[pollenDetail].text =
                pollen->unit + QStringLiteral(" · ") + pollenSourceLabel(pollen->source);
        }
    }
}

// Heights are fixed offsets from the top and do not stretch; widths follow the rectangle. The last
// line ends at y + 346, so r needs at least that height for all of it to show.
PlaceDaylightTile::Layout PlaceDaylightTile::layout(const QRectF& r)
{
    const qreal x = r.left(), y = r.top(), w = r.width(), right = r.right();
    Layout l;
    l.texts[place] = {x, y, w - 150, 38};
    l.texts[coordinate] = {x, y + 42, w * 0.6, 14};
    l.texts[zoneName] = {x, y + 59, w * 0.6, 14};
    l.texts[daylightValue] = {right - 180, y + 6, 180, 28};
    l.texts[daylightCaption] = {right - 200, y + 38, 200, 12};
    // The two overlap in height, so they have to stay apart sideways: at a width of 520 the
    // coordinates end at 312 and the caption starts at 320. In the narrow form the lines run from
    // 38 to 50, 54 to 68 and 70 to 84, just above the arc at 86.
    if (w < 520) {
        // No room for the caption (it carries the next sun time) beside the coordinates:
        // it takes the line under the day length, and the place's lines move down.
        l.texts[daylightCaption] = {x, y + 38, w, 12};
        l.texts[coordinate] = {x, y + 54, w * 0.6, 14};
        l.texts[zoneName] = {x, y + 70, w * 0.6, 14};
    }
    // 86 + 94 = 180 puts the horizon on the divider, and 86 + 107 = 193 is where the sun icons
    // start. Moving the arc means moving all of these.
    l.arc = {x, y + 86, w, 107}; // its horizon 94 points down, on the divider
    l.divider = {x, y + 180, w, 1};
    l.sunriseIcon = {x, y + 193, 16, 16};
    l.texts[sunrise] = {x + 21, y + 194, 90, 14};
    l.sunsetIcon = {right - 16, y + 193, 16, 16};
    // Mirrors the sunrise side: the text ends at right - 21, 5 before the icon, as the sunrise
    // text starts 5 after its own.
    l.texts[sunset] = {right - 111, y + 194, 90, 14};
    l.footerDivider = {x, y + 212, w, 1};
    l.texts[airCaption] = {x, y + 226, w, 10};
    l.texts[airValue] = {x, y + 240, 60, 26};
    // Held at 0 in a tile narrower than 62, where the category is simply not drawn.
    l.texts[airCategory] = {x + 62, y + 246, std::max(w - 62, qreal(0)), 16};
    l.texts[airDetail] = {x, y + 268, w, 12};
    l.pollenDivider = {x, y + 284, w, 1};
    // The pollen texts repeat the air quality texts 66 points lower (226 to 292, 240 to 306, 246
    // to 312, 268 to 334), so shift the two blocks alike.
    l.texts[pollenCaption] = {x, y + 292, w, 10};
    l.texts[pollenValue] = {x, y + 306, 60, 26};
    l.texts[pollenCategory] = {x + 62, y + 312, std::max(w - 62, qreal(0)), 16};
    l.texts[pollenDetail] = {x, y + 334, w, 12};
    return l;
}

// The sign becomes the letter: 40.7128 and -74.006 read "40.713° N   74.006° W". Zero counts as
// north and east.
QString PlaceDaylightTile::coordinateText(double latitude, double longitude)
{
    return QString::number(std::abs(latitude), 'f', 3) + QStringLiteral("° ") +
           (latitude >= 0 ? u'N' : u'S') + QStringLiteral("   ") +
           QString::number(std::abs(longitude), 'f', 3) + QStringLiteral("° ") +
           (longitude >= 0 ? u'E' : u'W');
}

QString PlaceDaylightTile::dayLengthText(const QDateTime& sunrise, const QDateTime& sunset)
{
    // A sunset before the sunrise gives "0h 00m" instead of negative parts.
    const qint64 seconds = std::max(sunrise.secsTo(sunset), qint64(0));
    return QString::number(seconds / 3600) + QStringLiteral("h ") +
           QStringLiteral("%1").arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0')) +
           QStringLiteral("m");
}

QString PlaceDaylightTile::captionText(const QDateTime& sunrise, const QDateTime& sunset,
                                       const QDateTime& now, const QTimeZone& zone)
{
    // Day includes the moment of sunrise and excludes that of sunset, so at sunset itself the text
    // is already the night one and never "Sunset in 0m" for a time already reached.
    if (now < sunrise || !(now < sunset))
        return QStringLiteral("Night · Sunrise ") + DateTexts::sunTime(sunrise, zone);
    return QStringLiteral("Sunset in ") + remaining(now, sunset);
}

QString PlaceDaylightTile::remaining(const QDateTime& from, const QDateTime& to)
{
    const qint64 seconds = std::max(from.secsTo(to), qint64(0));
    const qint64 minutes = seconds % 3600 / 60;
    // Below an hour the hours are left out, and minutes are not padded as they are in
    // dayLengthText: 3599 seconds read "59m", 3600 read "1h 0m" and 7500 read "2h 5m".
    if (seconds < 3600)
        return QString::number(minutes) + QStringLiteral("m");
    return QString::number(seconds / 3600) + QStringLiteral("h ") + QString::number(minutes) +
           QStringLiteral("m");
}

QString PlaceDaylightTile::pollenNumber(double value, const QString& unit)
{
    // An index keeps its decimal at any size, other units just below 10: 12.34 reads "12.3" as an
    // index and "12" otherwise.
    if (unit == QLatin1String("index") || value < 10)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'f', 0);
}

// Levels are matched exactly, including case; a word not listed here gets the neutral tertiary
// colour. A new level has to be added here to be coloured.
TintColor PlaceDaylightTile::pollenColor(const QString& level)
{
    if (level == QLatin1String("Low"))
        return PaletteToken::up;
    if (level == QLatin1String("Low-Medium") || level == QLatin1String("Moderate") ||
        level == QLatin1String("Medium"))
        return PaletteToken::warning;
    if (level == QLatin1String("High") || level == QLatin1String("Medium-High") ||
        level == QLatin1String("Very high"))
        return PaletteToken::down;
    return PaletteToken::textTertiary;
}

QString PlaceDaylightTile::pollenSourceLabel(PollenSource source)
{
    switch (source) {
    case PollenSource::openMeteo:
        return QStringLiteral("Open-Meteo");
    case PollenSource::ambee:
        return QStringLiteral("Ambee");
    case PollenSource::pollenCom:
        return QStringLiteral("Pollen.com");
    }
    // Reached for a value outside the cases above. With no default case, a compiler can warn when
    // an enumerator is added and not handled.
    return {};
}

void PlaceDaylightTile::layoutContent(QRect rect)
{
    m_layout = layout(QRectF(rect));
    // One index serves both arrays, so the order of the text indices must be the same for each.
    for (int i = 0; i < textCount; ++i)
        m_texts[i].frame = m_layout.texts[i];
    m_arc->setGeometry(m_layout.arc.toRect());
}

void PlaceDaylightTile::paintEvent(QPaintEvent* event)
{
    // The base paints first, so the lines, icons and texts below land on top of what it draws. It
    // also comes before the painter is made, since a widget can have one active painter at a time.
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor hairline = Palette::hairline();
    for (const QRectF& line : {m_layout.divider, m_layout.footerDivider, m_layout.pollenDivider})
        painter.fillRect(line, hairline);
    const QColor weather = Palette::weather();
    Symbols::paint(painter, m_layout.sunriseIcon, QStringLiteral("sunrise.fill"), 13, QFont::Medium,
                   weather);
    Symbols::paint(painter, m_layout.sunsetIcon, QStringLiteral("sunset.fill"), 13, QFont::Medium,
                   weather);
    for (const PaintedText& label : m_texts)
        label.paint(painter);
}
