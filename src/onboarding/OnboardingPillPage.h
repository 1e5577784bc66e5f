#pragma once

#include "OnboardingSelection.h"
#include "OnboardingStyle.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <vector>

class OnboardingPillPreviewView;
class OnboardingSegmentedControl;

// A clickable card with an icon tile, two lines of text and a switch.
class OnboardingPillItemCard : public OnboardingControl {
    Q_OBJECT
public:
    OnboardingPillItemCard(const QString& symbol, const QString& title, const QString& subtitle,
                           const QColor& accent, QWidget* parent = nullptr);

    QString titleText() const { return m_title; }
    QString subtitleText() const { return m_subtitle; }
    void setSubtitleText(const QString& subtitle);
    bool isOn() const { return m_isOn; }
    void setOn(bool on);
    bool isEnabledState() const { return m_enabledState; }
    void setEnabledState(bool enabled);
    std::function<void()> onToggle;

    void clicked(QPointF position) override;

protected:
    bool isActive() const override { return m_enabledState; }
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_title;
    QString m_subtitle;
    QColor m_accent;
    bool m_isOn = true;
    bool m_enabledState = true;
};

// The network line: which detail leads the network item.
class OnboardingPillMetricPanel : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPillMetricPanel(HeaderNetworkMetric metric, QWidget* parent = nullptr);

    std::function<void(HeaderNetworkMetric)> onMetricChange;
    OnboardingSegmentedControl* picker() const { return m_picker; }
    OnboardingLabel* caption() const { return m_caption; }
    OnboardingLabel* hint() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    OnboardingLabel* m_caption;
    OnboardingLabel* m_hint;
    OnboardingSegmentedControl* m_picker;
};

// What the capsule at the top of the main window shows: a master switch, six items and the
// network line, with a live preview. Any combination of items is allowed, none included.
class OnboardingPillPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPillPage(const OnboardingSelection& selection, QWidget* parent = nullptr);

    OnboardingSelection selection;
    std::function<void(OnboardingSelection)> onChange;
    void syncUI();
    // The controls in reading order: the items row by row, then the switch and the network
    // line beside them.
    std::vector<QWidget*> focusOrder() const;

    // city, time, temp, moon, air, network
    const std::vector<OnboardingPillItemCard*>& itemCards() const { return m_itemCards; }
    OnboardingPillItemCard* masterCard() const { return m_masterCard; }
    OnboardingPillMetricPanel* metricPanel() const { return m_metricPanel; }
    OnboardingPillPreviewView* preview() const { return m_preview; }

    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void toggle(bool HeaderStatusDisplay::*flag);
    void report();

    OnboardingLabel* m_eyebrow;
    OnboardingLabel* m_title;
    OnboardingLabel* m_subtitle;
    OnboardingPillPreviewView* m_preview;
    OnboardingLabel* m_itemsCaption;
    OnboardingLabel* m_itemsHint;
    std::vector<OnboardingPillItemCard*> m_itemCards;
    OnboardingPillItemCard* m_masterCard;
    OnboardingPillMetricPanel* m_metricPanel;
};
