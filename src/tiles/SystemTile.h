#pragma once

#include "look/TileView.h"
#include "model/SystemTypes.h"
#include "tiles/PaintedText.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class ProgressBarView;
class StackedBarView;

// One line of the busiest processes: name, processor share and a thin bar.
class SystemProcessRowView : public QWidget {
    Q_OBJECT
public:
    explicit SystemProcessRowView(QWidget* parent = nullptr);

    PaintedText nameLabel;
    PaintedText percentLabel;
    ProgressBarView* bar() const { return m_bar; }

    struct Layout {
        QRectF name, percent, bar;
    };
    static Layout layoutFor(qreal width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ProgressBarView* m_bar = nullptr;
};

// The state of this computer: processor, disk and memory use with bars and a memory
// breakdown, the busiest processes, four figures (uptime, load, cores, free disk) and the
// machine's name and chip. The serial number is never shown: reading it needs root here, and
// a board on a shared or public screen should not show it.
class SystemTile final : public TileView {
    Q_OBJECT
public:
    SystemTile(const SystemSnapshot& snapshot, const SystemConfig& config,
               QWidget* parent = nullptr);

    // Shows a new snapshot in place, repainting only the parts whose values changed.
    bool showSnapshot(const SystemSnapshot& snapshot);

    // The whole number of a value, halves away from zero ("38" for 37.5); an em dash for a
    // value that is not finite or does not fit 64 bits.
    static QString wholeNumber(double value);
    // How many process rows a configured count gives: 4 to 6.
    static int processRowCount(qint64 processCount);

    struct Stat {
        PaintedText value;
        PaintedText label;
        QFont font; // the value's, before it is fitted to a narrow column
    };
    // A run of the memory legend.
    struct LegendRun {
        QString text;
        QFont font;
        TintColor color;
    };

    const PaintedText& cpuLabel() const { return m_cpuLabel; }
    const PaintedText& cpuValue() const { return m_cpuValue; }
    const PaintedText& diskLabel() const { return m_diskLabel; }
    const PaintedText& diskValue() const { return m_diskValue; }
    const PaintedText& memoryLabel() const { return m_memoryLabel; }
    const PaintedText& memoryValue() const { return m_memoryValue; }
    const PaintedText& processCaption() const { return m_processCaption; }
    const PaintedText& machineLabel() const { return m_machineLabel; }
    const std::array<Stat, 4>& stats() const { return m_stats; }
    ProgressBarView* cpuBar() const { return m_cpuBar; }
    ProgressBarView* diskBar() const { return m_diskBar; }
    StackedBarView* memoryBar() const { return m_memoryBar; }
    const std::vector<SystemProcessRowView*>& processRows() const { return m_processRows; }
    bool isLegendShown() const { return !m_legend.empty(); }
    const std::vector<LegendRun>& legendRuns() const { return m_legend; }
    // The legend's runs as one text.
    QString legendText() const;
    QRectF legendFrame() const { return m_legendFrame; }

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setValues(const SystemSnapshot& snapshot);

    PaintedText m_cpuLabel, m_cpuValue, m_diskLabel, m_diskValue, m_memoryLabel, m_memoryValue;
    PaintedText m_processCaption, m_machineLabel;
    std::array<Stat, 4> m_stats;
    std::vector<LegendRun> m_legend;
    QRectF m_legendFrame;
    ProgressBarView* m_cpuBar = nullptr;
    ProgressBarView* m_diskBar = nullptr;
    StackedBarView* m_memoryBar = nullptr;
    std::vector<SystemProcessRowView*> m_processRows;
};
