#pragma once

#include "look/TileView.h"
#include "model/BrenitTypes.h"
#include "widgets/fleet/FleetTileKit.h"

#include <QRegion>

#include <optional>
#include <vector>

class HairlineView;

// One rule set's bar in the counters tile: its name, a bar against the largest packet count
// shown and the count. The tile paints it; the row only places its parts.
class CounterBarRow {
public:
    CounterBarRow(const QString& name, qint64 packets, TintColor tint, double maxPackets);

    void layout(const QRectF& rect, double maxPackets);
    // Another rule set or count in the same place; the next layout moves the bar.
    void setValues(const QString& name, qint64 packets);
    // Where the row painted differently from `before`; empty when it looks the same.
    QRegion changedArea(const CounterBarRow& before) const;
    void paint(QPainter& painter) const;

    qint64 packets() const { return m_packets; }
    const PaintedText& nameLabel() const { return m_name; }
    const PaintedText& countLabel() const { return m_count; }
    QRectF barRect() const { return m_bar; }
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }

private:
    PaintedText m_name;
    PaintedText m_count;
    qint64 m_packets;
    double m_maxPackets;
    TintColor m_tint;
    QRectF m_bar;
    bool m_shown = false;
};

// The fleet's packet and byte totals beside one bar for each of the first eight rule sets.
class BrenitCounterTile final : public TileView {
    Q_OBJECT
public:
    explicit BrenitCounterTile(const BrenitCounterSnapshot& snapshot, QWidget* parent = nullptr);

    static constexpr std::size_t maxBars = 8;
    // "shield_feed_ssh_brute" is shown as "Ssh Brute".
    static QString displayName(const QString& set);
    // Decimal units: "999 B", "1.0 KB", "2.5 MB", up to TB.
    static QString formatBytes(qint64 bytes);

    const PaintedText& packetsValue() const { return m_packetsValue; }
    const PaintedText& bytesValue() const { return m_bytesValue; }
    const std::optional<PaintedText>& chartLabel() const { return m_chartLabel; }
    const std::vector<CounterBarRow>& rows() const { return m_rows; }
    // The rows the content area has room for.
    std::size_t shownRows() const;
    const std::optional<PaintedText>& errorLabel() const { return m_error; }

    // Shows new counters in place, repainting only what changed; false where the error state
    // comes or goes or the number of bars changes, which needs a tile of its own.
    bool showSnapshot(const BrenitCounterSnapshot& snapshot);

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setValues(const BrenitCounterSnapshot& snapshot);

    HairlineView* m_divider;
    // The total's own size, taken when the tile is built: a narrow column draws it smaller.
    QFont m_packetsFont;
    PaintedText m_packetsLabel, m_packetsValue, m_bytesLabel, m_bytesValue;
    std::optional<PaintedText> m_chartLabel;
    std::vector<CounterBarRow> m_rows;
    std::optional<PaintedText> m_error;
};
