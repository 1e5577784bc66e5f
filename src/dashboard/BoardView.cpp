#include "BoardView.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/TileShadow.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Whole-pixel geometry of a frame: the edges rounded, so neighbouring tiles keep their gap.
QRect pixelRect(const QRectF& frame)
{
    const int left = int(std::lround(frame.left()));
    const int top = int(std::lround(frame.top()));
    const int right = int(std::lround(frame.right()));
    const int bottom = int(std::lround(frame.bottom()));
    return {left, top, right - left, bottom - top};
}

qreal rowHeight(const BoardView::Row& row)
{
    qreal height = 0;
    for (const BoardView::Entry& entry : row)
        height = std::max(height, entry.item.height);
    return height;
}

// Runs a callback on a later turn of the event loop, as it stands now.
template <class F> void post(F&& task)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<F>(task),
                              Qt::QueuedConnection);
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Assistive tools read a grid's tiles in the board's order. Qt would give its children in
// stacking order, where a tile built later (or rebuilt for new data) comes last. Restacking
// such a tile instead put it right but was measured to multiply an idle board's wake-ups.
class BoardAccessible final : public QAccessibleWidget {
public:
    explicit BoardAccessible(BoardView* grid) : QAccessibleWidget(grid) {}

    int childCount() const override { return int(ordered().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QWidget*> all = ordered();
        if (index < 0 || index >= int(all.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(all[std::size_t(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const std::vector<QWidget*> all = ordered();
        const auto found = std::find(all.begin(), all.end(), child->object());
        return found == all.end() ? -1 : int(found - all.begin());
    }

private:
    // The tiles in the board's order, then any other child widget in stacking order.
    std::vector<QWidget*> ordered() const
    {
        const auto* grid = static_cast<const BoardView*>(widget());
        std::vector<QWidget*> all;
        for (const BoardView::Item& item : grid->items())
            if (item.view && item.view->parentWidget() == grid)
                all.push_back(item.view);
        for (QObject* object : grid->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && std::find(all.begin(), all.end(), child) == all.end())
                all.push_back(child);
        }
        return all;
    }
};

QAccessibleInterface* boardFactory(const QString& className, QObject* object)
{
    // Asked about every object of the process, QtWebEngine's internal ones too, some of which
    // carry no usable type information: only the class name Qt passes is read until it names
    // the grid.
    if (!object || className != QLatin1String(BoardView::staticMetaObject.className()))
        return nullptr;
    return new BoardAccessible(static_cast<BoardView*>(object));
}

} // namespace

PendingTileView::PendingTileView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QMimeData* BoardView::makeWidgetMimeData(const QUuid& id)
{
    auto* data = new QMimeData;
    data->setData(widgetMimeType(), id.toString(QUuid::WithoutBraces).toUpper().toUtf8());
    return data;
}

std::optional<QUuid> BoardView::widgetID(const QMimeData* data)
{
    if (!data || !data->hasFormat(widgetMimeType()))
        return std::nullopt;
    const QString text = QString::fromUtf8(data->data(widgetMimeType())).trimmed();
    const QUuid id = QUuid::fromString(text);
    // Only the plain 36-character form counts; braces or anything else is not a widget.
    if (id.isNull() || text.size() != 36)
        return std::nullopt;
    return id;
}

BoardView::BoardView(qreal spacing, qreal rowSpacing, QWidget* parent)
    : QWidget(parent), m_spacing(spacing), m_rowSpacing(rowSpacing)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&boardFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
    runDrag = [](QDrag& drag) { return drag.exec(Qt::MoveAction); };
}

BoardView::~BoardView() = default;

qreal BoardView::columnWidth(qreal width, qreal spacing)
{
    return (width - (columnCount - 1) * spacing) / columnCount;
}

qreal BoardView::columnStep(qreal width, qreal spacing)
{
    return columnWidth(width, spacing) + spacing;
}

std::pair<qreal, qreal> BoardView::horizontalPlacement(int column, int span, qreal width,
                                                       qreal spacing)
{
    const qreal column_ = columnWidth(width, spacing);
    return {column * (column_ + spacing), span * column_ + (span - 1) * spacing};
}

int BoardView::clampedSpan(int span)
{
    if (span < 3)
        return minimumSpan;
    return std::min(span, columnCount);
}

int BoardView::resizeSteps(qreal dx, qreal step)
{
    if (!(step > 0))
        return 0;
    return int(std::round(dx / step));
}

QSize BoardView::sizeHint() const
{
    return {0, int(std::ceil(m_height))};
}

void BoardView::adopt(const Item& item)
{
    if (!item.view)
        return;
    if (item.view->parentWidget() != this)
        item.view->setParent(this);
    if (auto* tile = qobject_cast<TileView*>(item.view)) {
        tile->setDragDelegate(this);
        tile->dragIdentifier = item.id;
        tile->span = item.span;
    }
}

void BoardView::setItems(std::vector<Item> items)
{
    for (const Item& old : m_items) {
        const bool kept = std::any_of(items.begin(), items.end(),
                                      [&](const Item& item) { return item.view == old.view; });
        if (old.view && !kept) {
            old.view->hide();
            old.view->setParent(nullptr);
            old.view->deleteLater();
        }
    }
    m_items = std::move(items);
    for (const Item& item : m_items)
        adopt(item);
    if (m_items.empty()) {
        m_height = emptyHeight;
        setFixedHeight(int(emptyHeight));
    }
    relayout();
    // Shown once placed, so that no tile is drawn or moved twice.
    for (const Item& item : m_items)
        if (item.view)
            item.view->show();
}

void BoardView::replaceTile(const QUuid& id, QWidget* view, qreal height, int span)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const Item& item) { return item.id == id; });
    if (found == m_items.end())
        return;
    // A tile of the same span and height takes the old one's place as it is: the rows keep
    // their heights and nothing else moves, so only that place is painted again, not the
    // board.
    const bool samePlace = found->view && view && found->view != view && found->span == span &&
                           std::abs(found->height - height) <= 0.5 && m_itemFrames.contains(id) &&
                           !m_previewSpans.contains(id);
    const QRect place = samePlace ? found->view->geometry() : QRect();
    if (found->view && found->view != view) {
        // Hiding a view that holds the focus hands the focus to the next tile, and the scroll
        // area then scrolls that tile into view: the board would jump away from a click. The
        // caller gives the new tile the focus where the old one had it.
        QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == found->view || found->view->isAncestorOf(focused)))
            focused->clearFocus();
        // The new tile takes the old one's place in the Tab order, not the end of the window's
        // chain, where a widget added to a window goes.
        if (view) {
            if (view->parentWidget() != this)
                view->setParent(this);
            QWidget::setTabOrder(found->view, view);
        }
        found->view->hide();
        found->view->setParent(nullptr);
        found->view->deleteLater();
    }
    *found = Item{id, view, span, height};
    adopt(*found);
    if (samePlace) {
        view->setGeometry(place);
        view->show();
        return;
    }
    relayout();
    if (view)
        view->show();
}

void BoardView::relayout()
{
    const qreal width = this->width();
    if (width > 1)
        layoutTiles(width);
    updateHeight(width);
    update();
}

std::vector<BoardView::Row> BoardView::rows(qreal width) const
{
    std::vector<Row> result;
    if (!(width > 1) || m_items.empty())
        return result;
    Row open;
    int column = 0;
    for (const Item& item : m_items) {
        const auto preview = m_previewSpans.constFind(item.id);
        const int span = clampedSpan(preview != m_previewSpans.constEnd() ? *preview : item.span);
        if (column + span > columnCount && !open.empty()) {
            result.push_back(std::move(open));
            open = {};
            column = 0;
        }
        open.push_back({item, column, span});
        column += span;
        if (column >= columnCount) {
            result.push_back(std::move(open));
            open = {};
            column = 0;
        }
    }
    if (!open.empty())
        result.push_back(std::move(open));
    return result;
}

void BoardView::layoutTiles(qreal width)
{
    QHash<QUuid, QRectF> frames;
    qreal y = 0;
    for (const Row& row : rows(width)) {
        const qreal height = rowHeight(row);
        for (const Entry& entry : row) {
            const auto [x, w] = horizontalPlacement(entry.column, entry.span, width, m_spacing);
            const QRectF frame(x, y, w, height);
            if (QWidget* view = entry.item.view) {
                const QRect pixels = pixelRect(frame);
                // Unchanged tiles are neither moved nor laid out again.
                if (view->geometry() != pixels)
                    view->setGeometry(pixels);
            }
            frames.insert(entry.item.id, frame);
        }
        y += height + m_rowSpacing;
    }
    m_itemFrames = std::move(frames);
}

std::optional<qreal> BoardView::targetHeight(qreal width) const
{
    if (m_items.empty())
        return emptyHeight;
    if (!(width > 1))
        return std::nullopt;
    const std::vector<Row> laidOut = rows(width);
    qreal total = 0;
    for (const Row& row : laidOut)
        total += rowHeight(row);
    if (!laidOut.empty())
        total += qreal(laidOut.size() - 1) * m_rowSpacing;
    return total;
}

void BoardView::updateHeight(qreal width)
{
    const std::optional<qreal> target = targetHeight(width);
    if (!target || std::abs(*target - m_height) <= 0.5)
        return;
    m_height = *target;
    setFixedHeight(int(std::ceil(m_height)));
}

void BoardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cards' shadows are drawn from one picture per look: made on a worker while the board
    // is laid out for its first paint (nothing once it is made).
    TileShadow::prepare(devicePixelRatioF());
    relayout();
}

int BoardView::insertionIndex(QPointF point) const
{
    const int count = int(m_items.size());
    if (count == 0 || !(width() > 1))
        return 0;
    const std::vector<Row> laidOut = rows(width());
    if (laidOut.empty())
        return count;
    qreal top = 0;
    int base = 0;
    for (const Row& row : laidOut) {
        const qreal height = rowHeight(row);
        if (point.y() < top)
            return base;
        if (point.y() <= top + height) {
            for (std::size_t j = 0; j < row.size(); ++j) {
                const auto frame = m_itemFrames.constFind(row[j].item.id);
                if (frame != m_itemFrames.constEnd() && frame->center().x() > point.x())
                    return base + int(j);
            }
            return base + int(row.size());
        }
        base += int(row.size());
        top += height + m_rowSpacing;
    }
    return count;
}

QRectF BoardView::indicatorFrame(int index) const
{
    const QRectF bounds = rect();
    const int count = int(m_items.size());
    if (count == 0)
        return bounds.adjusted(12, 12, -12, -12);
    if (index >= count) {
        const auto last = m_itemFrames.constFind(m_items.back().id);
        if (last != m_itemFrames.constEnd()) {
            const qreal x = std::min(last->right() + m_spacing * 0.5 - 1.5, bounds.right() - 3);
            return {x, last->top(), 3, last->height()};
        }
    }
    const int k = std::clamp(index, 0, count - 1);
    const auto frame = m_itemFrames.constFind(m_items[std::size_t(k)].id);
    if (frame == m_itemFrames.constEnd())
        return {};
    const qreal x = std::max(bounds.left() + 1, frame->left() - m_spacing * 0.5 - 1.5);
    return {x, frame->top(), 3, frame->height()};
}

void BoardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_items.empty()) {
        // The cards' shadows, under all of them, from one cached image per look.
        TileShadow::paintUnderTiles(painter, this, event->rect());
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_insertionIndex)
            return;
        QPainterPath bar;
        bar.addRoundedRect(indicatorFrame(*m_insertionIndex), 2, 2);
        painter.fillPath(bar, withAlpha(Palette::weather(), 0.9));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    QPen pen(m_insertionIndex ? Palette::weather() : Palette::tileStroke(), 1.5);
    pen.setDashPattern({5 / 1.5, 4 / 1.5}); // dash lengths are in units of the pen width
    pen.setDashOffset(0);
    painter.setPen(pen);
    painter.drawPath(frame);

    const QString text = QStringLiteral("Drag widgets here");
    const QFont font = Fonts::font(FontDesign::plain, 11);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    painter.setFont(font);
    painter.setPen(Palette::textTertiary());
    painter.drawText(QRectF((width() - size.width()) * 0.5, (height() - size.height()) * 0.5,
                            size.width() + 1, size.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

void BoardView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void BoardView::setInsertionIndex(std::optional<int> index)
{
    if (m_insertionIndex == index)
        return;
    m_insertionIndex = index;
    update();
}

QPixmap BoardView::snapshot(QWidget* view)
{
    QPixmap image = view->grab();
    if (image.isNull()) {
        image = QPixmap(view->size().expandedTo(QSize(1, 1)));
        image.fill(Qt::transparent);
    }
    return image;
}

void BoardView::interactionChanged(bool began)
{
    // Either callback may tear this grid down, so nothing of it is touched afterwards.
    const auto changed = onDraggingChanged;
    const auto ended = isInteracting() ? std::function<void()>() : onInteractionEnded;
    if (changed)
        changed(began);
    if (!began && ended)
        ended();
}

void BoardView::tileBeginDrag(TileView* tile, QMouseEvent* event)
{
    // The platform runs one drag at a time; a start while one runs changes nothing.
    if (!tile->dragIdentifier || m_draggingActive)
        return;
    QPointer<BoardView> self(this);
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(makeWidgetMimeData(*tile->dragIdentifier));
    drag->setPixmap(snapshot(tile));
    drag->setHotSpot(event ? event->position().toPoint() : QPoint());

    // The platform drag runs its own event loop here, so the interaction is announced first:
    // the window then holds rebuilds back until the drag has ended.
    m_draggingActive = true;
    interactionChanged(true);
    if (!self || !drag)
        return;
    runDrag(*drag);
    if (drag)
        drag->deleteLater();
    // The end is reported once the tile's own mouse handling has returned, as a rebuild may
    // follow from it.
    if (self)
        QMetaObject::invokeMethod(
            this, [this] { endDrag(); }, Qt::QueuedConnection);
}

void BoardView::endDrag()
{
    if (!m_draggingActive)
        return;
    m_draggingActive = false;
    m_insertionIndex.reset();
    update();
    interactionChanged(false);
}

void BoardView::tileShift(TileView* tile, int delta)
{
    if (tile->dragIdentifier && onShiftWidget)
        onShiftWidget(*tile->dragIdentifier, delta);
}

void BoardView::tileMoveInBoard(TileView* tile, int delta)
{
    if (tile->dragIdentifier && onMoveWidgetInBoard)
        onMoveWidgetInBoard(*tile->dragIdentifier, delta);
}

void BoardView::tileDidFocus(TileView* tile)
{
    if (tile->dragIdentifier && onFocusedWidget)
        onFocusedWidget(*tile->dragIdentifier);
}

void BoardView::tileResize(TileView* tile, qreal distance, bool finished)
{
    if (!tile->dragIdentifier)
        return;
    const QUuid id = *tile->dragIdentifier;
    const auto stored = m_resizeBaseSpans.constFind(id);
    const int base = stored != m_resizeBaseSpans.constEnd() ? *stored : tile->span;
    if (stored == m_resizeBaseSpans.constEnd()) {
        m_resizeBaseSpans.insert(id, base);
        m_resizingActive = true;
        QPointer<BoardView> self(this);
        interactionChanged(true);
        if (!self)
            return;
    }
    const int n = resizeSteps(distance, columnStep(width(), m_spacing));
    const int span = std::clamp(base + n, minimumSpan, columnCount);
    m_previewSpans.insert(id, span);
    relayout();
    if (!finished)
        return;
    m_resizeBaseSpans.remove(id);
    m_previewSpans.remove(id);
    // The end is reported once the grip's mouse handling has returned (a rebuild may follow
    // from it), and the new span on the turn after.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_resizingActive)
                return;
            m_resizingActive = false;
            interactionChanged(false);
        },
        Qt::QueuedConnection);
    post([callback = onResizeWidget, id, span] {
        if (callback)
            callback(id, span);
    });
}

void BoardView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasFormat(widgetMimeType())) {
        event->ignore();
        return;
    }
    dragMoveEvent(event);
}

void BoardView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(widgetMimeType())) {
        event->ignore();
        return;
    }
    setInsertionIndex(insertionIndex(event->position()));
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void BoardView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setInsertionIndex(std::nullopt);
    event->accept();
}

void BoardView::dropEvent(QDropEvent* event)
{
    const std::optional<QUuid> id = widgetID(event->mimeData());
    if (!id) {
        setInsertionIndex(std::nullopt);
        event->ignore();
        return;
    }
    const int index = insertionIndex(event->position());
    setInsertionIndex(std::nullopt);
    post([callback = onDropWidget, id = *id, index] {
        if (callback)
            callback(id, index);
    });
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
