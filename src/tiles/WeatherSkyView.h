#pragma once

#include "model/WeatherTypes.h"

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// The drawn sky of a place right now, in the forecast weather tile's top right corner: day or
// night from the snapshot's sunrise and sunset, the sun on its arc or the moon among stars,
// clouds and rain, snow or fog by weather code, and the condition and next sun time along the
// bottom. Day, night and the sun's place are worked out from the clock at every paint of the
// whole view; a paint of a part of it keeps the moment the rest shows.
class WeatherSkyView final : public QWidget {
    Q_OBJECT
public:
    explicit WeatherSkyView(const WeatherSnapshot& snapshot, QWidget* parent = nullptr);

    // New values, shown as of now: only what then looks different is drawn again (the sun
    // where it was and where it is, the sun time), the whole sky for another weather code or
    // the turn between day and night, nothing when all stays.
    void setSnapshot(const WeatherSnapshot& snapshot);

    // "Now" for every sky view; an empty clock is the system clock (tests fix it).
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);
    static QDateTime now();

    // 0 at sunrise, 1 at sunset, held to 0...1; 0.55 without both times or when the sunset
    // is not after the sunrise.
    static qreal sunProgress(const std::optional<QDateTime>& sunrise,
                             const std::optional<QDateTime>& sunset, const QDateTime& now);
    // Night only with both times known and now before the sunrise or after the sunset.
    static bool isNight(const std::optional<QDateTime>& sunrise,
                        const std::optional<QDateTime>& sunset, const QDateTime& now);
    static bool isCloudy(int code);

    enum class Precipitation { none, rain, snow, fog };
    static Precipitation precipitation(int code);

    struct Cloud {
        QPointF origin;
        qreal width = 0;
        qreal opacity = 0;
        bool operator==(const Cloud&) const = default;
    };
    // The clouds drawn in the panel p, back to front.
    static std::vector<Cloud> clouds(int code, bool night, const QRectF& p);
    static qreal sunRadius(const QRectF& p);
    static QPointF sunCentre(const QRectF& p, qreal progress);

    // "Sunrise 6:12 AM" at night, "Sunset 8:41 PM" by day, in the zone; "—" when that time
    // is unknown.
    static QString edgeTimeText(bool night, const std::optional<QDateTime>& sunrise,
                                const std::optional<QDateTime>& sunset, const QTimeZone& zone);

    int code() const { return m_code; }
    QTimeZone zone() const { return m_zone; }
    bool showsNight() const;
    QString conditionText() const;
    QString edgeTime() const;

    // Below this width the panel shows the sun time alone, over the whole strip.
    static constexpr qreal narrowWidth = 220;
    // The panel inside the bounds, and where the two labels go (the condition's frame is
    // empty in a narrow panel).
    static QRectF panel(const QSizeF& size);
    static QRectF conditionFrame(const QRectF& p);
    static QRectF edgeTimeFrame(const QRectF& p);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the sky shows at a moment.
    struct Look {
        int code = 0;
        bool night = false;
        qreal progress = 0;
        QString edgeTime;
    };
    Look lookAt(const QDateTime& moment) const;
    void setValues(const WeatherSnapshot& snapshot);

    void paintSky(QPainter& painter, const QRectF& p, bool night, qreal progress) const;
    void paintClouds(QPainter& painter, const QRectF& p, bool night) const;
    void paintPrecipitation(QPainter& painter, const QRectF& p, bool night) const;
    void paintLabels(QPainter& painter, const QRectF& p, bool night) const;

    int m_code = 0;
    std::optional<QDateTime> m_sunrise;
    std::optional<QDateTime> m_sunset;
    QTimeZone m_zone;
    QDateTime m_shownAt; // the moment the sky on screen shows
};
