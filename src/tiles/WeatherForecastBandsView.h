#pragma once

#include "model/WeatherTypes.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

// The seven-day outlook of the forecast weather tile: a row per day with its name, symbol, low,
// a range segment on a scale shared by all days, and its high.
class WeatherForecastBandsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t maxDays = 7;

    explicit WeatherForecastBandsView(const std::vector<DayForecast>& days,
                                      QWidget* parent = nullptr);

    const std::vector<DayForecast>& days() const { return m_days; }
    // New days: only the rows that show something else are drawn again, all of them when the
    // scale the rows share or their number changes.
    void setDays(const std::vector<DayForecast>& days);

    struct Row {
        QRectF row;
        QRectF name, symbol, low, track, segment, high;
    };
    // The rows in a view of the size; none without days.
    static std::vector<Row> rows(const QSizeF& size, const std::vector<DayForecast>& days);
    // "Today" for the first row, else the day's abbreviated weekday name.
    static QString dayName(const DayForecast& day, std::size_t index);

    // Where each row's ink goes, in the view's coordinates.
    std::vector<std::pair<QString, QRectF>> drawnParts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<DayForecast> m_days;
};
