#pragma once

#include "look/TileView.h"
#include "look/TintColor.h"
#include "model/AirQualityTypes.h"
#include "tiles/PaintedText.h"

#include <QRectF>

#include <array>
#include <optional>

class SparklineView;

// The air at one place: the US AQI in a progress ring, its category in a pill, four pollutant
// readings, the last day's AQI as a sparkline and a line of advice.
class AirQualityTile final : public TileView {
    Q_OBJECT
public:
    AirQualityTile(const AirQualitySnapshot& snapshot, const QString& placeName,
                   QWidget* parent = nullptr);

    // Shows a new reading on the tile as it stands: only the texts, the ring, the pill and the
    // trend whose values changed are painted again, nothing when all stay the same. False for
    // an index of another band (its colour tints the whole card) and for a trend that comes
    // or goes (the layout changes): such a reading needs a tile of its own.
    bool showSnapshot(const AirQualitySnapshot& snapshot);

    // The band colour and the advice of an index; also used by the header and the place panel.
    static TintColor color(qint64 aqi);
    static QString advice(qint64 aqi);
    // The category as the pill shows it: upper case, the two long names shortened.
    static QString pillText(const QString& category);
    // The pill text as read aloud: "VERY BAD" reads "Very Bad".
    static QString pillAccessibleName(const QString& pillText);
    // The share of the ring the index fills, 0...1.
    static qreal ringFraction(qint64 aqi);
    static QFont pillFont();
    // The widest the number may be inside the ring.
    static constexpr qreal ringTextWidth = 80;

    struct Heights {
        qreal value = 0, caption = 0, statValue = 0, statName = 0, unit = 0, advice = 0,
              trendCaption = 0;
        qreal pillTextWidth = 0;
    };
    struct Layout {
        QRectF ring, value, caption, pill;
        std::array<QRectF, 4> statValues, statNames;
        QRectF unit, advice;
        std::optional<QRectF> sparkline, trendCaption;
    };
    static Layout layout(const QRectF& content, const Heights& heights, bool hasTrend);

    // What the tile shows now, for tests and the reviewer's images.
    const Layout& currentContentLayout() const { return m_layout; }
    QString pillLabel() const { return m_pillText; }
    QString adviceToolTip() const { return m_adviceToolTip; }
    const SparklineView* sparkline() const { return m_sparkline; }
    // Every text with its frame, in drawing order.
    std::vector<const PaintedText*> labels() const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setValues(const AirQualitySnapshot& snapshot);
    void paintRing(QPainter& painter) const;
    void paintPill(QPainter& painter) const;

    qint64 m_aqi;
    TintColor m_band;
    QString m_pillText;
    QString m_adviceToolTip;
    PaintedText m_value, m_caption, m_unit, m_advice;
    QFont m_valueFont;       // the number's font before it is fitted inside the ring
    qreal m_valueHeight = 0; // the line of the number at its full size
    std::optional<PaintedText> m_trendCaption;
    struct Stat {
        PaintedText value, name;
        QFont valueFont, nameFont; // before they are fitted to a narrow column
    };
    std::array<Stat, 4> m_stats;
    SparklineView* m_sparkline = nullptr;
    Layout m_layout;
};
