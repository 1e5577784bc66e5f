#pragma once

#include "look/TileView.h"
#include "model/SkyTypes.h"
#include "tiles/PaintedText.h"

#include <array>

class SkyTextLayer;

// The night sky behind the aurora tile: a dark gradient, fixed stars and three curtains.
class AuroraSkyView final : public QWidget {
    Q_OBJECT
public:
    explicit AuroraSkyView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<TintColor, 3> m_curtains{PaletteToken::up, PaletteToken::air, PaletteToken::moon};
    TintColor m_stroke = PaletteToken::tileStroke;
};

// The planetary K-index as nine segments from sea green to orange-red, lit up to the index.
class KpScaleView final : public QWidget {
    Q_OBJECT
public:
    explicit KpScaleView(double kp, QWidget* parent = nullptr);
    // Repaints only when another segment lights up or goes dark.
    void setKp(double kp);

    // The number of lit segments (1 ... 9).
    static int litSegments(double kp);
    static QColor segmentColor(int index, bool lit);
    double kp() const { return m_kp; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_kp;
};

// Tonight's aurora chance at the widget's place: the percentage, a verdict saying whether and
// where to look, the K-index with its scale, and the solar wind and clouds.
class AuroraTile final : public TileView {
    Q_OBJECT
public:
    explicit AuroraTile(const AuroraSnapshot& snapshot, QWidget* parent = nullptr);

    static QString verdict(const AuroraSnapshot& snapshot);
    static QString stats(const AuroraSnapshot& snapshot);

    // Shows a new reading in place, repainting only the texts and the scale that changed;
    // false for a reading of another place, which needs a tile of its own.
    bool showSnapshot(const AuroraSnapshot& snapshot);

    const PaintedText& probabilityLabel() const { return m_probability; }
    const PaintedText& verdictLabel() const { return m_verdict; }
    const PaintedText& kpLabel() const { return m_kp; }
    const PaintedText& statsLabel() const { return m_stats; }
    KpScaleView* scale() const { return m_scale; }

protected:
    void layoutContent(QRect rect) override;

private:
    void setTexts(const AuroraSnapshot& snapshot);

    AuroraSnapshot m_snapshot;
    AuroraSkyView* m_sky;
    KpScaleView* m_scale;
    SkyTextLayer* m_layer;
    PaintedText m_probability, m_chance, m_verdict, m_kp, m_kpCaption, m_stats;
};
