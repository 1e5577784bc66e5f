#include "AlmanacTile.h"

#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "widgets/sky/AlmanacSkyView.h"
#include "widgets/sky/SkyFeed.h"
#include "widgets/sky/SkyPainting.h"
#include "widgets/sky/SkyTextLayer.h"

#include <QLocale>
#include <QTimeZone>

#include <cmath>

namespace {

QTimeZone zoneNamed(const QString& id)
{
    const QTimeZone zone(id.toUtf8());
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

QString clockText(const QDateTime& date, const QTimeZone& zone)
{
    return QLocale::c().toString(date.toTimeZone(zone), QStringLiteral("h:mm AP"));
}

PaintedText skyLabel(const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    return PaintedText(text, Typography::body(9.5, QFont::Medium), SkyPainting::white(0.86),
                       alignment);
}

} // namespace

AlmanacTile::AlmanacTile(const AlmanacSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::almanac, QStringLiteral("Almanac"), QStringLiteral("sun.horizon.fill"),
               snapshot.placeName, PaletteToken::moon, TileMetrics::height(WidgetKind::almanac),
               parent),
      m_snapshot(snapshot), m_backdrop(new AlmanacBackdropView(this)),
      m_sky(new AlmanacSkyView(snapshot, this)), m_layer(new SkyTextLayer(this))
{
    const QString& zone = snapshot.timeZoneIdentifier;
    const QString gap = QStringLiteral("  ");
    m_firstLight = skyLabel(QStringLiteral("FIRST LIGHT") + gap + time(snapshot.firstLight, zone));
    m_sunrise = skyLabel(QStringLiteral("SUNRISE") + gap + time(snapshot.sunrise, zone));
    m_noon = skyLabel(QStringLiteral("SOLAR NOON") + gap + time(snapshot.solarNoon, zone),
                      Qt::AlignHCenter);
    m_sunset = skyLabel(QStringLiteral("SUNSET") + gap + time(snapshot.sunset, zone));
    m_lastLight = skyLabel(QStringLiteral("LAST LIGHT") + gap + time(snapshot.lastLight, zone),
                           Qt::AlignRight);

    const QString percent =
        QString::number(SkyFeed::roundedClamped(snapshot.moonIllumination * 100, 0, 100));
    const std::array<QString, 4> values{
        duration(snapshot.dayLength) + gap + delta(snapshot.dayLengthDelta),
        interval(snapshot.goldenStart, snapshot.sunset, zone),
        interval(snapshot.blueStart, snapshot.lastLight, zone),
        snapshot.moonName + QStringLiteral("  ·  ") + percent + QStringLiteral("%")};
    const std::array<QString, 4> captions{QStringLiteral("DAYLIGHT"), QStringLiteral("GOLDEN HOUR"),
                                          QStringLiteral("BLUE HOUR"), QStringLiteral("MOON")};
    for (std::size_t i = 0; i < 4; ++i) {
        m_captions[i] = PaintedText(captions[i], Typography::body(8.5, QFont::DemiBold),
                                    SkyPainting::white(0.55));
        m_values[i] = PaintedText(values[i], Typography::body(12, QFont::Medium),
                                  SkyPainting::white(0.92));
    }
    m_layer->texts = {&m_firstLight, &m_sunrise, &m_noon, &m_sunset, &m_lastLight};
    for (std::size_t i = 0; i < 4; ++i) {
        m_layer->texts.push_back(&m_captions[i]);
        m_layer->texts.push_back(&m_values[i]);
    }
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
    return QString::number(*whole / 3600) + QStringLiteral("h ") +
           QStringLiteral("%1").arg(*whole % 3600 / 60, 2, 10, QLatin1Char('0')) +
           QStringLiteral("m");
}

QString AlmanacTile::delta(double seconds)
{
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

void AlmanacTile::layoutContent(QRect rect)
{
    const QRectF r(rect);
    m_backdrop->setGeometry(rect);
    m_layer->setGeometry(0, 0, width(), height());
    m_layer->raise();

    const qreal capH = m_captions[0].naturalHeight();
    const qreal valH = m_values[0].naturalHeight();
    const qreal skyH = std::max(r.height() - (capH + valH + 8) - 6, qreal(100));
    const QRectF sky(r.x(), r.y(), r.width(), skyH);
    m_sky->setGeometry(sky.toRect());

    const qreal lblH = m_firstLight.naturalHeight();
    const qreal sideW = std::max((r.width() - 36) * 0.34, qreal(0));
    m_firstLight.frame = QRectF(r.x() + 18, r.y() + skyH - lblH - 8, sideW, lblH);
    m_lastLight.frame = QRectF(r.right() - 18 - sideW, r.y() + skyH - lblH - 8, sideW, lblH);
    const qreal riseW = m_sunrise.naturalWidth();
    m_sunrise.frame = QRectF(r.x() + 0.1 * r.width() - 4, r.y() + 0.68 * skyH + 4, riseW, lblH);
    const qreal setW = m_sunset.naturalWidth();
    m_sunset.frame =
        QRectF(r.x() + 0.9 * r.width() - setW + 4, r.y() + 0.68 * skyH + 4, setW, lblH);
    m_noon.frame = QRectF(r.x(), r.y() + 8, r.width(), lblH);

    const qreal top = sky.bottom() + 4;
    const qreal colW = (r.width() - 36) * 0.25;
    for (int i = 0; i < 4; ++i) {
        const qreal x = r.x() + 18 + i * colW;
        const qreal w = std::max(colW - 8, qreal(0));
        m_captions[std::size_t(i)].frame = QRectF(x, top, w, capH);
        m_values[std::size_t(i)].frame = QRectF(x, top + capH, w, valH);
    }
}
