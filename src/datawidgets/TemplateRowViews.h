#pragma once

#include "model/TemplateSnapshot.h"
#include "tiles/LinkRowView.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

// The drawn rows of data widgets: list rows with a coloured value pill, and table rows under
// a header strip. Each row is one view that paints its texts itself; a row with a link takes
// its own clicks and opens it, any other row lets clicks through to the tile.

// The number of user-perceived characters of a text.
int characterCount(const QString& text);

// Each column's frame: its share of the width inside the insets, less the gap at its right.
std::vector<std::pair<TemplateTableColumn, QRectF>>
templateColumnLayout(const std::vector<TemplateTableColumn>& columns, const QRectF& rect,
                     qreal horizontalInset, qreal gap);

class TemplateRowView : public LinkRowView {
    Q_OBJECT
public:
    // `accent` is the definition's hex text; the "weather" colour when absent or malformed.
    TemplateRowView(const TemplateRow& row, const std::optional<QString>& accent,
                    QWidget* parent = nullptr);

    const TemplateRow& row() const { return m_row; }
    QColor pillColor() const;

    static QRectF pillRect(const QSizeF& size);
    // 11.5 points up to five characters, else 9.5, whatever the text offset.
    static qreal pillFontSize(const QString& value);
    static QRectF titleRect(const QSizeF& size, bool hasLink);
    static QRectF subtitleRect(const QSizeF& size, bool hasLink);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TemplateRow m_row;
    QColor m_accent;
};

class TemplateTableHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit TemplateTableHeaderView(std::vector<TemplateTableColumn> columns,
                                     QWidget* parent = nullptr);
    const std::vector<TemplateTableColumn>& columns() const { return m_columns; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<TemplateTableColumn> m_columns;
};

class TemplateTableRowView : public LinkRowView {
    Q_OBJECT
public:
    TemplateTableRowView(const TemplateTableRow& row, std::vector<TemplateTableColumn> columns,
                         const QColor& accent, QWidget* parent = nullptr);

    const TemplateTableRow& row() const { return m_row; }
    // The colour cell k is drawn in.
    QColor cellColor(std::size_t k) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TemplateTableRow m_row;
    std::vector<TemplateTableColumn> m_columns;
    QColor m_accent;
};

// The alignment of a column's texts: "right" and "center" in any case, else left.
Qt::Alignment columnAlignment(const QString& align);
