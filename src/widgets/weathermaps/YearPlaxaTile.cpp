/*
 * Turns a year of daily readings into a grid of coloured squares and places one or two such grids
 * in a tile with year buttons and a text line. The tile keeps a copy of the snapshot and hands its
 * days to the grids, where setDays turns dates into cell numbers and fits the colour range.
 * Painting, hit testing and partial repaints share the geometry from cellRects, so they agree on
 * where a square lies. Hovering travels back through onHover to the text line, and a year change
 * is only requested through onYearChange. Year, unit and comparison are fixed at construction;
 * showSnapshot swaps in new days only while these still match.
 */
#include "YearPlaxaTile.h"

#include "YearPlaxaService.h"
#include "look/IconButton.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

QString shortDate(const QDateTime& date)
{
    // The locale is fixed, so month names stay English like the rest of the tile's text, whatever
    // the system language.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date.date(), QStringLiteral("MMM d"));
}

QString rounded(double value)
{
    // llround has no defined result for NaN, infinity or values beyond its integer type, so these
    // become a dash before the call. Rounding to an integer also means -0.4 reads "0" and not
    // "-0".
    if (!std::isfinite(value) || std::abs(value) > 1e9)
        return QStringLiteral("–");
    return QString::number(std::llround(value));
}

void setColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    setColor(label, color);
    // Mouse events pass through to the widget beneath, so a label never takes a hover or click
    // from the tile.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without this QLabel guesses the format and could read text holding markup as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// ---------------------------------------------------------------- grid

PlaxaGridView::PlaxaGridView(const std::vector<YearPlaxaDay>& days, qint64 year, bool celsius,
                             Qt::DayOfWeek firstDay, const QDate& today, QWidget* parent)
    : QWidget(parent), m_year(year)
{
    Q_UNUSED(celsius); // the colour range is fitted to the data, whatever the unit
    // Without tracking, Qt sends move events only while a button is held, and hovering would do
    // nothing.
    setMouseTracking(true);
    const QDate first(int(year), 1, 1);
    if (first.isValid()) {
        // Row of 1 January, counted from the first day of the week. Qt numbers Monday 1 to Sunday
        // 7, so a Monday start in a Sunday-first week gives (1 - 7 + 7) % 7 = 1. Adding 7 keeps
        // the remainder from going negative.
        m_firstOffset = (first.dayOfWeek() - int(firstDay) + 7) % 7;
        m_totalDays = first.daysInYear();
    }
    // Enough week columns for every day: a leap year starting in the last row needs 54.
    m_columns = std::max(53, (m_firstOffset + m_totalDays + 6) / 7);
    // Must follow the offset computed above, since setDays derives cell numbers from it.
    setDays(days, today);
    setAccessibleName(QStringLiteral("Year weather grid for ") + QString::number(year));
}

// Compares how each square looks before and after the new days are stored, and repaints those that
// differ. The hovered cell stays hovered across the change.
void PlaxaGridView::showDays(const std::vector<YearPlaxaDay>& days, const QDate& today)
{
    // What a square shows: its colour and rain dot, or an empty square, and its ring.
    const auto look = [this](int c) {
        const auto it = m_dayForCell.find(c);
        // The fill is compared as 8-bit channels, so a change in the high too small to alter the
        // drawn colour costs no repaint.
        const QRgb fill = it != m_dayForCell.end() ? color(it->second.high).rgba() : 0;
        const bool rain = it != m_dayForCell.end() && it->second.precip > 0.15;
        return std::tuple(it != m_dayForCell.end(), fill, rain, m_todayCell == c);
    };
    // Must be gathered before setDays, which refits the colour range: a day with an unchanged high
    // can still get another colour.
    std::vector<decltype(look(0))> before;
    for (int c = 0; c < cellCount(); ++c)
        before.push_back(look(c));
    // A copy, because the map entry is gone once the map is cleared below.
    const std::optional<YearPlaxaDay> hoveredBefore =
        m_hoveredCell && m_dayForCell.count(*m_hoveredCell)
            ? std::optional<YearPlaxaDay>(m_dayForCell.at(*m_hoveredCell))
            : std::nullopt;
    // setDays only adds entries, so days and a today mark missing from the new reading would
    // otherwise linger.
    m_dayForCell.clear();
    m_todayCell.reset();
    setDays(days, today);
    QRegion changed;
    // With the widget too small for squares this loop has no rectangles, the region stays empty
    // and no repaint is asked for. The extra pixel on each side covers antialiased edges.
    for (const auto& [c, square] : cellRects())
        if (look(c) != before[std::size_t(c)])
            changed += square.adjusted(-1, -1, 1, 1).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
    if (m_hoveredCell && onHover) {
        const auto it = m_dayForCell.find(*m_hoveredCell);
        const std::optional<YearPlaxaDay> now =
            it == m_dayForCell.end() ? std::nullopt : std::optional<YearPlaxaDay>(it->second);
        const auto same = [](const std::optional<YearPlaxaDay>& a,
                             const std::optional<YearPlaxaDay>& b) {
            return a.has_value() == b.has_value() &&
                   (!a || (a->date == b->date && a->high == b->high && a->low == b->low &&
                           a->precip == b->precip));
        };
        // An empty square that stays empty counts as the same, so the listener hears only of real
        // changes under the pointer.
        if (!same(now, hoveredBefore))
            onHover(now);
    }
}

void PlaxaGridView::setDays(const std::vector<YearPlaxaDay>& days, const QDate& today)
{
    const qint64 year = m_year;
    for (const YearPlaxaDay& day : days) {
        const QDate date = day.date.date();
        if (!date.isValid() || date.year() != year)
            continue;
        // Cells run down each week column. With an offset of 1, 1 February is day 32 and lands in
        // cell 32: column 32 / 7 = 4, row 32 % 7 = 4. A later entry for the same date replaces the
        // earlier one.
        m_dayForCell[m_firstOffset + date.dayOfYear() - 1] = day;
    }
    if (today.isValid() && today.year() == year)
        m_todayCell = m_firstOffset + today.dayOfYear() - 1;
    std::vector<double> highs;
    for (const YearPlaxaDay& day : days)
        highs.push_back(day.high);
    std::sort(highs.begin(), highs.end());
    double upper = 1;
    // With few days the range is simply the lowest to the highest; with none it is 0 to 1.
    if (highs.size() < 5) {
        m_minHigh = highs.empty() ? 0 : highs.front();
        upper = highs.empty() ? 1 : highs.back();
    } else {
        const std::size_t k = highs.size();
        // The 5% and 95% points keep a few extreme days from flattening the rest of the scale. For
        // 365 days these are entries 18 and 346, leaving 18 highs on either side to be held to the
        // end colours by color().
        m_minHigh = highs[std::size_t(0.05 * double(k))];
        upper = highs[std::size_t(0.95 * double(k))];
    }
    // The range spans at least 1, so color() never divides by zero. Highs all at 20 give 20 to 21,
    // and each square takes the first colour.
    m_maxHigh = upper > m_minHigh + 1 ? upper : m_minHigh + 1;
}

QColor PlaxaGridView::color(double value) const
{
    double t = (value - m_minHigh) / (m_maxHigh - m_minHigh);
    // clamp would let NaN through, so a value that isn't finite takes the lowest colour instead.
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    struct Stop {
        double at, r, g, b;
    };
    static const Stop stops[] = {{0.0, 0.20, 0.39, 0.88},
                                 {0.33, 0.10, 0.68, 0.64},
                                 {0.66, 0.95, 0.72, 0.20},
                                 {1.0, 0.88, 0.25, 0.12}};
    int segment = 0;
    // Stopping at segment 2 keeps segment + 1 inside the four stops. For a range of 0 to 30, a
    // high of 15 gives t = 0.5, which falls in segment 1 at (0.5 - 0.33) / 0.33, about halfway
    // between its two colours.
    while (segment < 2 && t > stops[segment + 1].at)
        ++segment;
    const Stop& a = stops[segment];
    const Stop& b = stops[segment + 1];
    const double local = (t - a.at) / std::max(b.at - a.at, 0.0001);
    return QColor::fromRgbF(float(a.r + (b.r - a.r) * local), float(a.g + (b.g - a.g) * local),
                            float(a.b + (b.b - a.b) * local), Palette::isDark() ? 0.92f : 0.86f);
}

double PlaxaGridView::gapFor(double width, int columns)
{
    if (width > 800)
        return 4;
    // At width 300 and 53 columns a column is about 5.66 wide, so the gap is floor(2.49) = 2 and
    // squares are about 3.7; a gap of 3 would leave them about 2.7.
    const double pitch = width / std::max(columns, 1);
    return std::clamp(std::floor(0.44 * pitch), 1.0, 3.0);
}

PlaxaGridView::CellStyle PlaxaGridView::cellStyle(double cell)
{
    // A square of 10 gets a 1.6 dot, radius 2.4 and margin 1.5. A square of 3 gets a dot of 1,
    // radius held to 1.08 and margin held to (3 - 1) / 2 = 1, which centres the dot.
    const double dot = std::max(0.16 * cell, 1.0);
    return {std::min(std::max(0.24 * cell, 1.5), 0.36 * cell), dot,
            std::min(std::max(0.12 * cell, 1.5), std::max(cell - dot, 0.0) / 2)};
}

// Fits the largest square that both the width and the seven rows allow, then centres the grid. The
// result is empty when squares would be under 2, and then nothing is painted or hovered.
std::vector<std::pair<int, QRectF>> PlaxaGridView::cellRects() const
{
    std::vector<std::pair<int, QRectF>> rects;
    const double W = width(), H = height();
    if (W <= 0 || H <= 0)
        return rects;
    const int cols = m_columns;
    const double gap = gapFor(W, cols);
    const double cell = std::min((W - (cols - 1) * gap) / cols, (H - 6 * gap) / 7);
    if (cell < 2)
        return rects;
    const double ox = (W - ((cols - 1) * gap + cols * cell)) / 2;
    const double oy = (H - (6 * gap + 7 * cell)) / 2;
    rects.reserve(std::size_t(cellCount()));
    for (int c = 0; c < cellCount(); ++c)
        rects.emplace_back(
            c, QRectF(ox + (c / 7) * (cell + gap), oy + (c % 7) * (cell + gap), cell, cell));
    return rects;
}

// Goes through the whole grid each time; after a partial update Qt clips the drawing to the
// changed region.
void PlaxaGridView::paintEvent(QPaintEvent*)
{
    const auto rects = cellRects();
    if (rects.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // All squares share one size, so the first one's style serves for the whole grid.
    const auto [r, d, m] = cellStyle(rects.front().second.width());
    const int lastCell = m_firstOffset + m_totalDays - 1;
    QColor rain = Palette::weather();
    rain.setAlphaF(0.8f);
    for (const auto& [c, square] : rects) {
        QPainterPath path;
        path.addRoundedRect(square.adjusted(0.2, 0.2, -0.2, -0.2), r, r);
        const auto it = m_dayForCell.find(c);
        if (it != m_dayForCell.end()) {
            painter.fillPath(path, color(it->second.high));
            if (it->second.precip > 0.15) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(rain);
                painter.drawEllipse(QRectF(square.right() - d - m, square.bottom() - d - m, d, d));
            }
        } else {
            QColor empty = Palette::hairline();
            // Cells after 31 December are fainter than days of the year that have no reading.
            empty.setAlphaF(c <= lastCell ? 0.35f : 0.16f);
            painter.fillPath(path, empty);
        }
        const bool today = m_todayCell == c;
        // Today's ring wins over the hover ring, so pointing at today leaves its look unchanged.
        if (today || m_hoveredCell == c) {
            QColor outline = today ? Palette::textPrimary() : Palette::textSecondary();
            outline.setAlphaF(today ? 0.9f : 0.7f);
            QPainterPath ring;
            // The inset is half of today's 1.4 pen, so the stroke ends at the square's edge and
            // not in the gap.
            ring.addRoundedRect(square.adjusted(0.7, 0.7, -0.7, -0.7), r, r);
            painter.strokePath(ring, QPen(outline, today ? 1.4 : 1.0));
        }
    }
}

void PlaxaGridView::setHovered(std::optional<int> cell)
{
    if (cell == m_hoveredCell)
        return;
    // Stored before the callback runs, so a listener that asks for hoveredCell gets the new one.
    m_hoveredCell = cell;
    update();
    if (!onHover)
        return;
    const auto it = cell ? m_dayForCell.find(*cell) : m_dayForCell.end();
    // A square without a reading is reported as no day, just like leaving the grid.
    onHover(it == m_dayForCell.end() ? std::nullopt : std::optional<YearPlaxaDay>(it->second));
}

void PlaxaGridView::mouseMoveEvent(QMouseEvent* event)
{
    for (const auto& [c, square] : cellRects()) {
        if (square.contains(event->position())) {
            setHovered(c);
            return;
        }
    }
    // Reached when the pointer is in a gap or in the border around the squares.
    if (m_hoveredCell)
        setHovered(std::nullopt);
}

void PlaxaGridView::leaveEvent(QEvent*)
{
    // No move event follows once the pointer is outside, so the ring and the day's text are
    // cleared here.
    if (m_hoveredCell)
        setHovered(std::nullopt);
}

// ---------------------------------------------------------------- tile

QString YearPlaxaTile::summary(const YearPlaxaSnapshot& s)
{
    if (s.days.empty())
        return QStringLiteral("Waiting for the year");
    // The span is read from the first and last entries, so it relies on the days being in date
    // order.
    return QString::number(s.days.size()) + QStringLiteral(" days stitched · ") +
           shortDate(s.days.front().date) + QStringLiteral(" – ") + shortDate(s.days.back().date);
}

QString YearPlaxaTile::comparisonSummary(const YearPlaxaSnapshot& s)
{
    // The counts follow the order of the years, as in "2023 & 2024 · 365 / 120 days stitched".
    return QString::number(s.previousYear.value_or(s.year - 1)) + QStringLiteral(" & ") +
           QString::number(s.year) + QStringLiteral(" · ") +
           QString::number(s.previousDays ? s.previousDays->size() : 0) + QStringLiteral(" / ") +
           QString::number(s.days.size()) + QStringLiteral(" days stitched");
}

QString YearPlaxaTile::detail(const YearPlaxaDay& day, bool celsius, bool includesYear)
{
    QString text;
    if (includesYear)
        text = QString::number(day.date.date().year()) + QStringLiteral(" · ");
    // Amounts are stored in millimetres; a Fahrenheit widget reads them in inches.
    const QString rain = celsius
                             ? QString::number(day.precip, 'f', 1) + QStringLiteral(" mm")
                             : QString::number(day.precip / 25.4, 'f', 2) + QStringLiteral(" in");
    return text + shortDate(day.date) + QStringLiteral(" · ") + rounded(day.high) +
           QStringLiteral("° / ") + rounded(day.low) + QStringLiteral("° · ") + rain;
}

// The comparison test is spelled out for the height as well, because the base class is built
// before m_isComparing has a value. Both must stay in step with the one in showSnapshot.
YearPlaxaTile::YearPlaxaTile(const YearPlaxaSnapshot& snapshot, Qt::DayOfWeek firstDay,
                             const QDate& today, QWidget* parent)
    : TileView(
          WidgetKind::yearPlaxa, QStringLiteral("Year Plaxa"),
          QStringLiteral("square.grid.3x3.fill"), snapshot.placeName,
          Palette::token(PaletteToken::plaxa),
          TileMetrics::height(WidgetKind::yearPlaxa) +
              (snapshot.previousYear && snapshot.previousDays && !snapshot.previousDays->empty()
                   ? 96
                   : 0),
          parent),
      m_snapshot(snapshot), m_currentYear(today.year()),
      m_isComparing(snapshot.previousYear && snapshot.previousDays &&
                    !snapshot.previousDays->empty())
{
    m_yearLabel = makeLabel(QString::number(snapshot.year),
                            Typography::display(m_isComparing ? 17 : 32, QFont::DemiBold),
                            Palette::textPrimary(), this);
    m_previous =
        new IconButton(QStringLiteral("chevron.left"), QStringLiteral("Previous year"), this);
    m_next = new IconButton(QStringLiteral("chevron.right"), QStringLiteral("Next year"), this);
    m_grid =
        new PlaxaGridView(snapshot.days, snapshot.year, snapshot.celsius, firstDay, today, this);
    if (m_isComparing) {
        m_comparisonLabel =
            makeLabel(QString::number(*snapshot.previousYear),
                      Typography::display(17, QFont::DemiBold), Palette::textSecondary(), this);
        m_comparisonGrid = new PlaxaGridView(*snapshot.previousDays, *snapshot.previousYear,
                                             snapshot.celsius, firstDay, today, this);
    }
    m_hoverLabel = makeLabel(QString(), Typography::body(10), Palette::textTertiary(), this);
    // The label has no final width yet; layoutContent fits the font again once it does.
    setHoverText(m_isComparing ? comparisonSummary(snapshot) : summary(snapshot));

    QPointer<YearPlaxaTile> self = this;
    connect(m_previous, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->changeYear(-1);
    });
    connect(m_next, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->changeYear(+1);
    });
    // Set once here, which is why showSnapshot refuses a reading after the current year has
    // changed.
    const bool hasPrevious = snapshot.year > YearPlaxaService::firstYear;
    const bool hasNext = snapshot.year < m_currentYear;
    m_previous->setEnabled(hasPrevious);
    m_next->setEnabled(hasNext);
    m_previous->setToolTip(hasPrevious
                               ? QStringLiteral("Show ") + QString::number(snapshot.year - 1)
                               : QStringLiteral("Already showing the first year"));
    m_next->setToolTip(hasNext ? QStringLiteral("Show ") + QString::number(snapshot.year + 1)
                               : QStringLiteral("Already showing the current year"));

    const bool comparing = m_isComparing;
    m_grid->onHover = [self, comparing](const std::optional<YearPlaxaDay>& day) {
        if (!self)
            return;
        // Read from the tile at the time of the call, so after showSnapshot the line describes the
        // new reading.
        const YearPlaxaSnapshot& s = self->m_snapshot;
        self->setHoverText(day ? detail(*day, s.celsius, comparing)
                               : (comparing ? comparisonSummary(s) : summary(s)));
    };
    if (m_comparisonGrid) {
        m_comparisonGrid->onHover = [self](const std::optional<YearPlaxaDay>& day) {
            if (!self)
                return;
            const YearPlaxaSnapshot& s = self->m_snapshot;
            self->setHoverText(day ? detail(*day, s.celsius, true) : comparisonSummary(s));
        };
    }
}

bool YearPlaxaTile::showSnapshot(const YearPlaxaSnapshot& s, const QDate& today)
{
    const auto comparing = [](const YearPlaxaSnapshot& y) {
        return y.previousYear && y.previousDays && !y.previousDays->empty();
    };
    // These checks come before any change, so a refused snapshot leaves the tile as it was.
    if (s.year != m_snapshot.year || s.placeName != m_snapshot.placeName ||
        s.celsius != m_snapshot.celsius || s.previousYear != m_snapshot.previousYear ||
        comparing(s) != m_isComparing || today.year() != m_currentYear)
        return false;
    // Stored first, because showDays may call onHover, which builds its text from m_snapshot.
    m_snapshot = s;
    m_grid->showDays(s.days, today);
    if (m_comparisonGrid)
        m_comparisonGrid->showDays(*s.previousDays, today);
    // Hovering counts only over a square with a day. Over an empty square the line shows the
    // summary, which then has to be refreshed.
    const bool hovering = (m_grid->hoveredCell() && m_grid->dayForCell().count(*m_grid->hoveredCell())) ||
                          (m_comparisonGrid && m_comparisonGrid->hoveredCell() &&
                           m_comparisonGrid->dayForCell().count(*m_comparisonGrid->hoveredCell()));
    const QString line = m_isComparing ? comparisonSummary(s) : summary(s);
    if (!hovering && line != m_hoverLabel->text())
        setHoverText(line);
    return true;
}

void YearPlaxaTile::setHoverText(const QString& text)
{
    m_hoverLabel->setText(text);
    fitHoverLabel();
}

// Starts from the full size each time, so a short text after a long one grows back. With no width
// yet, the full size is kept.
void YearPlaxaTile::fitHoverLabel()
{
    const int room = m_hoverLabel->width();
    // Half a point at a time, down to the smallest size any tile text takes.
    double base = 10;
    QFont font = Typography::body(base);
    while (room > 0 && Typography::size(base) > 7 &&
           QFontMetricsF(font).horizontalAdvance(m_hoverLabel->text()) > room) {
        base -= 0.5;
        font = Typography::body(base);
    }
    if (font != m_hoverLabel->font())
        m_hoverLabel->setFont(font);
}

// Checks the range itself, since it can be called without the buttons. The tile doesn't change;
// the listener is only told which year is wanted.
void YearPlaxaTile::changeYear(int step)
{
    const qint64 target = m_snapshot.year + step;
    if (target < YearPlaxaService::firstYear || target > m_currentYear)
        return;
    if (onYearChange)
        onYearChange(target);
}

void YearPlaxaTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    const bool chevrons = r.width() >= 220;
    m_previous->setVisible(chevrons);
    m_next->setVisible(chevrons);
    const double hoverHeight = std::ceil(m_hoverLabel->sizeHint().height());
    m_hoverLabel->setGeometry(
        QRectF(r.left(), r.bottom() - hoverHeight, r.width(), hoverHeight).toRect());
    // Needs the geometry set just above, as the font is fitted to the label's width.
    fitHoverLabel();
    const double hoverTop = r.bottom() - hoverHeight;
    double yearWidth = 0, chevronY = 0;
    if (m_isComparing && m_comparisonGrid && m_comparisonLabel) {
        // Splits the height into two blocks 12 apart, ending 8 above the text line. With the top
        // at 0 and hoverTop at 268, half is 124 and each grid 100 high: the first spans 24 to 124,
        // the second 160 to 260.
        const double half = std::max(60.0, (hoverTop - 8 - r.top() - 12) / 2);
        const double g = std::max(30.0, half - 24);
        m_comparisonLabel->setGeometry(QRectF(r.left(), r.top(), r.width(), 20).toRect());
        m_comparisonGrid->setGeometry(QRectF(r.left(), r.top() + 24, r.width(), g).toRect());
        const double y2 = r.top() + half + 12;
        yearWidth =
            std::min(r.width(), std::max(52.0, std::ceil(m_yearLabel->sizeHint().width()) + 4));
        m_yearLabel->setGeometry(QRectF(r.left(), y2, yearWidth, 20).toRect());
        m_grid->setGeometry(QRectF(r.left(), y2 + 24, r.width(), g).toRect());
        chevronY = y2 + 1;
    } else {
        yearWidth =
            std::min(r.width(), std::max(72.0, std::ceil(m_yearLabel->sizeHint().width()) + 4));
        const double yearHeight = std::ceil(m_yearLabel->sizeHint().height());
        m_yearLabel->setGeometry(QRectF(r.left(), r.top(), yearWidth, yearHeight).toRect());
        chevronY = r.top() + (yearHeight - 18) / 2;
        const double bottom = r.top() + yearHeight;
        m_grid->setGeometry(
            QRectF(r.left(), bottom + 6, r.width(), std::max(30.0, hoverTop - bottom - 12))
                .toRect());
    }
    // The two buttons and their gap take 18 + 4 + 18 = 40, so the pair stays within the right edge
    // even beside a wide year.
    const double px = std::min(r.left() + yearWidth + 12, r.right() - 40);
    m_previous->setGeometry(QRectF(px, chevronY, 18, 18).toRect());
    m_next->setGeometry(QRectF(px + 18 + 4, chevronY, 18, 18).toRect());
}
