#pragma once

#include "look/TileInteractive.h"
#include "look/TileView.h"
#include "model/YearPlaxaTypes.h"

#include <QDate>
#include <QLocale>

#include <functional>
#include <map>
#include <optional>

class IconButton;
class QLabel;

// One small square per day of a year, in week columns and weekday rows, coloured by the day's
// high and dotted on rainy days. A year whose first day falls in the last row and that has
// 366 days needs a 54th column; otherwise there are 53.
class PlaxaGridView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    PlaxaGridView(const std::vector<YearPlaxaDay>& days, qint64 year, bool celsius,
                  Qt::DayOfWeek firstDay = QLocale().firstDayOfWeek(),
                  const QDate& today = QDate::currentDate(), QWidget* parent = nullptr);

    std::function<void(const std::optional<YearPlaxaDay>&)> onHover;

    int firstOffset() const { return m_firstOffset; }
    int totalDays() const { return m_totalDays; }
    int columns() const { return m_columns; }
    int cellCount() const { return m_columns * 7; }
    std::optional<int> todayCell() const { return m_todayCell; }
    std::optional<int> hoveredCell() const { return m_hoveredCell; }
    const std::map<int, YearPlaxaDay>& dayForCell() const { return m_dayForCell; }
    double minHigh() const { return m_minHigh; }
    double maxHigh() const { return m_maxHigh; }
    QColor color(double high) const;
    // The squares as drawn at the current size: (cell, rectangle) in cell order.
    std::vector<std::pair<int, QRectF>> cellRects() const;
    void setHovered(std::optional<int> cell);
    // Takes the days of a new reading of the same year, repainting only the squares whose
    // colour, rain dot or today ring change (all of them when the colour range moves); a
    // hovered day that changed is reported again.
    void showDays(const std::vector<YearPlaxaDay>& days, const QDate& today);
    // The space between squares: 4 on wide grids, 3 below, and narrower still where a gap of
    // 3 would leave squares hardly bigger than the gaps (about 45% of a column at most, and
    // never under 1), so that a narrow tile still shows its year.
    static double gapFor(double width, int columns = 53);
    // Corner radius, rain-dot size and the dot's margin for squares of a size: the dot stays
    // inside its square and the corners never round a small square into a disc.
    struct CellStyle {
        double radius;
        double dot;
        double margin;
    };
    static CellStyle cellStyle(double cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setDays(const std::vector<YearPlaxaDay>& days, const QDate& today);

    qint64 m_year;
    int m_firstOffset = 0;
    int m_totalDays = 365;
    int m_columns = 53;
    std::map<int, YearPlaxaDay> m_dayForCell;
    std::optional<int> m_todayCell;
    std::optional<int> m_hoveredCell;
    double m_minHigh = 0;
    double m_maxHigh = 1;
};

// The year grid widget: the year in large digits with chevrons to step years, the grid (and
// the year before above it when compared), and a line with the summary or the hovered day.
class YearPlaxaTile final : public TileView {
    Q_OBJECT
public:
    explicit YearPlaxaTile(const YearPlaxaSnapshot& snapshot,
                           Qt::DayOfWeek firstDay = QLocale().firstDayOfWeek(),
                           const QDate& today = QDate::currentDate(), QWidget* parent = nullptr);

    std::function<void(qint64)> onYearChange;

    // The hover line's text; its font steps down from the tile's size until the line fits,
    // so a day's figures are never cut.
    void setHoverText(const QString& text);

    // Shows a new reading of the same year and place in place: only the squares that change
    // and the summary line are painted again. False for another year, place, unit or
    // comparison, or once the current year has moved on, which need a tile of their own.
    bool showSnapshot(const YearPlaxaSnapshot& snapshot,
                      const QDate& today = QDate::currentDate());

    static QString summary(const YearPlaxaSnapshot& snapshot);
    static QString comparisonSummary(const YearPlaxaSnapshot& snapshot);
    static QString detail(const YearPlaxaDay& day, bool celsius, bool includesYear);

    PlaxaGridView* grid() const { return m_grid; }
    PlaxaGridView* comparisonGrid() const { return m_comparisonGrid; }
    QLabel* hoverLabel() const { return m_hoverLabel; }
    QLabel* yearLabel() const { return m_yearLabel; }
    IconButton* previousYearButton() const { return m_previous; }
    IconButton* nextYearButton() const { return m_next; }
    void changeYear(int step);

protected:
    void layoutContent(QRect rect) override;

private:
    void fitHoverLabel();

    YearPlaxaSnapshot m_snapshot;
    int m_currentYear;
    bool m_isComparing;
    PlaxaGridView* m_grid;
    PlaxaGridView* m_comparisonGrid = nullptr;
    QLabel* m_yearLabel;
    QLabel* m_comparisonLabel = nullptr;
    QLabel* m_hoverLabel;
    IconButton* m_previous;
    IconButton* m_next;
};
