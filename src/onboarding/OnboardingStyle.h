#pragma once

#include "look/TextKit.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QPainter;

// What every drawn view of the setup assistant shares: the light or dark decision of its
// window (the assistant previews the chosen mode on its own window only), the system colours
// it draws labels in, its fonts and a few drawing steps.
namespace OnboardingStyle {

// The name of the window property that holds the previewed mode (true: dark).
inline constexpr char darkProperty[] = "onboardingDark";
// Dark when the view's window previews dark; a window without a preview follows the app.
bool isDark(const QWidget* view);

QColor accent();
QColor white(qreal alpha);
QColor black(qreal alpha);
QColor rgb(qreal r, qreal g, qreal b, qreal alpha = 1);
QColor withAlpha(const QColor& color, qreal alpha);
QColor labelColor(bool dark);
QColor secondaryLabel(bool dark);
QColor tertiaryLabel(bool dark);

QFont uiFont(qreal size, QFont::Weight weight = QFont::Normal);
QFont roundedBold(qreal size);
QFont monoBold(qreal size);

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);
void strokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color,
                   qreal width);
void fillEllipse(QPainter& painter, const QRectF& rect, const QColor& color);
// The keyboard focus round a control's shape (its bounds and corner radius): a ring of the
// accent colour along the edge with a soft band of it inside, so that it reads apart from the
// thin accent stroke of a chosen card.
void focusRing(QPainter& painter, const QRectF& bounds, qreal radius, bool dark);
// A symbol at its natural size centred on a point; an unknown name draws nothing.
void symbol(QPainter& painter, const QString& name, qreal pointSize, QFont::Weight weight,
            const QColor& tint, QPointF centre);
void drawText(QPainter& painter, const QString& string, const QRectF& rect, const QFont& font,
              const QColor& color, qreal kern = 0, Qt::Alignment alignment = Qt::AlignLeft,
              TextKit::LineBreak lineBreak = TextKit::LineBreak::clip, qreal lineSpacing = 0);

} // namespace OnboardingStyle

// A one-line or wrapping text label drawn in a system colour of its window's mode, so that
// it follows the live light or dark preview without a palette of its own.
class OnboardingLabel : public QWidget {
    Q_OBJECT
public:
    enum class Role { label, secondary, tertiary, accent };

    OnboardingLabel(const QString& text, const QFont& font, Role role, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setKern(qreal kern);
    void setAlignment(Qt::Alignment alignment);
    void setWrapping(bool wraps);
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    Role m_role;
    qreal m_kern = 0;
    qreal m_opacity = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_wraps = false;
};

// A drawn control that acts on mouse-up inside its bounds, takes every press inside them (its
// children never see one), tracks hover and shows the pointing hand while it can be used.
// While it can be used it also takes the keyboard focus, by Tab or by a click, and acts on
// Space as a desktop check box or radio button does; Return stays the window's (its primary
// button) unless the control is one that Return activates.
class OnboardingControl : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingControl(QWidget* parent = nullptr);

    bool hovering() const { return m_hovering; }
    // Released inside the bounds after a press: a click.
    virtual void clicked(QPointF position) = 0;
    // Space on the focused control: a click in its middle unless a subclass says otherwise.
    virtual void activate();

protected:
    // Whether the control takes clicks, the focus and shows the pointing hand now.
    virtual bool isActive() const { return true; }
    // Whether Return activates the focused control rather than the window's primary button.
    virtual bool takesReturn() const { return false; }
    // Hover highlights only while active unless a subclass says otherwise. Also follows the
    // activity with the focus: a control that can no longer act hands the focus on.
    void refreshCursor();
    void adoptChild(QWidget* child); // its presses go to the control
    // The focus ring round the control's shape while it has the keyboard focus.
    void paintFocus(QPainter& painter, const QRectF& shape, qreal radius) const;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_hovering = false;
    bool m_pressed = false;
};
