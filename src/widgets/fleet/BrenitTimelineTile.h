#pragma once

#include "look/TileInteractive.h"
#include "look/TileView.h"
#include "model/BrenitTypes.h"
#include "widgets/fleet/FleetTileKit.h"

#include <functional>
#include <optional>
#include <vector>

class HairlineView;

// The daily new-address counts as a filled line with a marker on the first peak.
class TimelineChartView final : public QWidget {
    Q_OBJECT
public:
    explicit TimelineChartView(QWidget* parent = nullptr);

    std::vector<qint64> values;
    TintColor tint = PaletteToken::brenit;

    // Where value i of the series sits in a plot of this size (inset by 2 on every side);
    // nothing when the series draws no line (fewer than two values, or none above 0).
    static std::optional<std::vector<QPointF>> points(const std::vector<qint64>& values,
                                                      QSizeF size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// One range choice ("7d", "30d", "90d") drawn as a capsule; a click inside it calls onClick.
class TimelineRangePill final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit TimelineRangePill(const QString& value, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    bool selected = false;
    std::function<void()> onClick;
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override { return {44, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_value;
    bool m_hovering = false;
};

// The detection trend over the widget's range: the range pills, the total of new addresses,
// the peak day, the chart and three figures (daily average, sightings, blocklist).
class BrenitTimelineTile final : public TileView {
    Q_OBJECT
public:
    BrenitTimelineTile(const BrenitTimelineSnapshot& snapshot, const QString& range,
                       std::function<void(const QString&)> onRangeChange,
                       QWidget* parent = nullptr);

    // "PEAK MAR 5 · 412", or "NO DETECTIONS IN RANGE".
    static QString peakText(const BrenitTimelineSnapshot& snapshot);
    // The label at a position read as a "yyyy-MM-dd" day: "MAR 5"; the label itself when it
    // is no such day, "—" past the labels.
    static QString dateText(const std::vector<QString>& labels, qint64 index);

    const PaintedText& summaryLabel() const { return m_summary; }
    const PaintedText& totalValue() const { return m_total; }
    const PaintedText& peakLabel() const { return m_peak; }
    const std::vector<FleetTileKit::Figure>& rangeStats() const { return m_stats; }
    const std::vector<TimelineRangePill*>& pills() const { return m_pills; }
    TimelineChartView* chart() const { return m_chart; }
    HairlineView* divider() const { return m_divider; }
    const std::optional<PaintedText>& errorLabel() const { return m_error; }
    QString range() const { return m_range; }

    // Shows a new series of the same range in place, repainting only what changed; false where
    // the error state comes or goes, which needs a tile of its own.
    bool showSnapshot(const BrenitTimelineSnapshot& snapshot);

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setValues(const BrenitTimelineSnapshot& snapshot);

    TimelineChartView* m_chart;
    HairlineView* m_divider;
    QString m_range;
    std::function<void(const QString&)> m_onRangeChange;
    PaintedText m_summary, m_total, m_peak;
    std::vector<FleetTileKit::Figure> m_stats;
    std::vector<TimelineRangePill*> m_pills;
    std::optional<PaintedText> m_error;
};
