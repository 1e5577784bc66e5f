#pragma once

#include "look/TileView.h"

#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QDrag;
class QMimeData;

// Holds the place of a tile that is not built yet, at the height the tile will have: the grid
// lays it out like the tile, so nothing moves when the tile takes its place. It draws nothing
// and takes no input.
class PendingTileView final : public QWidget {
    Q_OBJECT
public:
    explicit PendingTileView(QWidget* parent = nullptr);
};

// The grid of one section of a board: its tiles in rows of 12 columns, the section's own
// height fitted to the rows. Gestures on the tiles (drag and drop, keyboard moves, the resize
// grip, a click) become requests through the callbacks; the grid never edits the dashboard.
// While a resize is under way it shows the new span at once, before the store has it.
class BoardView : public QWidget, public TileDragDelegate {
    Q_OBJECT
public:
    static constexpr int columnCount = 12;
    static constexpr int minimumSpan = 2;
    // The height of a grid without tiles.
    static constexpr qreal emptyHeight = 64;

    // The drag format of a widget: its identifier as upper-case UUID text.
    static QString widgetMimeType() { return QStringLiteral("com.korrim.vantobel.widget"); }
    static QMimeData* makeWidgetMimeData(const QUuid& id);
    // The widget a drag carries; nothing when the format is missing or is not a UUID.
    static std::optional<QUuid> widgetID(const QMimeData* data);

    // One cell handed to the grid. The grid takes ownership of the view; a view it no longer
    // holds (after setItems or replaceTile) is deleted.
    struct Item {
        QUuid id;
        QWidget* view = nullptr;
        int span = 4;     // the stored span
        qreal height = 0; // the height the tile asks for
    };
    // An item placed in a row.
    struct Entry {
        Item item;
        int column = 0; // 0...11
        int span = 2;   // 2...12, as laid out
    };
    using Row = std::vector<Entry>;

    BoardView(qreal spacing, qreal rowSpacing, QWidget* parent = nullptr);
    ~BoardView() override;

    // A widget was dropped on this grid at an insertion index (a position in items() as they
    // stand, the dragged widget included when it belongs here). Runs on a later turn of the
    // event loop, never inside the drop handling.
    std::function<void(QUuid, int)> onDropWidget;
    // Keyboard moves: left/right by places within the section, up/down across the board.
    std::function<void(QUuid, int)> onShiftWidget;
    std::function<void(QUuid, int)> onMoveWidgetInBoard;
    // A resize ended at this span (also when it equals the span it began with). Runs on a
    // later turn of the event loop.
    std::function<void(QUuid, int)> onResizeWidget;
    // The mouse went down on that widget's tile.
    std::function<void(QUuid)> onFocusedWidget;
    // A drag started from this grid, or a resize of one of its tiles, began (true) or ended
    // (false). Each of the two interactions reports its own begin and end.
    std::function<void(bool)> onDraggingChanged;
    // The last interaction running in this grid has ended (called after onDraggingChanged).
    // The window holds rebuilds and tile replacements back until then.
    std::function<void()> onInteractionEnded;

    qreal spacing() const { return m_spacing; }
    qreal rowSpacing() const { return m_rowSpacing; }

    // Replaces all tiles, in the section's order.
    void setItems(std::vector<Item> items);
    const std::vector<Item>& items() const { return m_items; }
    // Swaps one tile in place and lays the grid out at once; an unknown id changes nothing.
    void replaceTile(const QUuid& id, QWidget* view, qreal height, int span);

    // Each tile's frame from the last layout pass, in the grid's coordinates.
    const QHash<QUuid, QRectF>& itemFrames() const { return m_itemFrames; }

    // A drag started here or a resize of one of the tiles is under way.
    bool isInteracting() const { return m_draggingActive || m_resizingActive; }
    bool isDraggingActive() const { return m_draggingActive; }
    bool isResizingActive() const { return m_resizingActive; }
    // The drop position shown while a widget drag hovers over the grid.
    std::optional<int> insertionIndex() const { return m_insertionIndex; }
    const QHash<QUuid, int>& previewSpans() const { return m_previewSpans; }

    // Geometry for a grid of a width.
    static qreal columnWidth(qreal width, qreal spacing);
    static qreal columnStep(qreal width, qreal spacing);
    // An entry's x and width.
    static std::pair<qreal, qreal> horizontalPlacement(int column, int span, qreal width,
                                                       qreal spacing);
    // A span as laid out: below 3 becomes 2, 12 or more becomes 12.
    static int clampedSpan(int span);
    // Columns of a resize of dx points with that column step: the nearest whole number,
    // halves away from zero.
    static int resizeSteps(qreal dx, qreal step);

    // The rows for a width, the preview spans applied; none for a width of 1 or less.
    std::vector<Row> rows(qreal width) const;
    // The insertion index for a point in the grid's coordinates.
    int insertionIndex(QPointF point) const;
    // The drop indicator bar for an index.
    QRectF indicatorFrame(int index) const;
    // The grid's target height for a width; nothing when it cannot be known yet.
    std::optional<qreal> targetHeight(qreal width) const;

    // Starts the platform drag and returns when it has ended. Tests replace it to play the
    // drop themselves.
    std::function<Qt::DropAction(QDrag&)> runDrag;

    // TileDragDelegate
    void tileBeginDrag(TileView* tile, QMouseEvent* event) override;
    void tileShift(TileView* tile, int delta) override;
    void tileMoveInBoard(TileView* tile, int delta) override;
    void tileResize(TileView* tile, qreal distance, bool finished) override;
    void tileDidFocus(TileView* tile) override;

    // The image a tile is dragged with: the tile as drawn now, or an empty image of its size.
    static QPixmap snapshot(QWidget* view);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void adopt(const Item& item);
    void layoutTiles(qreal width);
    void updateHeight(qreal width);
    void relayout();
    void setInsertionIndex(std::optional<int> index);
    void endDrag();
    void interactionChanged(bool began);

    qreal m_spacing;
    qreal m_rowSpacing;
    std::vector<Item> m_items;
    qreal m_height = 1;
    QHash<QUuid, QRectF> m_itemFrames;
    QHash<QUuid, int> m_previewSpans;
    QHash<QUuid, int> m_resizeBaseSpans;
    std::optional<int> m_insertionIndex;
    bool m_draggingActive = false;
    bool m_resizingActive = false;
};
