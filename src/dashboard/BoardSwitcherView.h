#pragma once

#include "dashboard/TimerStatusPill.h"
#include "look/HoverButton.h"
#include "model/Dashboard.h"

#include <QRectF>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class IconButton;
class QMenu;

// One board's tab in the strip: its name, a play symbol for a kiosk board, a card behind the
// active board's tab and a hover fill behind the others.
class BoardTabView : public HoverButton {
    Q_OBJECT
public:
    BoardTabView(const DashboardBoard& board, bool selected, QWidget* parent = nullptr);

    // Run by a click (onClick, inherited, is this tab's select action).
    QUuid boardID() const { return m_boardID; }
    QString name() const { return m_name; }
    bool isKiosk() const { return m_kiosk; }
    bool isSelected() const { return m_selected; }

    static QFont labelFont(bool selected);
    // The tab's natural width for a board name: ceil(name width) + 40, + 14 for a kiosk
    // board, at least 64.
    static qreal naturalWidth(const QString& name, bool kiosk);
    // The play symbol of a kiosk tab and the label, for a tab size.
    static QRectF kioskIconRect(const QSizeF& size);
    QRectF labelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {} // the strip is rebuilt with the new active board

private:
    QUuid m_boardID;
    QString m_name;
    bool m_kiosk = false;
    bool m_selected = false;
};

// The strip below the header from which the user changes boards: the caption "BOARDS", a
// capsule with one tab per board, a new-board button, the board menu and, at the right end,
// the timer pill. It edits nothing: every choice goes through a callback. Built anew, with
// the boards of the moment, on every rebuild of the window.
class BoardSwitcherView : public QWidget {
    Q_OBJECT
public:
    BoardSwitcherView(std::vector<DashboardBoard> boards, const QUuid& activeBoardID,
                      TimerStatusPill::StatusSource timerStatus = {}, QWidget* parent = nullptr);

    // A tab click or a board menu item.
    std::function<void(QUuid)> onSelectBoard;
    std::function<void()> onNewBoard;
    std::function<void()> onNewKioskBoard;
    std::function<void()> onDuplicateBoard;
    std::function<void()> onManageBoards;
    // The timer pill was clicked: the timer widget's id and the board it belongs to.
    std::function<void(QUuid, std::optional<QUuid>)> onTimerTap;

    const std::vector<DashboardBoard>& boards() const { return m_boards; }
    QUuid activeBoardID() const { return m_activeBoardID; }
    const std::vector<BoardTabView*>& tabs() const { return m_tabs; }
    IconButton* plusButton() const { return m_plusButton; }
    IconButton* menuButton() const { return m_menuButton; }
    // The owner reports each change of the timer status here.
    TimerStatusPill* timerPill() const { return m_timerPill; }
    QRectF capsuleRect() const { return m_capsuleRect; }

    // Where everything goes in a strip of a width. captionWidth is the caption's frame width;
    // pillWidth is 0 while the pill is hidden.
    struct Layout {
        QRectF caption;
        QRectF capsule;
        std::vector<qreal> tabWidths;            // after shrinking
        std::vector<std::optional<QRectF>> tabs; // none: hidden for want of room
        QRectF plusButton;
        QRectF menuButton;
        std::optional<QRectF> pill;
    };
    static Layout layout(qreal width, qreal captionWidth, std::vector<qreal> tabWidths,
                         qreal pillWidth);

    static QFont captionFont();
    // ceil(caption text width) + 4.
    static qreal captionWidth();

    // The board menu as it would open now; the caller owns it.
    QMenu* makeBoardMenu(QWidget* parent = nullptr);
    void showMenu();

    QSize sizeHint() const override { return {0, 30}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    void chooseBoard(const QVariant& data);

    std::vector<DashboardBoard> m_boards;
    QUuid m_activeBoardID;
    std::vector<BoardTabView*> m_tabs;
    IconButton* m_plusButton = nullptr;
    IconButton* m_menuButton = nullptr;
    TimerStatusPill* m_timerPill = nullptr;
    QRectF m_captionRect;
    QRectF m_capsuleRect;
};
