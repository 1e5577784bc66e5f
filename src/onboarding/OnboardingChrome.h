#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <optional>

// The frame of the setup assistant: the logo mark beside the product name, the progress bar
// under the header and the pill-shaped buttons.
class OnboardingLogoView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class OnboardingProgressView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    // The width the fill covers: the progress clamped to 0…1, nothing at 0.01 or less.
    static qreal fillWidth(qreal progress, qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_progress = 0;
};

// A push button of the assistant's own drawing. It takes the focus by Tab or a click and,
// focused, answers Space and Return itself, as a desktop button does; otherwise the window
// answers Return for the primary button.
class OnboardingPillButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { primary, secondary, ghost };

    OnboardingPillButton(const QString& title, Style style, std::optional<QString> symbol,
                         QWidget* parent = nullptr);

    void update(const QString& title, std::optional<QString> symbol, Style style);
    Style style() const { return m_style; }
    std::optional<QString> symbolName() const { return m_symbolName; }
    bool hovering() const { return m_hovering; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Style m_style;
    std::optional<QString> m_symbolName;
    bool m_hovering = false;
};
