#pragma once

#include "look/TileView.h"
#include "model/BrenitTypes.h"
#include "widgets/fleet/FleetTileKit.h"

#include <optional>
#include <vector>

class HairlineView;

// A capsule bar split in two colours: `fraction` of it from the left in the primary colour.
class SplitBarView final : public QWidget {
    Q_OBJECT
public:
    explicit SplitBarView(QWidget* parent = nullptr);

    double fraction = 1.0;
    TintColor primary = PaletteToken::brenit;
    TintColor secondary = PaletteToken::air;

    // The primary part's width in a bar `width` wide; the fraction clamped to 0...1 (NaN: 0).
    static qreal primaryWidth(double fraction, qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// IP intelligence: the tracked addresses with their IPv4/IPv6 split, and six figures of new
// addresses, repeat offenders and blocks.
class BrenitIntelTile final : public TileView {
    Q_OBJECT
public:
    explicit BrenitIntelTile(const BrenitIntelSnapshot& snapshot, QWidget* parent = nullptr);

    // A whole number as "75%", any other value with one decimal ("1.3%").
    static QString pctText(double value);
    // ipv4 / (ipv4 + ipv6) in double precision; 1 when the sum is not above 0.
    static double splitFraction(qint64 ipv4, qint64 ipv6);

    const PaintedText& totalValue() const { return m_totalValue; }
    const std::optional<PaintedText>& splitCaption() const { return m_splitCaption; }
    SplitBarView* splitBar() const { return m_splitBar; }
    const std::vector<FleetTileKit::Figure>& stats() const { return m_stats; }
    const std::optional<PaintedText>& errorLabel() const { return m_error; }

    // Shows new figures in place, repainting only what changed; false where the error state
    // comes or goes, which needs a tile of its own.
    bool showSnapshot(const BrenitIntelSnapshot& snapshot);

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setValues(const BrenitIntelSnapshot& snapshot);

    HairlineView* m_divider;
    SplitBarView* m_splitBar = nullptr;
    // The total's own size, taken when the tile is built: a narrow column draws it smaller.
    QFont m_totalFont;
    PaintedText m_totalLabel, m_totalValue;
    std::optional<PaintedText> m_splitCaption;
    std::vector<FleetTileKit::Figure> m_stats;
    std::optional<PaintedText> m_error;
};
