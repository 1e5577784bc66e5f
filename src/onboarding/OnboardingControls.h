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

// A row of equal segments, one selected. Reports only clicks that pick another segment. From
// the keyboard it is one stop: Left and Right pick the segment beside the selected one, Space
// the next one round.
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
    void activate() override;

protected:
    bool isActive() const override { return m_enabled; }
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pick(int index);

    QStringList m_options;
    int m_selectedIndex = 0;
    bool m_enabled = true;
};

// The field's editor. While it has the focus on a shown page and its owner has a search to
// run or a found place to take (wantsReturn), Return submits the search and goes no further:
// it claims the key before the window's key equivalents are matched, so the window's primary
// button is not also pressed. Otherwise Return is the window's.
class OnboardingSearchLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onSubmit;
    std::function<void(bool)> onEditing;
    std::function<bool()> wantsReturn;

    // Shown, and the owner wants the key.
    bool claimsReturn() const;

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
    // Whether Return in the field is the search's; see OnboardingSearchLineEdit.
    std::function<bool()> wantsReturn;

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

// One place the city search found, with a pin and, for the chosen place, a check mark. Like an
// entry of a list, Space and Return take it.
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
    bool takesReturn() const override { return true; }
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
