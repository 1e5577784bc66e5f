#pragma once

#include "OnboardingSelection.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

class OnboardingLabel;
class OnboardingShowcaseView;

// One recap card: an icon tile, an eyebrow, a title, a detail, a footnote and up to four
// colour swatches. The owner sets the fields and then redraws the card.
class OnboardingSummaryCard : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    QString eyebrow;
    QString titleText;
    QString detailText;
    QString footnote;
    QString symbol = QStringLiteral("location.fill");
    QColor accent;
    std::vector<QColor> swatches; // the first four are drawn

    // Centre x of swatch i of n in a card of width w: the last one nearest the right edge.
    static qreal swatchCentre(int i, int n, qreal w);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The starter boards that will be added.
class OnboardingBoardsSummaryCard : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    std::vector<StarterBoard> boards;
    // The boards joined by spaced middle dots; "Today" when there are none.
    QString boardsLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The last page: what the assistant will apply, beside the showcase.
class OnboardingReadyPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingReadyPage(QWidget* parent = nullptr);

    std::optional<OnboardingSelection> selection;
    void applySelection();

    OnboardingSummaryCard* cityCard() const { return m_cityCard; }
    OnboardingSummaryCard* lookCard() const { return m_lookCard; }
    OnboardingBoardsSummaryCard* boardsCard() const { return m_boardsCard; }
    OnboardingShowcaseView* showcase() const { return m_showcase; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    OnboardingLabel* m_eyebrow;
    OnboardingLabel* m_title;
    OnboardingLabel* m_subtitle;
    OnboardingSummaryCard* m_cityCard;
    OnboardingSummaryCard* m_lookCard;
    OnboardingBoardsSummaryCard* m_boardsCard;
    OnboardingShowcaseView* m_showcase;
};
