#pragma once

#include "look/TileView.h"
#include "model/WeatherTypes.h"
#include "tiles/PaintedText.h"

#include <QWidget>

#include <array>
#include <vector>

class HairlineView;

// One column of the compact weather tile's outlook: weekday, symbol, high and low, centred.
class WeatherDayView final : public QWidget {
    Q_OBJECT
public:
    explicit WeatherDayView(const DayForecast& day, QWidget* parent = nullptr);

    // Another day or new values: only the parts that show something else are drawn again.
    void setDay(const DayForecast& day);

    struct Layout {
        QRectF weekday, icon, high, low;
    };
    // The parts in a column of a width, from the text heights of weekday, high and low.
    static Layout arrange(qreal width, qreal weekdayHeight, qreal highHeight, qreal lowHeight);
    // The texts' heights plus 33: the symbol and the gaps around it.
    qreal naturalHeight() const;

    const PaintedText& weekdayLabel() const { return m_weekday; }
    const PaintedText& highLabel() const { return m_high; }
    const PaintedText& lowLabel() const { return m_low; }
    QString symbol() const { return m_symbol; }
    int code() const { return m_code; }
    // The parts in this view's coordinates, for the current width.
    Layout currentLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setValues(const DayForecast& day);

    int m_code = 0;
    QString m_symbol;
    PaintedText m_weekday, m_high, m_low;
};

// The compact tile of the weather widget: the current conditions of one place, three small
// statistics and up to seven day columns along the bottom.
class WeatherTile final : public TileView {
    Q_OBJECT
public:
    static constexpr std::size_t maxDays = 7;

    WeatherTile(const WeatherSnapshot& snapshot, const QString& placeName,
                QWidget* parent = nullptr);

    // Shows a new snapshot of the same place on the tile as it stands: only the texts, the
    // symbol and the day columns whose values changed are painted again, nothing when all stay
    // the same. False for another number of days, which needs a tile of its own.
    bool showSnapshot(const WeatherSnapshot& snapshot);

    // "H 20°   L 12°   ·   Feels 18°", shared with the forecast tile.
    static QString detailText(const WeatherSnapshot& snapshot);
    // "Updated " and the local short time of the snapshot, shared with the forecast tile.
    static QString updatedText(const WeatherSnapshot& snapshot);

    // What the layout needs to know of the texts.
    struct Metrics {
        QSizeF temp, condition, detail;
        qreal humidityHeight = 0;
        qreal humidityWidth = 0; // 0: fits anywhere
        qreal statValueHeight = 0, statCaptionHeight = 0;
        std::vector<qreal> dayHeights; // one per day view
    };
    struct Layout {
        QRectF temp, condition, detail, icon, humidity;
        std::array<QRectF, 3> statValues, statCaptions;
        QRectF divider;
        std::vector<QRectF> days;
    };
    static Layout arrange(const QRectF& content, const Metrics& metrics);
    Metrics metrics() const;

    struct Stat {
        PaintedText value;
        PaintedText label;
    };
    const PaintedText& tempLabel() const { return m_temp; }
    const PaintedText& conditionLabel() const { return m_condition; }
    const PaintedText& detailLabel() const { return m_detail; }
    const PaintedText& humidityLabel() const { return m_humidity; }
    const std::array<Stat, 3>& stats() const { return m_stats; }
    QString iconSymbol() const { return m_symbol; }
    QRectF iconFrame() const { return m_iconFrame; }
    HairlineView* divider() const { return m_divider; }
    const std::vector<WeatherDayView*>& dayViews() const { return m_dayViews; }

    // Where each part of the content is drawn, in the tile's coordinates: the ink of every
    // text, the symbol and the divider, for checks that nothing is cut or overlaps.
    std::vector<std::pair<QString, QRectF>> drawnParts() const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setValues(const WeatherSnapshot& snapshot);

    int m_code = 0;
    QString m_symbol;
    PaintedText m_temp, m_condition, m_detail, m_humidity;
    std::array<Stat, 3> m_stats;
    QRectF m_iconFrame;
    HairlineView* m_divider = nullptr;
    std::vector<WeatherDayView*> m_dayViews;
};
