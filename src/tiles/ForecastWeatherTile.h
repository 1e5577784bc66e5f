#pragma once

#include "look/TileView.h"
#include "model/WeatherTypes.h"
#include "tiles/PaintedText.h"

#include <array>
#include <optional>

class HairlineView;
class WeatherForecastBandsView;
class WeatherRangeBarView;
class WeatherSkyView;
class WeatherStatChipView;

// The weather widget's default tile: the current conditions with a range bar, the drawn sky,
// four statistic chips and the seven-day bands.
class ForecastWeatherTile final : public TileView {
    Q_OBJECT
public:
    ForecastWeatherTile(const WeatherSnapshot& snapshot, const QString& placeName,
                        QWidget* parent = nullptr);

    // Shows a new snapshot of the same place on the tile as it stands: only the texts and
    // views whose values changed are painted again, nothing when all stay the same.
    bool showSnapshot(const WeatherSnapshot& snapshot);

    // 420 points, plus 8 per step of the text offset.
    static qreal tileHeight();
    // "—" without an index, else "3 · Moderate".
    static QString uvText(const std::optional<qint64>& uvIndex);

    struct Layout {
        QRectF temp, condition, detail;
        QRectF rangeBar; // the bar itself; its view reaches a little further
        QRectF sky;      // empty: no room for it
        std::array<QRectF, 4> chips;
        QRectF divider, caption, hint, bands;
    };
    // The chips row keeps clear of the range bar's labels. leftWidth is the widest of the
    // current conditions' texts: the sky gives way to it, down to 120 points, and goes below
    // that. chipWidth is the width a chip needs: four chips that would be narrower stand in
    // two rows of two.
    static Layout arrange(const QRectF& content, qreal tempHeight, qreal conditionHeight,
                          qreal detailHeight, qreal leftWidth = 180, qreal chipWidth = 0);

    const PaintedText& tempLabel() const { return m_temp; }
    const PaintedText& conditionLabel() const { return m_condition; }
    const PaintedText& detailLabel() const { return m_detail; }
    const PaintedText& forecastCaption() const { return m_caption; }
    const PaintedText& forecastHint() const { return m_hint; }
    WeatherRangeBarView* rangeBar() const { return m_rangeBar; }
    WeatherSkyView* skyView() const { return m_sky; }
    const std::array<WeatherStatChipView*, 4>& stats() const { return m_stats; }
    HairlineView* divider() const { return m_divider; }
    WeatherForecastBandsView* forecastBands() const { return m_bands; }

    // Where each part of the content is drawn, in the tile's coordinates, for checks that
    // nothing is cut or overlaps.
    std::vector<std::pair<QString, QRectF>> drawnParts() const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setValues(const WeatherSnapshot& snapshot);

    PaintedText m_temp, m_condition, m_detail, m_caption, m_hint;
    WeatherRangeBarView* m_rangeBar = nullptr;
    WeatherSkyView* m_sky = nullptr;
    std::array<WeatherStatChipView*, 4> m_stats{};
    HairlineView* m_divider = nullptr;
    WeatherForecastBandsView* m_bands = nullptr;
};
