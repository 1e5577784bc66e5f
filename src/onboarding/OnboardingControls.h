#pragma once

#include "OnboardingStyle.h"
#include "platform/AppTheme.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// The small controls the assistant's pages are built from. None of them knows the selection:
// each shows what its owner puts in and reports the user's action through a callback.

// The rounded, softly shadowed card that groups a page's controls.
class OnboardingPanelView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Dark or Light, with a miniature board in that mode. Reports every click, chosen or not.
class OnboardingModeCard : public OnboardingControl {
    Q_OBJECT
public:
    explicit OnboardingModeCard(AppTheme mode, QWidget* parent = nullptr);

    AppTheme mode() const { return m_mode; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    std::function<void()> onSelect;

    void clicked(QPointF position) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppTheme m_mode;
    bool m_selected = false;
};

// One colour theme with a miniature board painted in it and its name.
class OnboardingThemeCard : public OnboardingControl {
    Q_OBJECT
public:
    explicit OnboardingThemeCard(ThemeChoice variant, QWidget* parent = nullptr);

    ThemeChoice variant() const { return m_variant; }
    AppTheme mode() const { return m_mode; }
    void setMode(AppTheme mode);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    std::function<void()> onSelect;

    void clicked(QPointF position) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppTheme m_mode = AppTheme::dark;
    ThemeChoice m_variant;
    bool m_selected = false;
};

// A row of equal segments, one selected. Reports only clicks that pick another segment.
class OnboardingSegmentedControl : public OnboardingControl {
    Q_OBJECT
public:
    OnboardingSegmentedControl(const QStringList& options, int selectedIndex,
                               QWidget* parent = nullptr);

    const QStringList& options() const { return m_options; }
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index); // reports nothing
    bool isControlEnabled() const { return m_enabled; }
    void setControlEnabled(bool enabled);
    // The segment under an x position, clamped to the segments (0 without any).
    int indexAt(qreal x) const;
    std::function<void(int)> onChange;

    void clicked(QPointF position) override;

protected:
    bool isActive() const override { return m_enabled; }
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_options;
    int m_selectedIndex = 0;
    bool m_enabled = true;
};

// The field's editor: Return submits the search and goes no further, so it never also
// presses the window's primary button. It claims Return before the window's key equivalents
// are matched.
class OnboardingSearchLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onSubmit;
    std::function<void(bool)> onEditing;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A rounded search field with a magnifier, the text field and a small spinner.
class OnboardingSearchFieldView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingSearchFieldView(const QString& placeholder, QWidget* parent = nullptr);

    std::function<void(QString)> onTextChange;
    std::function<void()> onSubmit;

    QString text() const;
    void setText(const QString& text); // reports nothing
    OnboardingSearchLineEdit* textField() const { return m_textField; }
    bool spinnerVisible() const { return m_spinning; }
    void setSpinning(bool spinning);
    bool editing() const { return m_editing; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutChildren();

    OnboardingSearchLineEdit* m_textField;
    bool m_editing = false;
    bool m_hovering = false;
    bool m_spinning = false;
    bool m_settingText = false;
    int m_spinTimer = 0;
    int m_spinPhase = 0;
};

// One place the city search found, with a pin and, for the chosen place, a check mark.
class CityResultRow : public OnboardingControl {
    Q_OBJECT
public:
    CityResultRow(const QString& name, const QString& detail, bool showsCheck,
                  QWidget* parent = nullptr);

    QString name() const { return m_name; }
    QString detail() const { return m_detail; }
    bool showsCheck() const { return m_showsCheck; }
    std::function<void()> onSelect;

    void clicked(QPointF position) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_detail;
    bool m_showsCheck;
};

// Paints the small board of a mode card or theme card into a rectangle.
namespace OnboardingMiniature {
void paintMode(QPainter& painter, const QRectF& rect, AppTheme mode);
void paintTheme(QPainter& painter, const QRectF& rect, AppTheme mode, ThemeChoice variant);
} // namespace OnboardingMiniature
