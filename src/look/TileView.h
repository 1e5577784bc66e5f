#pragma once

#include "look/TileDragDelegate.h"
#include "look/TintColor.h"
#include "model/WidgetKind.h"

#include <QDateTime>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class IconButton;
class QHideEvent;
class QMenu;
class QMouseEvent;
class QPainter;
class QShowEvent;
class QTimer;
class ResizeHandleView;

// Where the parts of a tile's chrome go, for one size and state.
struct TileLayout {
    QRectF icon;
    QRectF title;
    // The title's look: 0 is its own, each step after it smaller or tighter (titleFont(step)).
    int titleStep = 0;
    QRectF trailing;
    int trailingStep = 0;            // the trailing text's size: trailingFont(step)
    bool shortTrailing = false;      // the trailing text shows only its last piece
    bool unlabelledTrailing = false; // the trailing text shows without its leading label
    std::optional<QRectF> badge;
    bool shortBadge = false; // the badge shows "STALE" without the age
    QRectF remove, configure, enlarge, moveDown, moveUp;
    QRectF grip;
    QRectF content;
};

// The base of every tile: the card (rounded fill, border, shadow), the header (symbol,
// upper-case title, trailing text, stale badge), the hover controls and the resize grip.
// Mouse and keyboard input become requests to the board grid through the drag delegate. A
// tile adds its content in its constructor and places it in layoutContent().
class TileView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 18;
    static constexpr qreal shadowRadius = 16;
    static constexpr QPointF shadowOffset{0, 9}; // downward
    // A press must move further than this before a drag starts.
    static constexpr qreal dragThreshold = 4;

    TileView(WidgetKind kind, const QString& title, const QString& symbol,
             const std::optional<QString>& trailing, TintColor accent, qreal height,
             QWidget* parent = nullptr);
    ~TileView() override;

    WidgetKind kind() const { return m_kind; }
    TintColor accent() const { return m_accent; }
    // The tile's height, which the grid, the previews and the focus panel size it to.
    qreal fixedHeight() const { return m_fixedHeight; }

    // Run by the hover buttons, the context menu and (enlarge) the Space key. The settings and
    // enlarge controls are offered only while their callback is set.
    std::function<void()> onRemove;
    std::function<void()> onConfigure;
    std::function<void()> onEnlarge;

    TileDragDelegate* dragDelegate() const;
    void setDragDelegate(TileDragDelegate* delegate);
    // The widget shown; a tile without one never starts a drag or a move.
    std::optional<QUuid> dragIdentifier;
    // The tile's width in grid columns, set by the grid.
    int span = 4;

    QString title() const { return m_title; }
    QString trailingText() const { return m_trailing; }
    // Replaces the header's trailing text and lays the tile out again.
    void setTrailing(const QString& text);
    // The trailing text holds no key value (a count such as "No. 45 of 60", not the data's
    // time): where the whole title doesn't fit beside it, it is left out whole before the title
    // gets smaller.
    void setTrailingGivesWay(bool givesWay);
    bool trailingGivesWay() const { return m_trailingGivesWay; }
    // The trailing text names something (a place) rather than holding a key value: where not
    // even the title's smallest look fits beside it at its smallest size, it leaves the title
    // that look and is shortened with "…" (left out where too little of it would be left).
    void setTrailingShortens(bool shortens);
    bool trailingShortens() const { return m_trailingShortens; }
    // The trailing text's first word labels the key value after it ("Updated" before a time):
    // where not even the title's smallest look fits beside the whole text at its smallest size,
    // the label is left out and the value kept, before the title is cut.
    void setTrailingLabelGivesWay(bool givesWay);
    bool trailingLabelGivesWay() const { return m_trailingLabelGivesWay; }

    // A non-interactive preview: no delegate, no identifier, no hover controls, no grip, no
    // shadow and no border. There is no way back.
    void enablePreviewMode();
    bool isPreview() const { return m_previewMode; }

    // Shows "STALE" and the age of the cached data, or hides the badge without a date. The
    // badge's tooltip gives the data's time and, when one is given, why it is not newer.
    void setStale(const std::optional<QDateTime>& since, const QString& reason = {});
    bool isStaleBadgeShown() const { return m_staleSince.has_value(); }
    QString staleBadgeText() const { return m_staleText; }
    QString staleBadgeToolTip() const { return m_staleToolTip; }
    // The header's title and badge as drawn now, shortened to their room.
    QString shownTitle() const;
    QString shownTrailing() const;
    QString shownBadgeText() const;
    // The tile's tooltip "Updated <time>", or none.
    void setLastUpdated(const std::optional<QDateTime>& date);
    // Appends the data's age to the trailing text once it is a minute old or more (the text
    // the tile gave, alone, while younger). Setting the same badge, tooltip or age again
    // paints nothing. While the tile shows, the badge's and the trailing text's ages move on
    // at each minute of their age.
    void showUpdatedAge(const std::optional<QDateTime>& date);
    // The time the ages are measured against; empty: the system clock.
    static void setClockForTesting(std::function<QDateTime()> now);

    // Keyboard and menu moves; nothing without a delegate or an identifier.
    void moveWidgetLeft();
    void moveWidgetRight();
    void moveWidgetUp();
    void moveWidgetDown();

    // The context menu as it would open now; the caller owns it.
    QMenu* makeContextMenu(QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // The tile is its window's focus widget.
    bool isFocused() const;

    IconButton* removeButton() const { return m_buttons[0]; }
    IconButton* configureButton() const { return m_buttons[1]; }
    IconButton* enlargeButton() const { return m_buttons[2]; }
    IconButton* moveUpButton() const { return m_buttons[3]; }
    IconButton* moveDownButton() const { return m_buttons[4]; }
    ResizeHandleView* resizeHandle() const { return m_resizeHandle; }

    // The chrome's layout for a size and state; the widths are those the trailing text and the
    // stale badge need (the badge only when it shows). o is the widget text offset.
    struct LayoutState {
        QSizeF size;
        int offset = 0;
        bool hovering = false;
        bool hasConfigure = false;
        bool hasEnlarge = false;
        qreal trailingWidth = 0;
        // The last of the trailing text's pieces alone (its age), when it has several.
        std::optional<qreal> shortTrailingWidth;
        qreal titleWidth = 0; // 0: unknown, the title takes what is left
        // The title's widths at titleFont(1), titleFont(2) and so on; none: it has one look.
        std::vector<qreal> titleStepWidths;
        // The trailing text's widths at trailingFont(1), trailingFont(2) and so on.
        std::vector<qreal> trailingStepWidths;
        // The key value without its label at trailingFont(0), trailingFont(1) and so on; none:
        // the trailing text has no label that may give way.
        std::vector<qreal> unlabelledWidths;
        bool trailingGivesWay = false;
        bool trailingShortens = false;
        std::optional<qreal> badgeWidth;
        std::optional<qreal> shortBadgeWidth; // the badge without its age
        // False while the smaller looks (the three step lists above) are not measured yet:
        // most headers fit at their own look, and each smaller size is a font of its own.
        bool stepsMeasured = true;
    };
    // With the steps not measured, `needsSteps` says whether the answer could depend on them;
    // when it stays false, the layout is the one the measured steps would give.
    static TileLayout layout(const LayoutState& state, bool* needsSteps = nullptr);
    // The state of this tile now, its texts measured at every look.
    LayoutState currentLayoutState() const;
    // The layout of this tile now. In a board row taller than the tile (rows take their
    // tallest tile's height) the content keeps its own height, centred in the card, unless
    // the tile fills the height itself.
    TileLayout currentLayout() const;
    // The header's layout at another size or hover state, its texts as they are now, and the
    // title's own width; the smaller looks are measured only when the answer needs them.
    TileLayout headerLayoutAt(QSizeF size, bool hovering) const;
    qreal titleWidth() const { return layoutState(false).titleWidth; }
    QRect contentRect() const;

    struct Border {
        qreal width = 1;
        QColor color;
        bool operator==(const Border&) const = default;
    };
    // The card's border: wider and stronger when focused, stronger while hovered, white under
    // the liquid theme; none in preview mode.
    static Border border(const QColor& accent, bool focused, bool hovering, bool liquid,
                         bool preview);
    Border currentBorder() const;
    // Strokes a border inside the edge of a card with those bounds.
    static void paintBorder(QPainter& painter, const QRectF& bounds, const Border& line);
    // The shadow's colour: the shadow token, at 0.28 when dark and 0.12 when light.
    static QColor shadowColor(bool dark);
    // Whether the card casts a shadow (not in preview mode). The holder of the tile draws it
    // (TileShadow), under the card and beyond its bounds.
    bool hasShadow() const;

    // The title's own look (step 0), then a point smaller at a time down to the header's
    // smallest size (the badge's), then with tighter letter spacing: the steps a title takes
    // before it is cut.
    static QFont titleFont(int step = 0);
    static int titleStepCount();
    // The trailing text's own size (step 0), then a point smaller at a time down to the
    // header's smallest size: a key value of one piece takes these, once the title is at its
    // smallest, before the title is cut.
    static QFont trailingFont(int step = 0);
    static int trailingStepCount();
    static QFont badgeFont();

    QSize sizeHint() const override;

protected:
    // Places the tile's own content; called at the end of every layout pass.
    virtual void layoutContent(QRect rect);
    // Whether the content takes all of a taller card (a chart or a page that grows) rather
    // than keeping its own height, centred.
    virtual bool fillsTallerCard() const { return false; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    // The badge's and the trailing text's ages as of now; then the next minute is awaited.
    void refreshAges();
    void scheduleAgeRefresh();
    // Makes a change to the header's texts, then lays out and paints again only what it moved.
    void changeHeader(const std::function<void()>& change);
    QString shownTitle(const TileLayout& parts) const;
    QString shownTrailing(const TileLayout& parts) const;
    // The trailing text without its label where the label may give way, else nothing.
    QString trailingValue() const;
    void applyPalette();
    void setHovering(bool hovering);
    // Hands a press or release the tile took to one of its hover controls.
    void forwardMouse(QMouseEvent* event, QWidget* control);
    // Sends `target` a copy of `event` at `position` in its coordinates, and takes its answer.
    static void resendMouse(QMouseEvent* event, QWidget* target, QPointF position);
    void watchDescendants(QWidget* widget);
    bool takesOwnClicks(const QWidget* widget) const;
    // With `inner`, only that area, which lies clear of the card's edge, is painted.
    void paintSheen(QPainter& painter, std::optional<QRectF> inner);

    WidgetKind m_kind;
    TintColor m_accent;
    qreal m_fixedHeight;
    QString m_title;
    QString m_symbol;
    QString m_trailing;
    QString m_ownTrailing; // the trailing text without the data's age
    bool m_trailingGivesWay = false;
    bool m_trailingShortens = false;
    bool m_trailingLabelGivesWay = false;
    std::optional<QDateTime> m_staleSince;
    QString m_staleText;
    QString m_staleToolTip;
    QString m_staleReason;
    std::optional<QDateTime> m_updatedAgeSince; // the date showUpdatedAge() was given
    // One single-shot timer per tile, running only while it shows an age: idle tiles cost
    // nothing, and a shown age wakes the tile once a minute at most.
    QTimer* m_ageTimer = nullptr;
    // What the header's widths are measured from: the fonts' keys, the texts, and the badge's
    // text while it shows.
    struct HeaderKey {
        QString fonts, title, trailing;
        bool labelGivesWay = false;
        std::optional<QString> badge;
        bool operator==(const HeaderKey&) const = default;
    };
    HeaderKey headerKey() const;
    // The header's texts measured, in the state's width fields; the smaller looks only when
    // asked for.
    LayoutState measuredHeader(bool withSteps) const;
    void measureSteps(LayoutState& state) const;
    // The state as currentLayoutState gives it, the steps measured only when asked for.
    LayoutState layoutState(bool withSteps) const;
    // The header's widths as last measured, with what they were measured from: a tile is laid
    // out and painted far more often than its header's texts or looks change.
    struct HeaderWidths {
        HeaderKey key;
        LayoutState widths;
    };
    mutable std::optional<HeaderWidths> m_headerWidths;
    TileDragDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject; // set when the delegate is a QObject
    bool m_delegateIsObject = false;
    bool m_previewMode = false;
    bool m_hovering = false;
    std::optional<QPointF> m_mouseDownPoint;
    // The hover control that took the press which showed it (see mousePressEvent).
    QPointer<QWidget> m_pressedControl;
    // remove, settings, enlarge, move up, move down
    std::array<IconButton*, 5> m_buttons{};
    ResizeHandleView* m_resizeHandle = nullptr;
};
