#pragma once

#include "datawidgets/TemplateDefinition.h"
#include "look/TileView.h"
#include "model/TemplateSnapshot.h"
#include "tiles/PaintedText.h"

#include <optional>
#include <vector>

class SparklineView;
class TemplateRowView;
class TemplateTableHeaderView;
class TemplateTableRowView;

// The content of one panel block that is not an image: rows, a stat, a sparkline with its
// labels, a table, or a message (the block's error, its empty text, or the fallback).
class TemplateBlockContentView : public QWidget {
    Q_OBJECT
public:
    TemplateBlockContentView(const TemplateBlock& block, const std::optional<QString>& accentHex,
                             TintColor tint, QWidget* parent = nullptr);

    const TemplateBlock& block() const { return m_block; }
    const std::vector<TemplateRowView*>& rowViews() const { return m_rowViews; }
    TemplateTableHeaderView* tableHeader() const { return m_tableHeader; }
    const std::vector<TemplateTableRowView*>& tableRows() const { return m_tableRows; }
    const std::optional<PaintedText>& valueLabel() const { return m_valueLabel; }
    const std::optional<PaintedText>& labelLabel() const { return m_labelLabel; }
    const std::optional<PaintedText>& detailLabel() const { return m_detailLabel; }
    const std::optional<PaintedText>& messageLabel() const { return m_messageLabel; }
    SparklineView* sparkline() const { return m_sparkline; }

    static qreal statValueSize(const QString& value);
    static qreal sparkValueSize(const QString& value);

    // Places the content in the current bounds at once (a hidden view gets its resize event
    // only when it is shown).
    void relayout() { layoutBlock(rect()); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void buildStat(const TemplateStat& stat);
    void buildSparkline(const TemplateSpark& spark);
    void setMessage(const QString& text);
    void layoutBlock(const QRectF& r);

    TemplateBlock m_block;
    std::optional<QString> m_accentHex;
    TintColor m_tint;
    std::vector<TemplateRowView*> m_rowViews;
    TemplateTableHeaderView* m_tableHeader = nullptr;
    std::vector<TemplateTableRowView*> m_tableRows;
    std::optional<PaintedText> m_valueLabel;
    std::optional<PaintedText> m_labelLabel;
    std::optional<PaintedText> m_detailLabel;
    SparklineView* m_sparkline = nullptr;
    std::optional<PaintedText> m_messageLabel;
};

// A data widget of the panel renderer: its blocks stacked top to bottom, 10 points apart,
// with fixed heights and relative weights.
class TemplatePanelTile final : public TileView {
    Q_OBJECT
public:
    TemplatePanelTile(const TemplateSnapshot& snapshot, const TemplateDefinition& definition,
                      QWidget* parent = nullptr);

    const TemplateSnapshot& snapshot() const { return m_snapshot; }
    const std::vector<QWidget*>& blockViews() const { return m_blockViews; }
    const PaintedText& emptyLabel() const { return m_emptyLabel; }

    // Shows new data of the same definition and blocks in place: a block whose content
    // changed gets a view of its own in the same place, and the others are left alone. False
    // for another definition or other blocks (another number, kind or size), which need a tile
    // of their own.
    bool showSnapshot(const TemplateSnapshot& snapshot, const TemplateDefinition& definition);

    // The height of each block in the space available.
    static std::vector<qreal> blockHeights(const std::vector<TemplateBlock>& blocks,
                                           qreal contentHeight);

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeBlockView(const TemplateBlock& block);

    TemplateSnapshot m_snapshot;
    TemplateDefinition m_definition;
    std::vector<QWidget*> m_blockViews;
    PaintedText m_emptyLabel;
};

// Every data-widget tile comes from here: the panel tile for a panel snapshot, the data-widget
// tile for every other one (the snapshot's renderer decides, not the definition's).
namespace TemplateTileFactory {
TileView* make(const TemplateSnapshot& snapshot, const TemplateDefinition& definition,
               QWidget* parent = nullptr);
// Shows new data on a tile that make() built, in place; false where it needs a tile of its own.
bool update(TileView& tile, const TemplateSnapshot& snapshot, const TemplateDefinition& definition);
} // namespace TemplateTileFactory
