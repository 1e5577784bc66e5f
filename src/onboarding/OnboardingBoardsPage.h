#pragma once

#include "OnboardingSelection.h"
#include "OnboardingStyle.h"

#include <QColor>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// What a starter's card shows besides its title.
struct StarterBoardLook {
    QColor accent;
    QString symbol;
    QString description;
    QStringList chips;
    static StarterBoardLook of(StarterBoard starter);
};

// One starter board: icon tile, title, description, widget chips and a check box or badge.
class OnboardingBoardCard : public OnboardingControl {
    Q_OBJECT
public:
    explicit OnboardingBoardCard(StarterBoard starter, QWidget* parent = nullptr);

    StarterBoard starter() const { return m_starter; }
    bool isOn() const { return m_isOn; }
    bool isLocked() const { return m_isLocked; }
    std::optional<QString> badgeText() const { return m_badge; }
    void setState(bool on, bool locked, std::optional<QString> badge);
    // How many chips fit at a card width; the first chip that does not fit ends the row.
    static int fittingChips(const QStringList& chips, qreal cardWidth);
    std::function<void()> onToggle;

    void clicked(QPointF position) override;

protected:
    bool isActive() const override { return !m_isLocked; }
    void paintEvent(QPaintEvent* event) override;

private:
    StarterBoard m_starter;
    bool m_isOn = false;
    bool m_isLocked = false;
    std::optional<QString> m_badge;
};

// A dashed card that says more boards can be added later.
class OnboardingMoreBoardsCard : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The board tabs the main window will show.
class OnboardingBoardTabsPreview : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    std::vector<StarterBoard> boards{StarterBoard::today};
    // How many tabs fit before "updates as you pick" at a width.
    static int fittingTabs(const std::vector<StarterBoard>& boards, qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Which starter boards to add: today always, existing ones locked on, the rest free.
class OnboardingBoardsPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingBoardsPage(const OnboardingSelection& selection, QWidget* parent = nullptr);

    OnboardingSelection selection;
    std::function<void(OnboardingSelection)> onChange;
    void syncUI();
    // The cards in reading order, row by row.
    std::vector<QWidget*> focusOrder() const;

    OnboardingBoardCard* card(StarterBoard starter) const { return m_cards.value(starter); }
    OnboardingBoardTabsPreview* preview() const { return m_preview; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void toggle(StarterBoard starter);

    OnboardingLabel* m_eyebrow;
    OnboardingLabel* m_title;
    OnboardingLabel* m_subtitle;
    OnboardingBoardTabsPreview* m_preview;
    OnboardingMoreBoardsCard* m_moreCard;
    QMap<StarterBoard, OnboardingBoardCard*> m_cards;
};
