/*
 * Shows the boards as a strip of tabs in a capsule, with a plus button, a menu button and a timer
 * pill, and reports each choice through a callback instead of switching boards itself. The static
 * layout() works out the frames from widths alone; relayout() measures the tabs and the pill,
 * places the child widgets and keeps the caption and capsule frames for paintEvent(). That runs at
 * a resize and when the pill's status changes. The board list and the active id are taken at
 * construction.
 */
#include "BoardSwitcherView.h"

#include "look/AccessibleRole.h"
#include "look/Fonts.h"
#include "look/IconButton.h"
#include "look/Palette.h"
#include "look/PopupMenus.h"
#include "look/Symbols.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString captionText = QStringLiteral("BOARDS");

// Rounds the edges, not the size, so two frames that share an edge still share it in whole pixels.
// A left of 10.4 and a width of 20.2 give 10 to 31, a width of 21.
QRect pixelRect(const QRectF& frame)
{
    const int left = int(std::lround(frame.left()));
    const int top = int(std::lround(frame.top()));
    return {left, top, int(std::lround(frame.right())) - left,
            int(std::lround(frame.bottom())) - top};
}

// The tabs with a gap of 3 between neighbours: three of 64 need 198. The empty case is kept apart
// because size() - 1 is unsigned and would wrap round.
qreal rowWidth(const std::vector<qreal>& widths)
{
    const qreal sum = std::accumulate(widths.begin(), widths.end(), qreal(0));
    return sum + (widths.empty() ? 0 : 3 * qreal(widths.size() - 1));
}

// A tab reads as Qt reads a checkable button, checked for the active board, but its action
// selects the board as a click does: Qt's own toggle action only flips the mark. The click is
// posted, as Qt's own press is: the strip it selects from is rebuilt.
class BoardTabAccessible final : public QAccessibleWidget {
public:
    explicit BoardTabAccessible(BoardTabView* tab) : QAccessibleWidget(tab, QAccessible::CheckBox)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = static_cast<const BoardTabView*>(widget())->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Both names lead to the same click in doAction(), and a disabled tab offers neither.
        if (widget()->isEnabled())
            names = QStringList{toggleAction(), pressAction()} + names;
        return names;
    }

    void doAction(const QString& name) override
    {
        if (name != toggleAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // The click runs from the event loop, when the tab may already be deleted, so the lambda
        // holds a guarded pointer and not a plain one.
        QPointer<BoardTabView> tab = static_cast<BoardTabView*>(widget());
        if (!tab->isEnabled())
            return;
        QMetaObject::invokeMethod(
            tab,
            [tab] {
                if (tab)
                    tab->click();
            },
            Qt::QueuedConnection);
    }
};

// Returning null lets Qt ask its other factories. The cast relies on the class name matching
// first.
QAccessibleInterface* boardTabFactory(const QString& className, QObject* object)
{
    // Asked about every object of the process: only the class name Qt passes is read until it
    // names a tab.
    if (!object || className != QLatin1String(BoardTabView::staticMetaObject.className()))
        return nullptr;
    return new BoardTabAccessible(static_cast<BoardTabView*>(object));
}

} // namespace

BoardTabView::BoardTabView(const DashboardBoard& board, bool selected, QWidget* parent)
    : HoverButton(parent), m_boardID(board.id), m_name(board.name),
      m_kiosk(board.kind == BoardKind::kiosk), m_selected(selected)
{
    // Before the name below, which a running accessibility bridge already reads.
    static const bool accessible = [] {
        // The static's initialiser runs once per process, so the first tab installs the factory
        // and later ones do not add it again.
        QAccessible::installFactory(&boardTabFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setText(m_name);
    // The tooltip carries the whole name, since the painted label is cut with an ellipsis when the
    // tab is narrow.
    setToolTip(m_kiosk ? m_name + QStringLiteral(" · Kiosk board") : m_name);
    setAccessibleName(m_name);
    // The active tab reads as the checked one.
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
}

QFont BoardTabView::labelFont(bool selected)
{
    return Fonts::font(FontDesign::plain, 10.5, selected ? QFont::DemiBold : QFont::Medium);
}

// Measured in the selected font whatever the state, so selecting a board does not change its tab's
// width. Text 50.3 wide gives 51 + 40 = 91, or 105 with the kiosk icon; text of 20 gives 60 and is
// raised to 64.
qreal BoardTabView::naturalWidth(const QString& name, bool kiosk)
{
    const qreal text = std::ceil(QFontMetricsF(labelFont(true)).horizontalAdvance(name));
    return std::max(qreal(64), text + 40 + (kiosk ? 14 : 0));
}

QRectF BoardTabView::kioskIconRect(const QSizeF& size)
{
    return {13, (size.height() - 8) * 0.5, 8, 8};
}

// Keeps 16 free on both sides, or 25 on the left and 14 on the right beside the kiosk icon, which
// ends at 21. These insets stay below the extra that naturalWidth() adds, so a tab at its natural
// width has room for its text.
QRectF BoardTabView::labelRect() const
{
    const qreal labelHeight = std::ceil(QFontMetricsF(labelFont(m_selected)).height());
    const qreal y = (height() - labelHeight) * 0.5;
    if (m_kiosk)
        return {25, y, std::max(qreal(0), width() - 39.0), labelHeight};
    return {16, y, std::max(qreal(0), width() - 32.0), labelHeight};
}

void BoardTabView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the 1 wide outline lies inside the widget and on whole pixels.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 6, 6);
    if (m_selected) {
        painter.fillPath(path, Palette::tileFill());
        painter.setPen(QPen(Palette::tileStroke(), 1));
        painter.drawPath(path);
    } else if (isHovering()) {
        painter.fillPath(path, Palette::controlFillHover());
    }
    if (m_kiosk)
        Symbols::paint(painter, kioskIconRect(size()), QStringLiteral("play.fill"), 8, QFont::Bold,
                       m_selected ? Palette::kiosk() : Palette::textTertiary());

    const QFont font = labelFont(m_selected);
    const QRectF label = labelRect();
    painter.setFont(font);
    painter.setPen(m_selected ? Palette::textPrimary() : Palette::textSecondary());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(m_name, Qt::ElideRight, label.width()));
}

BoardSwitcherView::BoardSwitcherView(std::vector<DashboardBoard> boards, const QUuid& activeBoardID,
                                     TimerStatusPill::StatusSource timerStatus, QWidget* parent)
    : QWidget(parent), m_boards(std::move(boards)), m_activeBoardID(activeBoardID)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(30);
    for (const DashboardBoard& board : m_boards) {
        auto* tab = new BoardTabView(board, board.id == m_activeBoardID, this);
        const QUuid id = board.id;
        tab->onClick = [this, id] {
            if (onSelectBoard)
                onSelectBoard(id);
        };
        // Same order as m_boards; relayout() matches tabs to frames by index.
        m_tabs.push_back(tab);
    }
    // relayout() uses the buttons and the pill without a null check, so they must exist before the
    // first resize event.
    m_plusButton = new IconButton(QStringLiteral("plus"), QStringLiteral("New board"), this);
    m_menuButton =
        new IconButton(QStringLiteral("ellipsis"), QStringLiteral("Board options"), this);
    m_plusButton->onClick = [this] {
        if (onNewBoard)
            onNewBoard();
    };
    m_menuButton->onClick = [this] { showMenu(); };

    m_timerPill = new TimerStatusPill(std::move(timerStatus), this);
    m_timerPill->onClick = [this] {
        // Read at the click, so the tap goes to the timer the pill stands for now, and to none if
        // its status has gone.
        const std::optional<TimerStatusPill::Status> status = m_timerPill->status();
        if (status && onTimerTap)
            onTimerTap(status->widgetID, status->boardID);
    };
    // The pill's width is taken from the capsule's room, so a new text, or the pill coming or
    // going, can resize the tabs.
    m_timerPill->onStatusChange = [this] { relayout(); };

    setAccessibleRole(this, QAccessible::Grouping);
    setAccessibleName(QStringLiteral("Boards"));
    // Laid out at its first resize, which every widget gets before it shows.
}

QFont BoardSwitcherView::captionFont()
{
    QFont font = Fonts::font(FontDesign::plain, 9, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

// The 4 extra keep the caption from being elided by a rounding difference when it is painted.
qreal BoardSwitcherView::captionWidth()
{
    return std::ceil(QFontMetricsF(captionFont()).horizontalAdvance(captionText)) + 4;
}

// Depends on its arguments alone. With width 500, caption 50, tabs of 100 and 80 and no pill, the
// capsule starts at 62 and is 183 + 64 = 247 wide; the tabs lie at 66 and 169, the buttons at 257
// and 281. A pill width of 0 means no pill, and its frame then stays unset.
BoardSwitcherView::Layout BoardSwitcherView::layout(qreal width, qreal captionWidth,
                                                    std::vector<qreal> tabWidths, qreal pillWidth)
{
    Layout result;
    result.caption = QRectF(2, 8, captionWidth, 14);
    const qreal reserve = pillWidth > 0 ? 14 + pillWidth : 0;
    const qreal x = captionWidth + 12;
    // The 64 beyond the row are 4 before the tabs, 56 for the buttons and 4 spare. At the minimum
    // of 96 no tab of 64 fits, as 4 + 64 exceeds 96 - 56, and just the buttons remain.
    const qreal capsuleWidth =
        std::max(qreal(96), std::min(width - x - reserve, rowWidth(tabWidths) + 64));
    result.capsule = QRectF(x, 1, capsuleWidth, 28);

    // Tabs give up width, the widest first, down to 64 each, until they fit.
    const qreal room = std::max(qreal(0), capsuleWidth - 64);
    // Tabs of 100 and 80 in a room of 163 start at 183; the first loses 4 five times, and both end
    // at 80. When the widest is down to 64 the loop stops even if the row is still too long.
    while (rowWidth(tabWidths) > room) {
        const auto widest = std::max_element(tabWidths.begin(), tabWidths.end());
        if (widest == tabWidths.end() || *widest <= 64)
            break;
        *widest = std::max(qreal(64), *widest - 4);
    }
    result.tabWidths = tabWidths;

    const QRectF capsule = result.capsule;
    qreal tabX = capsule.left() + 4;
    for (qreal tabWidth : tabWidths) {
        // A tab without room gets an empty entry, not a missing one, so that the indices still
        // match. In a capsule 264 wide, four tabs of 64 would end at 269, past the limit of 208,
        // so the fourth is left out.
        if (tabX + tabWidth > capsule.right() - 56) {
            result.tabs.push_back(std::nullopt);
            continue;
        }
        result.tabs.push_back(QRectF(tabX, capsule.top() + 2, tabWidth, capsule.height() - 4));
        tabX += tabWidth + 3;
    }
    // Both buttons are 22 wide with 2 between them, and the menu button ends 6 before the
    // capsule's edge.
    result.plusButton = QRectF(capsule.right() - 52, capsule.center().y() - 11, 22, 22);
    result.menuButton = QRectF(capsule.right() - 28, capsule.center().y() - 11, 22, 22);
    if (pillWidth > 0)
        result.pill = QRectF(width - pillWidth, capsule.center().y() - 12, pillWidth, 24);
    return result;
}

// Starts from the natural widths each time, never from the shrunken ones, so tabs grow back when
// the strip widens.
void BoardSwitcherView::relayout()
{
    std::vector<qreal> widths;
    for (const BoardTabView* tab : m_tabs)
        widths.push_back(BoardTabView::naturalWidth(tab->name(), tab->isKiosk()));
    // isHidden() tells whether the pill itself is hidden; isVisible() would also be false while
    // the strip is not yet on screen.
    const qreal pillWidth =
        m_timerPill->isHidden() ? 0 : TimerStatusPill::widthFor(m_timerPill->currentText());
    const Layout parts = layout(width(), captionWidth(), std::move(widths), pillWidth);
    m_captionRect = parts.caption;
    m_capsuleRect = parts.capsule;
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        if (const std::optional<QRectF>& frame = parts.tabs[i]) {
            m_tabs[i]->setGeometry(pixelRect(*frame));
            // Needed to bring back a tab that a narrower strip had hidden.
            m_tabs[i]->show();
        } else {
            m_tabs[i]->hide();
        }
    }
    m_plusButton->setGeometry(pixelRect(parts.plusButton));
    m_menuButton->setGeometry(pixelRect(parts.menuButton));
    // A hidden pill keeps its last frame.
    if (parts.pill)
        m_timerPill->setGeometry(pixelRect(*parts.pill));
    // The caption and the capsule are painted by the strip itself, so placing the children does
    // not refresh them.
    update();
}

void BoardSwitcherView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void BoardSwitcherView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The capsule has no width until the first relayout().
    if (m_capsuleRect.width() > 0) {
        QPainterPath capsule;
        capsule.addRoundedRect(m_capsuleRect.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        painter.fillPath(capsule, Palette::controlFill());
        painter.setPen(QPen(Palette::controlStroke(), 1));
        painter.drawPath(capsule);
    }
    const QFont font = captionFont();
    painter.setFont(font);
    painter.setPen(Palette::textTertiary());
    painter.drawText(
        m_captionRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font).elidedText(captionText, Qt::ElideRight, m_captionRect.width()));
}

void BoardSwitcherView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours are fetched from Palette at each paint, so repainting is enough and the frames stay.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        update();
        for (BoardTabView* tab : m_tabs)
            tab->update();
    }
}

// Builds a new menu at each call, owned by the given parent; the action group belongs to the menu
// and goes with it.
QMenu* BoardSwitcherView::makeBoardMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Boards"), parent);
    // The active board is one of many: radio items, and no empty box beside the others.
    auto* boards = new QActionGroup(menu);
    boards->setExclusive(true);
    for (const DashboardBoard& board : m_boards) {
        // The id travels as text, which chooseBoard() checks and parses back.
        const QString id = board.id.toString(QUuid::WithoutBraces).toUpper();
        QAction* item =
            PopupMenus::addItem(menu, board.name, this, [this, id] { chooseBoard(id); });
        item->setData(id);
        item->setCheckable(true);
        item->setActionGroup(boards);
        item->setChecked(board.id == m_activeBoardID);
    }
    menu->addSeparator();
    // "New Board…" asks for a name, and every item may rebuild this strip away.
    PopupMenus::addCallback(menu, QStringLiteral("New Board…"), this,
                            &BoardSwitcherView::onNewBoard);
    PopupMenus::addCallback(menu, QStringLiteral("New Kiosk Board"), this,
                            &BoardSwitcherView::onNewKioskBoard);
    PopupMenus::addCallback(menu, QStringLiteral("Duplicate Current Board"), this,
                            &BoardSwitcherView::onDuplicateBoard);
    PopupMenus::addCallback(menu, QStringLiteral("Manage Boards…"), this,
                            &BoardSwitcherView::onManageBoards);
    return menu;
}

void BoardSwitcherView::chooseBoard(const QVariant& data)
{
    if (data.typeId() != QMetaType::QString)
        return;
    // Text that is no id parses to a null one, and nothing is selected.
    const QUuid id = QUuid::fromString(data.toString());
    if (!id.isNull() && onSelectBoard)
        onSelectBoard(id);
}

void BoardSwitcherView::showMenu()
{
    // QRect::bottom() is one less than the true lower edge, hence the 1; the 4 is the gap. A
    // button from 4 to 26 opens the menu at 30, and 48 to the left of its own edge.
    const QRect button = m_menuButton->geometry();
    PopupMenus::popUpOnce(makeBoardMenu(this),
                          mapToGlobal(QPoint(button.left() - 48, button.bottom() + 1 + 4)));
}
