/*
 * Turns an almanac snapshot into thirteen painted texts and fits them, with a drawn sky, into the
 * rectangle the tile gets. Setting and placing are separate steps: setTexts writes the full
 * wordings, then layoutContent measures them, picks font sizes and shorter wordings and sets the
 * frames. They must run in that order, since wording and size follow from measured widths. The
 * text layer holds pointers to the labels, so both steps change what it paints without handing it
 * anything new.
 */
#include "AlmanacTile.h"

#include "look/Palette.h"
#include "look/ShortTime.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "platform/SystemTimeZone.h"
#include "widgets/sky/AlmanacSkyView.h"
#include "widgets/sky/SkyFeed.h"
#include "widgets/sky/SkyPainting.h"
#include "widgets/sky/SkyTextLayer.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// Qt yields an invalid zone for an id it does not know; the system's zone then stands in, so that
// a time can still be shown.
QTimeZone zoneNamed(const QString& id)
{
    const QTimeZone zone(id.toUtf8());
    return zone.isValid() ? zone : SystemTimeZone::zone();
}

QString clockText(const QDateTime& date, const QTimeZone& zone)
{
    return ShortTime::text(date.toTimeZone(zone).time());
}

PaintedText skyLabel(const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    return PaintedText(text, Typography::body(9.5, QFont::Medium), SkyPainting::white(0.86),
                       alignment);
}

} // namespace

// The child views are made in stacking order, as Qt puts a later sibling above an earlier one:
// backdrop, sky, texts. The labels start with font, colour and alignment only.
AlmanacTile::AlmanacTile(const AlmanacSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::almanac, QStringLiteral("Almanac"), QStringLiteral("sun.horizon.fill"),
               snapshot.placeName, PaletteToken::moon, TileMetrics::height(WidgetKind::almanac),
               parent),
      m_snapshot(snapshot), m_backdrop(new AlmanacBackdropView(this)),
      m_sky(new AlmanacSkyView(snapshot, this)), m_layer(new SkyTextLayer(this))
{
    m_firstLight = skyLabel(QString());
    m_sunrise = skyLabel(QString());
    m_noon = skyLabel(QString(), Qt::AlignHCenter);
    m_sunset = skyLabel(QString());
    m_lastLight = skyLabel(QString(), Qt::AlignRight);
    // Captions and the values in setTexts are matched by index alone, so both lists must keep the
    // same order.
    const std::array<QString, 4> captions{QStringLiteral("DAYLIGHT"), QStringLiteral("GOLDEN HOUR"),
                                          QStringLiteral("BLUE HOUR"), QStringLiteral("MOON")};
    for (std::size_t i = 0; i < 4; ++i) {
        m_captions[i] = PaintedText(captions[i], Typography::body(8.5, QFont::DemiBold),
                                    SkyPainting::white(0.55));
        m_values[i] =
            PaintedText(QString(), Typography::body(12, QFont::Medium), SkyPainting::white(0.92));
    }
    setTexts(snapshot);
    const auto shown = texts();
    // The layer keeps the addresses of members, so later changes have to be made to these same
    // objects.
    m_layer->texts.assign(shown.begin(), shown.end());
    // The place is a name: it is shortened, not the title.
    setTrailingShortens(true);
}

// Writes the longest wordings, whatever fitted before, so a layout has to follow to shorten them
// again where the tile is narrow.
void AlmanacTile::setTexts(const AlmanacSnapshot& snapshot)
{
    const QString& zone = snapshot.timeZoneIdentifier;
    const auto skyText = [&](const char* prefix, const char* brief,
                             const std::optional<QDateTime>& date) {
        const QString t = time(date, zone);
        const QString gap = QStringLiteral("  ");
        return SkyText{QString::fromLatin1(prefix) + gap + t,
                       QString::fromLatin1(brief) + u' ' + t, t};
    };
    // fitCornerLabels picks from this array by position: 0, 1, 3 and 4 are the corner labels and 2
    // is noon.
    m_skyTexts = {skyText("FIRST LIGHT", "DAWN", snapshot.firstLight),
                  skyText("SUNRISE", "RISE", snapshot.sunrise),
                  skyText("SOLAR NOON", "NOON", snapshot.solarNoon),
                  skyText("SUNSET", "SET", snapshot.sunset),
                  skyText("LAST LIGHT", "DUSK", snapshot.lastLight)};
    PaintedText* const labels[] = {&m_firstLight, &m_sunrise, &m_noon, &m_sunset, &m_lastLight};
    for (std::size_t i = 0; i < 5; ++i)
        labels[i]->text = m_skyTexts[i].full;

    // The illumination is a fraction: 0.634 becomes 63%, and values outside 0 to 1 are held at 0%
    // or 100%.
    const QString percent =
        QString::number(SkyFeed::roundedClamped(snapshot.moonIllumination * 100, 0, 100)) +
        QStringLiteral("%");
    const QString dot = QStringLiteral("  ·  ");
    m_moonText = snapshot.moonName + dot + percent;
    // Where the name does not fit, the percentage leads, so that it is the name that is cut.
    m_moonCompact = percent + dot + snapshot.moonName;
    const QString gap = QStringLiteral("  ");
    const std::array<QString, 4> values{
        duration(snapshot.dayLength) + gap + delta(snapshot.dayLengthDelta),
        interval(snapshot.goldenStart, snapshot.sunset, zone),
        interval(snapshot.blueStart, snapshot.lastLight, zone), m_moonText};
    for (std::size_t i = 0; i < 4; ++i)
        m_values[i].text = values[i];
}

std::array<const PaintedText*, 13> AlmanacTile::texts() const
{
    return {&m_firstLight,  &m_sunrise,     &m_noon,        &m_sunset,      &m_lastLight,
            &m_captions[0], &m_values[0],   &m_captions[1], &m_values[1],   &m_captions[2],
            &m_values[2],   &m_captions[3], &m_values[3]};
}

// The old texts are copied first, the new ones set and laid out, and only then are the two
// compared. Comparing before the layout would miss labels that moved or changed size or wording.
bool AlmanacTile::showSnapshot(const AlmanacSnapshot& s)
{
    // The place went to TileView in the constructor, so another one is refused here before
    // anything has been changed.
    if (s.placeName != m_snapshot.placeName)
        return false;
    const auto shownTexts = texts();
    const std::vector<const PaintedText*> shown(shownTexts.begin(), shownTexts.end());
    const std::vector<PaintedText> before = copiesOf(shown);
    m_snapshot = s;
    setTexts(s);
    m_sky->setSnapshot(s);
    // The wording, the type sizes and the rows of statistics follow the texts' widths.
    layoutContent(contentRect());
    const QRegion changed = changedArea(before, shown);
    if (!changed.isEmpty())
        m_layer->update(changed);
    return true;
}

QString AlmanacTile::time(const std::optional<QDateTime>& date, const QString& zone)
{
    return date ? clockText(*date, zoneNamed(zone)) : QStringLiteral("—");
}

QString AlmanacTile::duration(double seconds)
{
    // A feed's 1e300 has no hours to show.
    const auto whole = SkyFeed::wholeNumber(seconds);
    if (!whole || *whole < 0 || *whole > 1'000'000'000)
        return QStringLiteral("—");
    // 43500 seconds are 12 hours and 300 seconds over, which is 5 minutes, padded to "12h 05m".
    // Seconds short of a minute are dropped.
    return QString::number(*whole / 3600) + QStringLiteral("h ") +
           QStringLiteral("%1").arg(*whole % 3600 / 60, 2, 10, QLatin1Char('0')) +
           QStringLiteral("m");
}

QString AlmanacTile::delta(double seconds)
{
    // Rounding comes before the look at the sign: 130 seconds give +2m, -100 give -2m, and 20 give
    // ±0m rather than +0m. The minus comes with the number, so only the plus is added.
    const qint64 minutes = SkyFeed::roundedClamped(seconds / 60, -1'000'000, 1'000'000);
    if (minutes == 0)
        return QStringLiteral("±0m");
    return (minutes > 0 ? QStringLiteral("+") : QString()) + QString::number(minutes) +
           QStringLiteral("m");
}

QString AlmanacTile::interval(const std::optional<QDateTime>& from,
                              const std::optional<QDateTime>& to, const QString& zone)
{
    if (!from || !to)
        return QStringLiteral("—");
    const QTimeZone z = zoneNamed(zone);
    return clockText(*from, z) + QStringLiteral("–") + clockText(*to, z);
}

// Tries each wording and size on the labels themselves and leaves them at the one chosen. The four
// end up with one shared font, which layoutContent relies on when it takes the height of one for
// all.
AlmanacTile::CornerPlaces AlmanacTile::fitCornerLabels(qreal contentWidth)
{
    PaintedText* const corners[] = {&m_firstLight, &m_sunrise, &m_sunset, &m_lastLight};
    const std::size_t texts[] = {0, 1, 3, 4};
    const QFont base = Typography::body(9.5, QFont::Medium);
    // Sunrise and sunset hang from the ends of the sun's path and must not run into each
    // other; first and last light share the sky's foot, each in at most half of it.
    const auto fits = [&](qreal margin) {
        // At a width of 400 and a margin of 18 each foot label may take 178. Sunrise starts 4
        // before a tenth of the width and sunset ends 4 after nine tenths: 328 together, or 320
        // once a gap of 8 is left.
        const qreal half = (contentWidth - 2 * margin) * 0.5 - 4;
        const qreal side = std::max(m_firstLight.naturalWidth(), m_lastLight.naturalWidth());
        return side <= half && m_sunrise.naturalWidth() + m_sunset.naturalWidth() + 8 <=
                                   0.8 * contentWidth + 8;
    };
    const auto apply = [&](QString SkyText::*wording, const QFont& font) {
        for (std::size_t i = 0; i < 4; ++i) {
            corners[i]->text = m_skyTexts[texts[i]].*wording;
            corners[i]->font = font;
        }
    };
    // Whole names first, then short ones nearer the sky's edges, each from the full size
    // down to 7 points; the times alone only when not even those fit.
    const std::pair<QString SkyText::*, qreal> wordings[] = {{&SkyText::full, 18},
                                                            {&SkyText::brief, 10}};
    qreal margin = 18;
    bool fitted = false;
    for (const auto& [wording, edge] : wordings) {
        margin = edge;
        QFont font = base;
        for (;;) {
            // The wording goes on before the test, as fits() measures the labels. From a base of
            // 9.5 points the sizes tried are 9.5, 9, 8.5, 8, 7.5 and 7.
            apply(wording, font);
            if ((fitted = fits(margin)) || font.pointSizeF() - 0.5 < 7)
                break;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        }
        if (fitted)
            break;
    }
    if (!fitted) {
        margin = 18;
        apply(&SkyText::time, base);
    }
    m_noon.font = base;
    m_noon.text = m_skyTexts[2].full;
    // The frames take 34% of the width between the margins, or half of it less 4 when the wider
    // label needs more: about 124 or 178 at a width of 400 and a margin of 18.
    const qreal narrowSide = std::max((contentWidth - 2 * margin) * 0.34, qreal(0));
    const qreal halfSide = std::max((contentWidth - 2 * margin) * 0.5 - 4, qreal(0));
    const qreal side = std::max(m_firstLight.naturalWidth(), m_lastLight.naturalWidth());
    return {side > narrowSide ? halfSide : narrowSide, margin};
}

// Shrinks all four values together so that they share one size, but only the first three decide
// it. The moon's name would drag the others down, so its text is reworded at the end instead.
void AlmanacTile::fitValues(qreal width)
{
    // An earlier call may have left the compact wording and a smaller font; starting from the full
    // ones lets the values grow back when the tile widens.
    m_values[3].text = m_moonText;
    for (PaintedText& value : m_values)
        value.font = Typography::body(12, QFont::Medium);
    const auto fits = [&] {
        return std::all_of(m_values.begin(), m_values.begin() + 3,
                           [&](const PaintedText& v) { return v.naturalWidth() <= width; });
    };
    // Down to 7 points at every text offset.
    for (qreal size : {11.0, 10.0, 9.0, 8.0, 7.0, 6.0, 5.0}) {
        if (fits())
            break;
        for (PaintedText& value : m_values)
            value.font = Typography::body(size, QFont::Medium);
    }
    if (m_values[3].naturalWidth() > width)
        m_values[3].text = m_moonCompact;
}

void AlmanacTile::layoutContent(QRect rect)
{
    const QRectF r(rect);
    m_backdrop->setGeometry(rect);
    m_layer->setGeometry(0, 0, width(), height());
    m_layer->raise();

    // Four statistics side by side while the times fit them, else two rows of two.
    const qreal wide = (r.width() - 36) * 0.25 - 8;
    fitValues(wide);
    // A font below full size or the compact moon text tells that four columns were too narrow. At
    // a width of 400 one of four offers 83 and one of two offers 180, so the values are fitted
    // again. When four do fit, colW - 8 equals the width already measured.
    const bool twoRows =
        m_values[0].font.pointSizeF() < Typography::size(12) || m_values[3].text != m_moonText;
    const int columns = twoRows ? 2 : 4;
    const qreal inset = twoRows ? 12 : 18;
    const qreal colW = (r.width() - 2 * inset) / columns;
    if (twoRows)
        fitValues(colW - 8);

    // The captions are measured at their own size, not at the size the last layout fitted.
    for (PaintedText& caption : m_captions)
        caption.font = Typography::body(8.5, QFont::DemiBold);
    const qreal capH = m_captions[0].naturalHeight();
    const qreal valH = m_values[0].naturalHeight();
    const qreal statsH = (capH + valH) * (twoRows ? 2 : 1) + (twoRows ? 4 : 0);
    // The sky takes what the statistics leave, but at least 100: a height of 220 with statistics
    // 30 high gives it 176.
    const qreal skyH = std::max(r.height() - (statsH + 8) - 6, qreal(100));
    const QRectF sky(r.x(), r.y(), r.width(), skyH);
    m_sky->setGeometry(sky.toRect());

    const auto [sideW, margin] = fitCornerLabels(r.width());
    const qreal lblH = m_firstLight.naturalHeight();
    m_firstLight.frame = QRectF(r.x() + margin, r.y() + skyH - lblH - 8, sideW, lblH);
    m_lastLight.frame = QRectF(r.right() - margin - sideW, r.y() + skyH - lblH - 8, sideW, lblH);

    const qreal riseW = m_sunrise.naturalWidth();
    // 0.68 is also the share in AlmanacSkyView::horizon; the two must change together to keep
    // these labels just below the drawn horizon.
    m_sunrise.frame = QRectF(r.x() + 0.1 * r.width() - 4, r.y() + 0.68 * skyH + 4, riseW, lblH);
    const qreal setW = m_sunset.naturalWidth();
    m_sunset.frame =
        QRectF(r.x() + 0.9 * r.width() - setW + 4, r.y() + 0.68 * skyH + 4, setW, lblH);
    m_noon.frame = QRectF(r.x(), r.y() + 8, r.width(), m_noon.naturalHeight());

    const qreal top = sky.bottom() + 4;
    for (int i = 0; i < 4; ++i) {
        const int column = i % columns, row = i / columns;
        const qreal x = r.x() + inset + column * colW;
        const qreal y = top + row * (capH + valH + 4);
        const qreal w = std::max(colW - 8, qreal(0));
        m_captions[std::size_t(i)].frame = QRectF(x, y, w, capH);
        m_captions[std::size_t(i)].fitWidth(Typography::body(8.5, QFont::DemiBold));
        m_values[std::size_t(i)].frame = QRectF(x, y + capH, w, valH);
    }
}
