#pragma once

#include "look/TileView.h"
#include "model/CustomSnapshot.h"
#include "tiles/LinkRowView.h"
#include "tiles/PaintedText.h"
#include "tiles/TileRichText.h"

#include <optional>
#include <vector>

class SparklineView;

// One item of a custom list: a title, an optional subtitle and, when the item has a link, a
// small arrow; only a row with a link takes clicks and opens it.
class CustomRowView : public LinkRowView {
    Q_OBJECT
public:
    explicit CustomRowView(const CustomSnapshot::Item& item, QWidget* parent = nullptr);

    const CustomSnapshot::Item& item() const { return m_item; }
    const PaintedText& titleLabel() const { return m_title; }
    const std::optional<PaintedText>& subtitleLabel() const { return m_subtitle; }
    bool hasArrow() const { return m_item.link.has_value(); }
    QRectF arrowRect() const { return m_arrow; }

    // max(title + 3 + subtitle (+ 1) + 2, 36).
    qreal rowHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CustomSnapshot::Item m_item;
    PaintedText m_title;
    std::optional<PaintedText> m_subtitle;
    QRectF m_arrow;
};

// The result of a user's JSON endpoint, shown as one large figure, a list of rows or a
// sparkline, as the widget's settings chose.
class CustomTile final : public TileView {
    Q_OBJECT
public:
    CustomTile(const CustomSnapshot& snapshot, const QString& title, QWidget* parent = nullptr);

    const CustomSnapshot& snapshot() const { return m_snapshot; }
    const std::optional<PaintedText>& valueLabel() const { return m_value; }
    const std::optional<PaintedText>& labelLabel() const { return m_label; }
    const std::optional<PaintedText>& detailLabel() const { return m_detail; }
    SparklineView* sparkline() const { return m_sparkline; }
    const std::vector<CustomRowView*>& rows() const { return m_rows; }

    // Shows a new result of the same shape in place, repainting only what changed: the texts,
    // the chart and the list rows whose items changed. False for another renderer or title, a
    // text that comes or goes, a stat that takes another size or a list of another length,
    // which need a tile of their own.
    bool showSnapshot(const CustomSnapshot& snapshot, const QString& title);

    static constexpr std::size_t maxRows = 5;
    // The tile's height for a rendering, grown by the widget text offset.
    static qreal tileHeight(CustomRenderer renderer);
    // The stat's base size by the value's length in user-perceived characters.
    static qreal statValueSize(const QString& value);

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildStat();
    void buildList();
    void buildSparkline();

    CustomSnapshot m_snapshot;
    std::optional<PaintedText> m_value;
    std::optional<PaintedText> m_label;
    std::optional<PaintedText> m_detail;
    SparklineView* m_sparkline = nullptr;
    std::vector<CustomRowView*> m_rows;
};
