#pragma once

#include "OnboardingSelection.h"

#include <QColor>
#include <QWidget>

#include <vector>

class OnboardingLabel;
class OnboardingShowcaseView;

// A capsule with a tinted symbol and a short text.
class OnboardingChipView : public QWidget {
    Q_OBJECT
public:
    OnboardingChipView(const QString& symbol, const QString& text, const QColor& accent,
                       QWidget* parent = nullptr);
    QString text() const { return m_text; }
    // Just wide enough for the text: 26 before it and 11 after.
    qreal preferredWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_text;
    QColor m_accent;
};

// One feature of the quick tour: an icon tile, a heading and a wrapped detail.
class OnboardingFeatureCard : public QWidget {
    Q_OBJECT
public:
    OnboardingFeatureCard(const QString& symbol, const QString& heading, const QString& detail,
                          const QColor& accent, QWidget* parent = nullptr);
    QString heading() const { return m_heading; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_heading;
    QString m_detail;
    QColor m_accent;
};

// The first page: a greeting, three chips and the live showcase.
class OnboardingWelcomePage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingWelcomePage(const OnboardingSelection& selection, QWidget* parent = nullptr);

    OnboardingSelection selection;
    OnboardingShowcaseView* showcase() const { return m_showcase; }
    const std::vector<OnboardingChipView*>& chips() const { return m_chips; }
    OnboardingLabel* titleLabel() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    OnboardingLabel* m_eyebrow;
    OnboardingLabel* m_title;
    OnboardingLabel* m_body;
    OnboardingShowcaseView* m_showcase;
    std::vector<OnboardingChipView*> m_chips;
};

// The quick tour: four feature cards in a two-by-two grid and a tip.
class OnboardingFeaturesPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingFeaturesPage(QWidget* parent = nullptr);
    const std::vector<OnboardingFeatureCard*>& cards() const { return m_cards; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    OnboardingLabel* m_eyebrow;
    OnboardingLabel* m_title;
    OnboardingLabel* m_subtitle;
    OnboardingLabel* m_tip;
    std::vector<OnboardingFeatureCard*> m_cards;
};

namespace OnboardingAccents {
QColor blue();
QColor green();
QColor orange();
QColor violet();
} // namespace OnboardingAccents
