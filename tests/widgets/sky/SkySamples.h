/*
 * Builds ready-made snapshots for the sky tiles, with fixed values so that pictures and expected
 * texts stay the same from run to run. Parameters cover the variations the tests need, such as the
 * number of aircraft or a missing picture or webcast; for the rest a test changes the returned
 * copy. Many expected strings in the tile tests follow from the numbers here, so a changed value
 * has to be followed up there.
 */
#pragma once

#include "model/AlmanacTypes.h"
#include "model/SkyTypes.h"

#include "SkyTesting.h"

#include <QPainter>

// Snapshots as the sky services build them, for the tile tests and the reviewer's PNGs.
namespace SkySamples {

// A moment in March 2024 by Oslo's clock. For the days used, before the change to summer time at
// the end of the month, that is one hour ahead of UTC.
inline QDateTime oslo(int h, int m, int day = 10)
{
    return QDateTime(QDate(2024, 3, day), QTime(h, m), QTimeZone("Europe/Oslo"));
}

inline AlmanacSnapshot almanac()
{
    AlmanacSnapshot s;
    s.placeName = QStringLiteral("Oslo");
    s.timeZoneIdentifier = QStringLiteral("Europe/Oslo");
    s.date = oslo(0, 0);
    s.firstLight = oslo(6, 12);
    s.sunrise = oslo(6, 55);
    // Halfway between sunrise at 6:55 and sunset at 18:02, which puts the sun at the top of its
    // arc in the middle of the sky.
    s.solarNoon = oslo(12, 28, 10).addSecs(30);
    s.sunset = oslo(18, 2);
    s.lastLight = oslo(18, 45);
    s.goldenStart = oslo(17, 20);
    s.blueStart = s.sunset;
    // 11 h 07 min, the span from sunrise to sunset above; the tile prints this field and does not
    // work it out from the two times.
    s.dayLength = 40020;
    s.dayLengthDelta = 360;
    s.moonName = QStringLiteral("Waxing Crescent");
    // Rounds to 0 percent, so a test that wants a visible change has to go further than half a
    // percent.
    s.moonIllumination = 0.004;
    s.updated = oslo(9, 0);
    return s;
}

// The hex follows from the callsign, so different callsigns give different identities. The
// altitude, rate and type may be nullopt, for the texts that stand in for unknown values.
inline OverheadAircraft aircraft(const QString& callsign, double distance, double bearing,
                                 std::optional<qint64> altitude, std::optional<double> rate,
                                 std::optional<QString> type = QStringLiteral("B738"))
{
    OverheadAircraft a;
    a.hex = callsign.toLower();
    a.callsign = callsign;
    a.type = type;
    a.altitude = altitude;
    a.heading = bearing + 40;
    a.verticalRate = rate;
    a.distance = distance;
    a.bearing = bearing;
    return a;
}

// Gives at most ten aircraft, nearest first, since the distance grows by 6.1 for each one: 3.2,
// 9.3, 15.4 and so on. The ninth is at 52.0, just outside the 50 of the range. The fourth has no
// altitude and the fifth no type, and the rates run through falling, climbing and level in turn.
inline OverheadSnapshot overhead(int count = 9)
{
    OverheadSnapshot s;
    s.placeName = QStringLiteral("Oslo");
    s.rangeNM = 50;
    const char* calls[] = {"RYR4TK", "SAS4401", "NOZ1NA", "DLH8AV",  "KLM1143",
                           "WIF542", "BAW770",  "FIN6KA", "AFR1274", "EZY95LP"};
    for (int i = 0; i < count && i < 10; ++i)
        s.aircraft.push_back(
            aircraft(QString::fromLatin1(calls[i]), 3.2 + i * 6.1, i * 47.0,
                     i == 3 ? std::nullopt : std::optional<qint64>(35000 - i * 3100),
                     i % 3 == 0   ? -1200
                     : i % 3 == 1 ? 1800
                                  : 0,
                     i == 4 ? std::nullopt : std::optional<QString>("A20N")));
    s.updated = SkyTesting::utc(2024, 5, 10, 17);
    return s;
}

// The defaults lie in the clear and likely part of the verdict table: a chance of at least 30 with
// clouds of no more than 50.
inline AuroraSnapshot aurora(qint64 probability = 42, qint64 clouds = 20)
{
    AuroraSnapshot s;
    s.placeName = QStringLiteral("Tromsø");
    s.lookDirection = QStringLiteral("north");
    s.kp = 5.33;
    s.probability = probability;
    s.cloudCover = clouds;
    s.windSpeed = 451.5;
    s.density = 3.2;
    s.updated = SkyTesting::utc(2024, 5, 10, 21);
    return s;
}

// Draws a blue disc on black in place of a real capture. Without the picture the image stays
// unset, and the other fields are the same either way.
inline EarthSnapshot earth(bool picture = true)
{
    EarthSnapshot s;
    if (picture) {
        QImage disc(600, 600, QImage::Format_RGB32);
        disc.fill(Qt::black);
        QPainter p(&disc);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 100, 180));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(40, 40, 520, 520));
        // The painter has to let go of the image before it is saved, while all its drawing is sure
        // to be in the pixels.
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        disc.save(&buffer, "JPEG", 85);
        s.image = bytes;
    }
    s.date = SkyTesting::utc(2025, 3, 4, 21, 8, 30);
    s.credit = QStringLiteral("NASA · DSCOVR EPIC");
    s.caption = QStringLiteral("This image was taken by NASA's EPIC camera onboard the NOAA "
                               "DSCOVR spacecraft");
    s.link = QUrl(QStringLiteral("https://epic.gsfc.nasa.gov/"));
    s.updated = s.date;
    return s;
}

// The launch time comes from the caller, because the countdown depends on its distance from the
// test's clock. Without a webcast the link stays unset and the tile shows no Watch button.
inline LaunchSnapshot launch(const QDateTime& net, bool webcast = true)
{
    LaunchSnapshot s;
    s.name = QStringLiteral("Falcon 9 Block 5 | Starlink Group 6-62");
    s.provider = QStringLiteral("SpaceX");
    s.rocket = QStringLiteral("Falcon 9 Block 5");
    s.pad = QStringLiteral("Space Launch Complex 40");
    s.location = QStringLiteral("Cape Canaveral SFS, FL, USA");
    s.net = net;
    s.status = QStringLiteral("Go for Launch");
    if (webcast)
        s.webcast = QUrl(QStringLiteral("https://www.youtube.com/watch?v=abcdefghijk"));
    s.updated = net.addDays(-2);
    return s;
}

// The picture is one flat colour, which lets a test recognise it on the card by sampling a pixel.
inline ArtOfDaySnapshot art(bool picture = true)
{
    ArtOfDaySnapshot s;
    s.title = QStringLiteral("The Large Plane Trees (Road Menders at Saint-Rémy)");
    s.artist = QStringLiteral("Vincent van Gogh (Dutch, 1853–1890)");
    s.date = QStringLiteral("1889");
    s.credit = QStringLiteral("Cleveland Museum of Art · CC0");
    if (picture)
        s.image = SkyTesting::jpeg(893, 716, QColor(180, 140, 60));
    s.link = QUrl(QStringLiteral("https://clevelandart.org/art/1958.47"));
    s.updated = SkyTesting::utc(2025, 1, 1);
    return s;
}

} // namespace SkySamples
