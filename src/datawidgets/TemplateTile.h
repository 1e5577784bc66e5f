#pragma once

#include "datawidgets/TemplateDefinition.h"
#include "look/TileView.h"
#include "model/TemplateSnapshot.h"
#include "tiles/PaintedText.h"

#include <optional>
#include <vector>

class SparklineView;
class TemplateImageBlockView;
class TemplateRowView;
class TemplateTableHeaderView;
class TemplateTableRowView;

// The texts a data-widget tile takes from its definition.
namespace TemplateTileText {
// The definition's empty text when it has one that is not empty, else the default.
QString emptyText(const std::optional<QString>& text);
// The definition's trailing text when not empty, else "Updated " and the update's time.
QString trailing(const TemplateDefinition& definition, const QDateTime& updated);
QString symbol(const TemplateDefinition& definition);
TintColor tint(const TemplateDefinition& definition);
// The tile's height: the definition's, grown by 8 points a step of the text offset.
qreal height(const TemplateDefinition& definition);
} // namespace TemplateTileText

// A data widget drawn as a list, a stat, a sparkline, a table or an image. New data of the
// same shape is shown in place.
class TemplateTile final : public TileView {
    Q_OBJECT
public:
    TemplateTile(const TemplateSnapshot& snapshot, const TemplateDefinition& definition,
                 QWidget* parent = nullptr);

    const TemplateSnapshot& snapshot() const { return m_snapshot; }
    const std::vector<TemplateRowView*>& rowViews() const { return m_rowViews; }
    const PaintedText& emptyLabel() const { return m_emptyLabel; }
    const std::optional<PaintedText>& valueLabel() const { return m_valueLabel; }
    const std::optional<PaintedText>& labelLabel() const { return m_labelLabel; }
    const std::optional<PaintedText>& detailLabel() const { return m_detailLabel; }
    SparklineView* sparkline() const { return m_sparkline; }
    TemplateTableHeaderView* tableHeader() const { return m_tableHeader; }
    const std::vector<TemplateTableRowView*>& tableRows() const { return m_tableRows; }
    TemplateImageBlockView* imageBlockView() const { return m_imageBlockView; }

    // Shows new data of the same definition and shape in place, repainting only what changed:
    // the texts, the chart and the rows whose content changed. False for another definition or
    // renderer, a text that comes or goes, a value that takes another size, another number of
    // rows or other columns, or another picture, which need a tile of their own.
    bool showSnapshot(const TemplateSnapshot& snapshot, const TemplateDefinition& definition);

    // The frames of n list rows in the content rectangle: at most 54 points each, centred.
    static std::vector<QRectF> listRowFrames(const QRectF& rect, std::size_t n);
    static qreal statValueSize(const QString& value);
    static qreal sparkValueSize(const QString& value);
    static QString accessibilityLabel(const TemplateSnapshot& snapshot,
                                      const TemplateDefinition& definition);

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildStat();
    void buildSparkline();
    void buildTable();

    TemplateSnapshot m_snapshot;
    TemplateDefinition m_definition;
    TintColor m_tint;
    std::vector<TemplateRowView*> m_rowViews;
    PaintedText m_emptyLabel;
    std::optional<PaintedText> m_valueLabel;
    std::optional<PaintedText> m_labelLabel;
    std::optional<PaintedText> m_detailLabel;
    SparklineView* m_sparkline = nullptr;
    TemplateTableHeaderView* m_tableHeader = nullptr;
    std::vector<TemplateTableRowView*> m_tableRows;
    TemplateImageBlockView* m_imageBlockView = nullptr;
};
