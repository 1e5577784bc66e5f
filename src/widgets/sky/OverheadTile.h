#pragma once

#include "look/TileView.h"
#include "model/SkyTypes.h"
#include "tiles/PaintedText.h"

#include <QDateTime>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class AnimationVisibilityMonitor;

// One flight of the overhead list: callsign, type, climb or descent arrow, altitude and
// distance; the nearest one highlighted.
class OverheadFlightRowView final : public QWidget {
    Q_OBJECT
public:
    OverheadFlightRowView(const OverheadAircraft& aircraft, bool highlighted,
                          QWidget* parent = nullptr);

    // Shows another aircraft (or a new reading of the same one) in the row, repainting only
    // the texts that changed.
    void setAircraft(const OverheadAircraft& aircraft);

    static constexpr std::array<qreal, 4> columns{0.3, 0.16, 0.3, 0.24};
    // "↑" above 100 ft/min, "↓" below −100, else "·".
    static QString trend(const std::optional<double>& verticalRate);
    // "35,000 ft" with the locale's grouping; "—" without an altitude.
    static QString altitudeText(const std::optional<qint64>& feet);
    static QString spokenText(const OverheadAircraft& aircraft);

    // The widths of the callsign, type, altitude (with the trend arrow) and distance columns;
    // a type column of width 0 is left out.
    using Widths = std::array<qreal, 4>;
    // Texts that move repaint where they were and where they are.
    void setColumns(const Widths& widths);
    // The widths the row's texts need.
    Widths neededWidths() const;

    bool isHighlighted() const { return m_highlighted; }
    const PaintedText& callsignLabel() const { return m_callsign; }
    const PaintedText& typeLabel() const { return m_type; }
    const PaintedText& altitudeLabel() const { return m_altitude; }
    const PaintedText& distanceLabel() const { return m_distance; }
    const PaintedText& trendLabel() const { return m_trend; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setTexts(const OverheadAircraft& aircraft);
    void place();
    // Repaints where the texts differ from how they stood.
    void repaintChanged(const std::array<PaintedText, 5>& before);
    std::array<PaintedText, 5> texts() const;

    bool m_highlighted;
    std::optional<Widths> m_columns;
    TintColor m_air = PaletteToken::air, m_hairline = PaletteToken::hairline;
    PaintedText m_callsign, m_type, m_altitude, m_distance, m_trend;
};

// The round radar: a disc, range rings, spokes, compass letters, the aircraft as arrowheads
// turned to their heading, and a sweep that turns once every six seconds while the radar can
// be seen. The sweep's angle comes from the tile clock, so it stands still in tests.
class OverheadRadarView final : public QWidget {
    Q_OBJECT
public:
    OverheadRadarView(std::vector<OverheadAircraft> aircraft, double range,
                      QWidget* parent = nullptr);
    ~OverheadRadarView() override;

    static constexpr int sweepPeriodMs = 6000;
    // The sweep's turn in radians (0 up to 2π) at a moment.
    static double sweepAngle(const QDateTime& at);
    // Where an aircraft is drawn in a radar of this size: beyond the range on the outer ring.
    static QPointF aircraftPoint(const OverheadAircraft& aircraft, double range,
                                 const QSizeF& size);

    bool isSweeping() const { return m_ticker.isActive(); }
    double range() const { return m_range; }
    const std::vector<OverheadAircraft>& aircraft() const { return m_aircraft; }
    // Draws again only when an arrowhead moves, turns, appears or goes.
    void setAircraft(std::vector<OverheadAircraft> aircraft);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setSweeping(bool on);

    std::vector<OverheadAircraft> m_aircraft;
    double m_range;
    // Read once, so that the frames of the sweep never ask the settings.
    TintColor m_air = PaletteToken::air, m_stroke = PaletteToken::tileStroke,
              m_tertiary = PaletteToken::textTertiary, m_secondary = PaletteToken::textSecondary;
    QFont m_letters;
    // The sweep's angle when last painted: a tick on a clock that has not moved paints nothing.
    std::optional<double> m_paintedAngle;
    QTimer m_ticker;
    std::unique_ptr<AnimationVisibilityMonitor> m_monitor;
};

// The aircraft near the widget's place: the radar at the left and the nearest seven flights
// at the right, or a line saying that none are in range.
class OverheadTile final : public TileView {
    Q_OBJECT
public:
    explicit OverheadTile(const OverheadSnapshot& snapshot, QWidget* parent = nullptr);

    static constexpr std::size_t shownRows = 7;
    static QString summary(const OverheadSnapshot& snapshot);

    // Shows a new snapshot in place, repainting only the rows, texts and radar whose values
    // changed; false when the number of rows, the place or the range differs, which needs a
    // tile of its own.
    bool showSnapshot(const OverheadSnapshot& snapshot);

    struct Columns {
        qreal radarSide = 0; // 0: no radar
        OverheadFlightRowView::Widths widths{};
    };
    // The radar's side and the columns for a content width: the radar's own share and the
    // columns' fractions while the texts fit them; else the space goes to the texts, first
    // from the type column, then from the radar, which is left out below 90 points.
    static Columns columnsFor(qreal contentWidth, qreal radarSide,
                              const OverheadFlightRowView::Widths& needed);

    OverheadRadarView* radar() const { return m_radar; }
    const std::vector<OverheadFlightRowView*>& rows() const { return m_rows; }
    const PaintedText& summaryLabel() const { return m_summary; }
    const PaintedText& emptyLabel() const { return m_empty; }
    const std::array<PaintedText, 4>& headerLabels() const { return m_headers; }

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    OverheadSnapshot m_snapshot;
    OverheadRadarView* m_radar;
    PaintedText m_summary, m_empty;
    std::array<PaintedText, 4> m_headers;
    std::vector<OverheadFlightRowView*> m_rows;
};
