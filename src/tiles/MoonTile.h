#pragma once

#include "look/TileView.h"
#include "model/MoonConfig.h"
#include "model/MoonTypes.h"
#include "tiles/PaintedText.h"

#include <QRectF>

#include <vector>

class MoonDiscView;

// One day of the moon tile's week strip: a small disc over the weekday ("TODAY" for today).
class MoonMiniDayView final : public QWidget {
    Q_OBJECT
public:
    explicit MoonMiniDayView(const MoonDay& day, QWidget* parent = nullptr);

    // Another day or a new reading of it: the disc and the label draw again where they change.
    void setDay(const MoonDay& day);

    const PaintedText& label() const { return m_label; }
    const MoonDiscView* disc() const { return m_disc; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setValues(const MoonDay& day);

    MoonDiscView* m_disc;
    PaintedText m_label;
};

// The moon now: the phase disc with its cycle ring, the phase name, the lit percentage, a
// grid of facts (age, next full and new moon, trend) and a strip of the coming days. The
// configuration switches the ring, the facts, their countdowns and the strip.
class MoonTile final : public TileView {
    Q_OBJECT
public:
    MoonTile(const MoonSnapshot& snapshot, const MoonConfig& config, QWidget* parent = nullptr);

    // Shows a new reading on the tile as it stands: only the texts, the disc and the days of
    // the strip whose values changed are painted again, nothing when all stay the same. False
    // for a strip of another number of days, which needs a tile of its own.
    bool showSnapshot(const MoonSnapshot& snapshot);

    // "Mar 14", or with countdowns "In 5d · Mar 14".
    static QString eventText(const QDateTime& date, bool countdowns);
    // The lit share as a whole percentage, halves rounded away from zero.
    static qint64 percent(double illumination);

    struct Heights {
        qreal phase = 0, percent = 0, caption = 0, metricValue = 0, metricCaption = 0;
        qreal weekLabel = 0; // the tallest day label
        // The widest metric value; the disc gets smaller (to 64 points) so that two columns
        // of them fit beside it. 0: no bound.
        qreal metricWidth = 0;
    };
    struct Layout {
        QRectF disc, phase, percent, caption;
        std::vector<QRectF> metricValues, metricCaptions;
        std::vector<QRectF> weekCells;
    };
    static Layout layout(const QRectF& content, const Heights& heights, int metricCount,
                         int weekCount);

    const Layout& currentContentLayout() const { return m_layout; }
    const MoonDiscView* disc() const { return m_disc; }
    const std::vector<MoonMiniDayView*>& weekViews() const { return m_weekViews; }
    struct Metric {
        PaintedText value, caption;
        QString full, brief; // the value's text, and the shorter one for a narrow column
        QFont font;          // the value's font before it is fitted to its column
    };
    const std::vector<Metric>& metrics() const { return m_metrics; }
    std::vector<const PaintedText*> labels() const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setValues(const MoonSnapshot& snapshot);
    std::size_t weekCount(const MoonSnapshot& snapshot) const;

    MoonConfig m_config;
    MoonDiscView* m_disc;
    PaintedText m_phase, m_percent, m_caption;
    std::vector<Metric> m_metrics;
    std::vector<MoonMiniDayView*> m_weekViews;
    Layout m_layout;
};
