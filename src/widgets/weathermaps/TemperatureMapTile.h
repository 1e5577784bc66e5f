#pragma once

#include "TemperatureProjectionView.h"
#include "look/TileView.h"
#include "model/TemperatureMapTypes.h"

// The warmest and coolest cities beside the map.
class TemperatureRankView : public QWidget {
    Q_OBJECT
public:
    TemperatureRankView(const std::vector<TemperatureMapPoint>& points,
                        const TemperatureScale& scale, TemperatureMetric metric,
                        QWidget* parent = nullptr);
    std::vector<TemperatureMapPoint> primaryPoints;
    std::vector<TemperatureMapPoint> secondaryPoints;
    QString primaryTitle;
    QString secondaryTitle;

    // Takes the cities of a new reading, repainting only the rows that change.
    void showPoints(const std::vector<TemperatureMapPoint>& points, TemperatureMetric metric);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setPoints(const std::vector<TemperatureMapPoint>& points, TemperatureMetric metric);
    void drawRows(QPainter& painter, const std::vector<TemperatureMapPoint>& points, double top,
                  double rowHeight);
    TemperatureScale m_scale;
};

// The colour legend under the list, or over the map's lower left corner.
class TemperatureLegendView : public QWidget {
    Q_OBJECT
public:
    explicit TemperatureLegendView(const TemperatureScale& scale, QWidget* parent = nullptr);
    bool showsBackground = false;
    // Tall enough for the bar and the whole of its captions.
    static double heightFor(bool background);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TemperatureScale m_scale;
};

// The temperature-map widget: the map with its heat layer and city labels, the ranked list
// beside it when the tile is 500 points wide or more, and the legend.
class TemperatureMapTile final : public TileView {
    Q_OBJECT
public:
    // `now` judges whether the city values are older than the kind's refresh interval.
    TemperatureMapTile(const TemperatureMapSnapshot& snapshot, bool mapOnly,
                       const QDateTime& now = QDateTime::currentDateTime(),
                       QWidget* parent = nullptr);

    static QString trailing(const TemperatureMapSnapshot& snapshot);
    // Shows a new reading of the same map in place: a new heat picture draws the map again,
    // new city values only the callouts and rows that change. False for another area, metric
    // or unit, or when the cities appear, go or change in number, which lay the tile out anew.
    bool showSnapshot(const TemperatureMapSnapshot& snapshot,
                      const QDateTime& now = QDateTime::currentDateTime());
    // The city values date from a fetch older than an hour: the provider failed and the last
    // good values stand in.
    std::optional<QDateTime> valuesStaleSince() const { return m_valuesStaleSince; }

    TemperatureProjectionView* map() const { return m_map; }
    TemperatureRankView* rankView() const { return m_rankView; }
    TemperatureLegendView* legendView() const { return m_legendView; }

    static constexpr qint64 refreshSeconds = 3600;

protected:
    void layoutContent(QRect rect) override;
    void showEvent(QShowEvent* event) override;

private:
    TemperatureMapSnapshot m_snapshot;
    bool m_mapOnly;
    std::optional<QDateTime> m_valuesStaleSince;
    TemperatureProjectionView* m_map;
    TemperatureRankView* m_rankView;
    TemperatureLegendView* m_legendView;
};
