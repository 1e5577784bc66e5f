/*
 * Turns a snapshot of the computer's state into a tile that paints its own texts and leaves the
 * bars and process rows to child widgets. setValues() writes texts, fractions and row visibility,
 * and layoutContent() then derives every frame from them, so the two run in that order.
 * showSnapshot() copies the old state before both and compares afterwards to find what to repaint.
 * The process rows are created once in the constructor; later snapshots only fill or hide them.
 */
#include "SystemTile.h"

#include "look/Charts.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

QString cpuText(const std::optional<double>& percent)
{
    return percent ? SystemTile::wholeNumber(*percent) + QLatin1Char('%') : QStringLiteral("—");
}

// Without a CPU reading the figure is left out here, while the value beside the CPU bar shows a
// dash. With 8 cores and 37.5 percent the text reads "8 cores · 38% CPU".
QString trailingFor(const SystemSnapshot& snapshot)
{
    QString text = QString::number(snapshot.cores) + QStringLiteral(" cores");
    if (snapshot.cpuPercent)
        text += QStringLiteral(" · ") + cpuText(snapshot.cpuPercent) + QStringLiteral(" CPU");
    return text;
}

// A text of nothing but spaces counts as absent, so it cannot leave a stray separator in the
// machine line.
bool isPresent(const std::optional<QString>& text)
{
    return text && !text->trimmed().isEmpty();
}

} // namespace

// A process row --------------------------------------------------------------------------

SystemProcessRowView::SystemProcessRowView(QWidget* parent) : QWidget(parent)
{
    nameLabel = {QString(), Typography::body(10.5, QFont::Medium), PaletteToken::textSecondary};
    percentLabel = {QString(), Typography::digits(9.5, QFont::DemiBold), PaletteToken::textPrimary,
                    Qt::AlignRight};
    m_bar = new ProgressBarView(PaletteToken::system, this);
    m_bar->fraction = 0;
}

// The percentage takes the last 50 points and the name ends 4 before it: at a width of 200 the
// name covers 0 to 146 and the percentage 150 to 200. The floor at zero keeps a very narrow row
// from producing negative sizes.
SystemProcessRowView::Layout SystemProcessRowView::layoutFor(qreal width)
{
    return {QRectF(0, 0, std::max(width - 54, qreal(0)), 14),
            QRectF(std::max(width - 50, qreal(0)), 0, 50, 14), QRectF(0, 16, width, 2.5)};
}

void SystemProcessRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const Layout parts = layoutFor(width());
    nameLabel.frame = parts.name;
    percentLabel.frame = parts.percent;
    // The bar is drawn at a whole number of pixels; 3 keeps its round caps.
    m_bar->setGeometry(QRectF(parts.bar.topLeft(), QSizeF(parts.bar.width(), 3)).toRect());
}

void SystemProcessRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    nameLabel.paint(painter);
    percentLabel.paint(painter);
}

// The tile ---------------------------------------------------------------------------------

QString SystemTile::wholeNumber(double value)
{
    const double rounded = std::round(value); // halves away from zero
    // 2^63 itself does not fit; every double below it does.
    if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 ||
        rounded < -9223372036854775808.0)
        return QStringLiteral("—");
    // Only values within the range of qint64 get here; converting a double outside it would be
    // undefined behaviour.
    return QString::number(qint64(rounded));
}

int SystemTile::processRowCount(qint64 processCount)
{
    // Clamping happens in 64 bits before the narrowing to int, so a huge count gives 6 and not a
    // truncated number. A count of 5 stays 5.
    return int(std::clamp<qint64>(processCount, 4, 6));
}

SystemTile::SystemTile(const SystemSnapshot& s, const SystemConfig& config, QWidget* parent)
    : TileView(WidgetKind::system, QStringLiteral("This Computer"),
               QStringLiteral("desktopcomputer"), trailingFor(s), PaletteToken::system,
               TileMetrics::height(WidgetKind::system), parent)
{
    const QFont caption = Typography::body(10.5);
    const QFont value = Typography::digits(10.5, QFont::DemiBold);
    m_cpuLabel = {QStringLiteral("CPU"), caption, PaletteToken::textSecondary};
    m_cpuValue = {QString(), value, PaletteToken::textPrimary, Qt::AlignRight};
    m_diskLabel = {QStringLiteral("Disk"), caption, PaletteToken::textSecondary};
    m_diskValue = {QString(), value, PaletteToken::textPrimary, Qt::AlignRight};
    m_memoryLabel = {QStringLiteral("Memory"), caption, PaletteToken::textSecondary};
    m_memoryValue = {QString(), value, PaletteToken::textPrimary, Qt::AlignRight};
    m_processCaption = {QStringLiteral("TOP PROCESSES"), Typography::body(8, QFont::DemiBold),
                        PaletteToken::textTertiary};
    m_machineLabel = {QString(), Typography::body(11.5, QFont::DemiBold),
                      PaletteToken::textSecondary};
    // The order here fixes which figure each stat shows: setValues() fills the values by the same
    // index.
    const QString names[] = {QStringLiteral("Uptime"), QStringLiteral("Load"),
                             QStringLiteral("Cores"), QStringLiteral("Free")};
    for (std::size_t i = 0; i < m_stats.size(); ++i) {
        m_stats[i].value = {QString(), Typography::display(12.5, QFont::DemiBold),
                            PaletteToken::textPrimary};
        m_stats[i].label = {names[i].toUpper(), Typography::body(8.5, QFont::DemiBold),
                            PaletteToken::textTertiary};
        // layoutContent() measures and fits with this copy, since the font inside the value may
        // have been reduced for a narrow column.
        m_stats[i].font = m_stats[i].value.font;
    }

    m_cpuBar = new ProgressBarView(PaletteToken::system, this);
    m_diskBar = new ProgressBarView(PaletteToken::system, this);
    m_memoryBar = new StackedBarView(this);
    // The row count follows the config and not the number of processes at hand, so showSnapshot()
    // can match old and new rows by index.
    for (int i = 0; i < processRowCount(config.processCount); ++i)
        m_processRows.push_back(new SystemProcessRowView(this));
    // Has to come last, as it writes into the bars and rows created above.
    setValues(s);
}

void SystemTile::setValues(const SystemSnapshot& s)
{
    setTrailing(trailingFor(s));
    m_cpuValue.text = cpuText(s.cpuPercent);
    m_diskValue.text = wholeNumber(s.diskUsedGB) + QStringLiteral(" / ") +
                       wholeNumber(s.diskTotalGB) + QStringLiteral(" GB");
    // Used memory keeps one decimal and the total none: 7.62 of 15.6 reads "7.6 / 16 GB".
    m_memoryValue.text = QString::number(s.memoryUsedGB, 'f', 1) + QStringLiteral(" / ") +
                         QString::number(s.memoryTotalGB, 'f', 0) + QStringLiteral(" GB");

    QStringList machine;
    if (isPresent(s.machineName))
        machine << *s.machineName;
    if (isPresent(s.machineChip))
        machine << *s.machineChip;
    m_machineLabel.text =
        machine.isEmpty() ? QStringLiteral("This computer") : machine.join(QStringLiteral("  ·  "));

    // Same order as the names in the constructor: uptime, load, cores, free disk.
    const QString figures[] = {
        s.uptimeText(),
        QString::number(s.load, 'f', 2),
        QString::number(s.cores),
        wholeNumber(s.diskTotalGB - s.diskUsedGB) + QStringLiteral(" GB"),
    };
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        m_stats[i].value.text = figures[i];

    // A missing reading empties the bar, and one above 100 percent fills it without overrunning;
    // 37.5 gives 0.375.
    m_cpuBar->fraction = s.cpuPercent ? std::clamp(*s.cpuPercent / 100, 0.0, 1.0) : 0;
    // The test for a positive total avoids a division by zero before the disk size is known.
    m_diskBar->fraction = s.diskTotalGB > 0 ? std::min(s.diskUsedGB / s.diskTotalGB, 1.0) : 0;
    // An empty legend is what tells layoutContent() to reserve no height and paintEvent() to draw
    // none, so old runs must go before the branch below.
    m_legend.clear();
    // The breakdown needs all three amounts. If one is missing, the bar falls back to a single
    // segment for the used share.
    if (s.memoryAppGB && s.memoryWiredGB && s.memoryCompressedGB) {
        // The floor keeps a total of zero from dividing. With 16 GB in total, 6 used and 4 cached
        // give segments of 0.375 and 0.25.
        const double total = std::max(s.memoryTotalGB, 0.001);
        // Used and cache share the memory; swap lies outside it, so it has no segment.
        m_memoryBar->segments = {{*s.memoryAppGB / total, PaletteToken::weather},
                                 {*s.memoryWiredGB / total, PaletteToken::system}};
        const std::array<std::tuple<QString, double, PaletteToken>, 3> entries{{
            {QStringLiteral("Used"), *s.memoryAppGB, PaletteToken::weather},
            {QStringLiteral("Cache"), *s.memoryWiredGB, PaletteToken::system},
            {QStringLiteral("Swap"), *s.memoryCompressedGB, PaletteToken::news},
        }};
        // Fixed sizes: the legend is a caption under the bar, not body text.
        const QFont dot = Fonts::font(FontDesign::plain, 8.5, QFont::DemiBold);
        const QFont text = Fonts::font(FontDesign::plain, 8.5, QFont::Medium);
        // Each entry becomes two runs, a dot in the colour of its segment and a grey text. Three
        // spaces follow every entry but the last, so the legend has no trailing gap.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& [name, amount, token] = entries[i];
            m_legend.push_back({QStringLiteral("● "), dot, token});
            m_legend.push_back({name + QLatin1Char(' ') + QString::number(amount, 'f', 1) +
                                    (i + 1 < entries.size() ? QStringLiteral("   ") : QString()),
                                text, PaletteToken::textTertiary});
        }
    } else {
        const double fraction =
            s.memoryTotalGB > 0 ? std::min(s.memoryUsedGB / s.memoryTotalGB, 1.0) : 0;
        m_memoryBar->segments = {{fraction, PaletteToken::weather}};
    }

    // Takes the processes from the front in the order the snapshot gives them, at most one for
    // each row; nothing is sorted here.
    std::vector<SystemProcess> shown;
    if (s.topProcesses)
        shown.assign(s.topProcesses->begin(),
                     s.topProcesses->begin() +
                         std::min<std::ptrdiff_t>(std::ptrdiff_t(m_processRows.size()),
                                                  std::ptrdiff_t(s.topProcesses->size())));
    m_processCaption.visible = !shown.empty();
    // Bars are relative to the largest share shown: 40 and 10 percent give 1 and 0.25. Starting at
    // 1 avoids a division by zero and keeps an idle machine's bars short, so a top process at 0.4
    // percent fills only 0.4 of its bar.
    double reference = 1;
    for (const SystemProcess& process : shown)
        reference = std::max(reference, process.percent);
    for (std::size_t i = 0; i < m_processRows.size(); ++i) {
        SystemProcessRowView* row = m_processRows[i];
        if (i < shown.size()) {
            const SystemProcess& process = shown[i];
            row->nameLabel.text = process.name;
            row->percentLabel.text = QString::number(process.percent, 'f', 1) + QLatin1Char('%');
            row->bar()->fraction = std::min(process.percent / reference, 1.0);
            row->setVisible(true);
        } else {
            // A hidden row is emptied too, so that the next snapshot is compared with blank texts
            // and not with those of a process long gone.
            row->nameLabel.text.clear();
            row->percentLabel.text.clear();
            row->bar()->fraction = 0;
            row->setVisible(false);
        }
    }
}

// Works by copying, updating and comparing. The result is true whatever the snapshot holds.
bool SystemTile::showSnapshot(const SystemSnapshot& s)
{
    // What is drawn now, to repaint only the parts that change.
    const std::array<const PaintedText*, 8> texts{&m_cpuLabel,       &m_cpuValue,    &m_diskLabel,
                                                  &m_diskValue,      &m_memoryLabel, &m_memoryValue,
                                                  &m_processCaption, &m_machineLabel};
    // Holds copies, whereas `texts` points at the live labels. The order, eight labels and then
    // value and label of each stat, is the one in which `at` walks through it below.
    std::vector<PaintedText> before;
    for (const PaintedText* text : texts)
        before.push_back(*text);
    for (const Stat& stat : m_stats) {
        before.push_back(stat.value);
        before.push_back(stat.label);
    }
    const QString legend = legendText();
    const QRectF legendFrame = m_legendFrame;
    const qreal cpu = m_cpuBar->fraction, disk = m_diskBar->fraction;
    // Copied out because setValues() replaces the segments.
    std::vector<std::pair<qreal, TintColor>> memory;
    for (const StackedBarView::Segment& segment : m_memoryBar->segments)
        memory.emplace_back(segment.fraction, segment.color);
    struct Row {
        bool shown;
        PaintedText name, percent;
        qreal fraction;
    };
    std::vector<Row> rows;
    for (const SystemProcessRowView* row : m_processRows)
        rows.push_back({!row->isHidden(), row->nameLabel, row->percentLabel, row->bar()->fraction});

    // Values come first: the layout measures the new figures and depends on the legend, the
    // caption's visibility and the hidden rows.
    setValues(s);
    layoutContent(contentRect());

    // toAlignedRect() grows each area outwards to whole pixels, so no fractional edge of an old
    // text is left behind.
    QRegion changed;
    std::size_t at = 0;
    for (const PaintedText* text : texts)
        changed += changedArea(before[at++], *text).toAlignedRect();
    for (const Stat& stat : m_stats) {
        changed += changedArea(before[at++], stat.value).toAlignedRect();
        changed += changedArea(before[at++], stat.label).toAlignedRect();
    }
    // Old and new frame are joined to erase the one and draw the other. If the legend has
    // disappeared, its last frame is still stored, and the changed text alone triggers the
    // repaint.
    if (legend != legendText() || legendFrame != m_legendFrame)
        changed += (legendFrame | m_legendFrame).adjusted(-2, -2, 2, 2).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
    // Setting a fraction does not by itself request a repaint here, so each bar that differs is
    // updated explicitly.
    if (cpu != m_cpuBar->fraction)
        m_cpuBar->update();
    if (disk != m_diskBar->fraction)
        m_diskBar->update();
    // Sizes are compared first, which also keeps the loop from indexing past the new segments.
    // Colours are compared as resolved, by what would be painted.
    bool memoryChanged = memory.size() != m_memoryBar->segments.size();
    for (std::size_t i = 0; !memoryChanged && i < memory.size(); ++i)
        memoryChanged = memory[i].first != m_memoryBar->segments[i].fraction ||
                        memory[i].second.resolve() != m_memoryBar->segments[i].color.resolve();
    if (memoryChanged)
        m_memoryBar->update();
    for (std::size_t i = 0; i < m_processRows.size(); ++i) {
        SystemProcessRowView* row = m_processRows[i];
        // Qt repaints the area that a row leaves when it is hidden, so there is nothing to update
        // in it.
        if (row->isHidden())
            continue;
        QRegion area;
        area += changedArea(rows[i].name, row->nameLabel).toAlignedRect();
        area += changedArea(rows[i].percent, row->percentLabel).toAlignedRect();
        if (!area.isEmpty())
            row->update(area);
        if (rows[i].fraction != row->bar()->fraction)
            row->bar()->update();
    }
    return true;
}

// showSnapshot() also uses this joined text to tell whether the legend has changed.
QString SystemTile::legendText() const
{
    QString text;
    for (const LegendRun& run : m_legend)
        text += run.text;
    return text;
}

// The bars, legend and processes are stacked downwards from the top, while the machine line and
// the figures above it are placed upwards from the bottom. Positions are carried on as fractions
// and rounded only for the child widgets, so rounding errors do not add up.
void SystemTile::layoutContent(QRect rect)
{
    if (!m_cpuBar)
        return; // the base class lays out before the tile's parts exist
    const QRectF R = rect;
    const qreal h1 = std::max(m_cpuLabel.naturalHeight(), m_cpuValue.naturalHeight());
    m_cpuLabel.frame = QRectF(R.left(), R.top(), 80, h1);
    // The value's frame spans the full width and overlaps the label's; right alignment keeps the
    // two texts at opposite ends of the line.
    m_cpuValue.frame = QRectF(R.left(), R.top(), R.width(), h1);
    const QRectF cpuBar(R.left(), m_cpuLabel.frame.bottom() + 4, R.width(), 5);
    m_cpuBar->setGeometry(cpuBar.toRect());

    // With a line height of 14 the CPU bar covers 18 to 23 below the top, the disk line starts at
    // 35 and the memory line at 68.
    const qreal diskY = cpuBar.bottom() + 12;
    m_diskLabel.frame = QRectF(R.left(), diskY, 80, h1);
    m_diskValue.frame = QRectF(R.left(), diskY, R.width(), h1);
    const QRectF diskBar(R.left(), m_diskLabel.frame.bottom() + 4, R.width(), 4);
    m_diskBar->setGeometry(diskBar.toRect());

    const qreal memoryY = diskBar.bottom() + 11;
    const qreal h2 = std::max(m_memoryLabel.naturalHeight(), m_memoryValue.naturalHeight());
    m_memoryLabel.frame = QRectF(R.left(), memoryY, 80, h2);
    m_memoryValue.frame = QRectF(R.left(), memoryY, R.width(), h2);
    const QRectF memoryBar(R.left(), m_memoryLabel.frame.bottom() + 4, R.width(), 6);
    m_memoryBar->setGeometry(memoryBar.toRect());

    // Stays zero without a legend, which moves the process block up to 16 points below the memory
    // bar.
    qreal legendHeight = 0;
    if (!m_legend.empty()) {
        for (const LegendRun& run : m_legend)
            legendHeight = std::max(legendHeight, lineHeight(run.font));
        m_legendFrame = QRectF(R.left(), memoryBar.bottom() + 4, R.width(), legendHeight);
    }

    if (m_processCaption.visible) {
        const qreal c = memoryBar.bottom() + 4 + legendHeight + 12;
        m_processCaption.frame = QRectF(R.left(), c, R.width(), 11);
        qreal y = c + 11 + 4;
        for (SystemProcessRowView* row : m_processRows) {
            // isHidden() reads the row's own state. isVisible() would also be false while the tile
            // itself is not on screen, and the rows would then get no place.
            if (row->isHidden())
                continue;
            row->setGeometry(QRectF(R.left(), y, R.width(), 20).toRect());
            y += 20;
        }
    }

    const qreal m = m_machineLabel.naturalHeight();
    m_machineLabel.frame = QRectF(R.left(), R.bottom() - m, R.width(), m);

    const qreal v = m_stats[0].value.naturalHeight();
    const qreal k = m_stats[0].label.naturalHeight();
    // The top of the lowest row of figures, 12 points clear of the machine line after the value
    // and its label.
    const qreal t = m_machineLabel.frame.top() - v - k - 12;
    // Four figures across while each has its width, else two rows of two (there is room
    // above them), drawn smaller rather than cut should even that be too narrow.
    qreal widest = 0;
    for (const Stat& stat : m_stats)
        widest = std::max(widest, std::ceil(textWidth(stat.font, stat.value.text)));
    // Each column gives 8 points to the gap. At a width of 300 a quarter leaves 67, so a figure 70
    // wide switches to two columns with 142 each.
    const int columns = R.width() * 0.25 - 8 < widest ? 2 : 4;
    const qreal w = R.width() / columns;
    const qreal pitch = v + k + 10;
    // The last row stays at t in both cases: four columns subtract nothing, two columns start one
    // pitch higher.
    const qreal first = t - qreal(4 / columns - 1) * pitch;
    for (std::size_t i = 0; i < m_stats.size(); ++i) {
        // Index 2 lands in the third column of a single row, or with two columns at the left of
        // the second row.
        const qreal x = R.left() + w * qreal(int(i) % columns);
        const qreal y = first + qreal(int(i) / columns) * pitch;
        m_stats[i].value.frame = QRectF(x, y, w - 8, v);
        // Fitting starts from the original font at each layout, so a figure reduced once can grow
        // back when its text gets shorter or the tile wider.
        m_stats[i].value.fitWidth(m_stats[i].font);
        m_stats[i].label.frame = QRectF(x, y + v + 1, w - 8, k);
    }
}

void SystemTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first so that the texts end up on top of it.
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PaintedText* label :
         {&m_cpuLabel, &m_cpuValue, &m_diskLabel, &m_diskValue, &m_memoryLabel, &m_memoryValue,
          &m_processCaption, &m_machineLabel})
        label->paint(painter);
    for (const Stat& stat : m_stats) {
        stat.value.paint(painter);
        stat.label.paint(painter);
    }
    // The frame has no width until a layout has run with a legend present.
    if (!m_legend.empty() && m_legendFrame.width() > 0) {
        painter.save();
        // A legend wider than the tile is cut at the edge, not elided; the extra point spares the
        // last glyph. The clip ends with restore().
        painter.setClipRect(m_legendFrame.adjusted(0, 0, 1, 0));
        qreal x = m_legendFrame.left();
        for (const LegendRun& run : m_legend) {
            painter.setFont(run.font);
            painter.setPen(run.color.resolve());
            // Each run starts where the advance of the previous one ended, unrounded, so the
            // spacing matches one continuous line.
            const qreal width = textWidth(run.font, run.text);
            painter.drawText(QRectF(x, m_legendFrame.top(), width + 1, m_legendFrame.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, run.text);
            x += width;
        }
        painter.restore();
    }
}
