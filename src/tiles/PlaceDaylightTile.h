#pragma once

#include "look/TileView.h"
#include "look/TintColor.h"
#include "model/AirQualityTypes.h"
#include "model/WeatherTypes.h"
#include "tiles/PaintedText.h"

#include <QRectF>
#include <QTimeZone>

#include <array>
#include <optional>

class SunArcView;

// The header's place panel: the place with its coordinates and zone, the length of the day
// with a countdown to sunset, the sun's arc with sunrise and sunset, and the air quality and
// pollen of the place. Everything describes the moment the panel was built.
class PlaceDaylightTile final : public TileView {
    Q_OBJECT
public:
    PlaceDaylightTile(const std::optional<WeatherSnapshot>& snapshot,
                      const std::optional<AirQualitySnapshot>& air, const QString& placeName,
                      double latitude, double longitude, QWidget* parent = nullptr);

    static constexpr qreal panelHeight = 430;

    enum Text {
        place,
        coordinate,
        zoneName,
        daylightValue,
        daylightCaption,
        sunrise,
        sunset,
        airCaption,
        airValue,
        airCategory,
        airDetail,
        pollenCaption,
        pollenValue,
        pollenCategory,
        pollenDetail,
        textCount
    };
    struct Layout {
        std::array<QRectF, textCount> texts;
        QRectF arc, divider, footerDivider, pollenDivider, sunriseIcon, sunsetIcon;
    };
    static Layout layout(const QRectF& content);

    // "47.376° N   8.541° E".
    static QString coordinateText(double latitude, double longitude);
    // "13h 05m"; 0h 00m when the sunset is not after the sunrise.
    static QString dayLengthText(const QDateTime& sunrise, const QDateTime& sunset);
    // The caption under the day length at `now`, before it is upper-cased.
    static QString captionText(const QDateTime& sunrise, const QDateTime& sunset,
                               const QDateTime& now, const QTimeZone& zone);
    // "45m", "2h 5m".
    static QString remaining(const QDateTime& from, const QDateTime& to);
    static QString pollenNumber(double value, const QString& unit);
    static TintColor pollenColor(const QString& level);
    static QString pollenSourceLabel(PollenSource source);

    QTimeZone timeZone() const { return m_timeZone; }
    const PaintedText& text(Text which) const { return m_texts[which]; }
    const SunArcView* arc() const { return m_arc; }
    const Layout& currentContentLayout() const { return m_layout; }

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimeZone m_timeZone;
    std::array<PaintedText, textCount> m_texts;
    SunArcView* m_arc = nullptr;
    Layout m_layout;
};
