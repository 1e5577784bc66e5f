/*
 * Draws the setup assistant's cards, segments, search field and result rows, and turns clicks and
 * keys into callbacks to their owner. Setters store state and ask for a repaint, and the paint
 * code derives colours and geometry from that state and the current appearance. The cards and rows
 * leave their chosen look to the owner, while the segmented control moves its own selection before
 * it reports. The search field wraps a line editor whose focus and Return handling reach the owner
 * through forwarding callbacks. The miniature painters do not clip, so a caller must set a clip
 * first and restore the painter afterwards.
 */
#include "OnboardingControls.h"

#include "OnboardingPalette.h"
#include "look/KeyEquivalent.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace OnboardingStyle;

namespace {

// Fills the whole rectangle, corners included. Rounded corners come from the clip path the cards
// set before they call the miniature painters.
void verticalGradient(QPainter& painter, const QRectF& rect, const QColor& top,
                      const QColor& bottom)
{
    QLinearGradient gradient(rect.center().x(), rect.top(), rect.center().x(), rect.bottom());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
}

// The disc's diameter and the mark's size are passed separately, so a caller that changes one must
// adjust the other. The disc is filled first, or it would cover the mark.
void checkBadge(QPainter& painter, QPointF centre, qreal diameter, qreal checkSize)
{
    fillEllipse(painter,
                QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter),
                accent());
    symbol(painter, QStringLiteral("checkmark"), checkSize, QFont::Bold, white(1), centre);
}

} // namespace

void OnboardingPanelView::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset keeps a stroke of width 1, which is centred on its path, inside the
    // widget and on whole pixels.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(painter, bounds, 18, dark ? white(0.055) : white(0.64));
    strokeRounded(painter, bounds, 18, dark ? white(0.11) : black(0.07), 1);
}

namespace OnboardingMiniature {

// The offsets are fixed for a miniature of 60 by 32, the size the mode card passes: the right-hand
// tiles end at x + 55, which leaves the same margin of 5 as on the left. A different size needs
// new offsets.
void paintMode(QPainter& painter, const QRectF& r, AppTheme mode)
{
    const bool dark = mode == AppTheme::dark;
    // Each mode has one fixed theme here. The mode card makes the same choice for the miniature's
    // border, so both places must change together.
    const OnboardingPalette p =
        OnboardingPalette::make(mode, dark ? ThemeChoice::slate : ThemeChoice::paper);
    const qreal x = r.x(), y = r.y();
    verticalGradient(painter, r, p.bgTop, p.bgBottom);
    fillRounded(painter, QRectF(x + 5, y + 6, 24, 20), 4, p.tileFill);
    strokeRounded(painter, QRectF(x + 5.5, y + 6.5, 23, 19), 4, p.tileStroke, 0.7);
    fillRounded(painter, QRectF(x + 33, y + 6, 22, 10), 3, withAlpha(p.accentA, 0.55));
    fillRounded(painter, QRectF(x + 33, y + 19, 22, 8), 3, withAlpha(p.accentD, 0.45));
    // The symbol is centred on the left tile: 5 + 24 / 2 = 17 across and 6 + 20 / 2 = 16 down.
    symbol(painter, dark ? QStringLiteral("moon.stars.fill") : QStringLiteral("sun.max.fill"), 11,
           QFont::DemiBold, dark ? p.accentA : p.accentC, QPointF(x + 17, y + 16));
}

// Paints the background first, then a strip along the top and two tiles over it. Widths follow the
// rectangle while the vertical offsets are fixed, so it suits cards of varying width but about the
// same height.
void paintTheme(QPainter& painter, const QRectF& m, AppTheme mode, ThemeChoice variant)
{
    const OnboardingPalette p = OnboardingPalette::make(mode, variant);
    const qreal x = m.x(), y = m.y(), w = m.width(), h = m.height();
    const std::optional<QImage>& image = OnboardingPalette::desktopImage();
    // Without a desktop image the wallpaper theme falls through to the gradient of its palette.
    if (variant == ThemeChoice::wallpaper && image) {
        // The larger ratio makes the image cover the rectangle. An image of 1720 by 1000 in 86 by
        // 34 gives ratios 0.05 and 0.034, so it is drawn 86 by 50 and centred, with 8 above and
        // below left for the clip to cut. The inner std::max keeps an empty image from dividing by
        // zero.
        const qreal scale =
            std::max(w / std::max(1, image->width()), h / std::max(1, image->height()));
        const QSizeF size(image->width() * scale, image->height() * scale);
        painter.drawImage(QRectF(m.center().x() - size.width() / 2,
                                 m.center().y() - size.height() / 2, size.width(), size.height()),
                          *image);
        // A veil in the mode's direction, dark or light, lets one image serve both modes.
        fillRounded(painter, m, 7, mode == AppTheme::dark ? black(0.22) : white(0.22));
    } else {
        verticalGradient(painter, m, p.bgTop, p.bgBottom);
        if (variant == ThemeChoice::liquid) {
            const auto disc = [&](QPointF c, qreal d, const QColor& color) {
                fillEllipse(painter, QRectF(c.x() - d / 2, c.y() - d / 2, d, d), color);
            };
            // The discs keep their diameter at any width and only their centres move. The first
            // reaches 7 above the rectangle and the second 11 below it, which again relies on the
            // caller's clip.
            disc(QPointF(x + 0.22 * w, y + 8), 30, withAlpha(p.accentA, 0.28));
            disc(QPointF(m.right() - 0.22 * w, m.bottom() - 6), 34, withAlpha(p.accentD, 0.25));
            disc(m.center(), 24, withAlpha(p.accentC, 0.16));
        }
    }
    // The strip's opacity scales with the text colour's own alpha: a text colour at 0.9 gives
    // 0.063.
    painter.fillRect(QRectF(x, y, w, 6), withAlpha(p.textPrimary, 0.07 * p.textPrimary.alphaF()));
    const QRectF t1(x + 6, y + 10, 0.42 * w, 20);
    // The second tile takes what the first leaves, with a gap of 5 and a right margin of 6. At a
    // width of 86 the first runs from 6 to 42.12 and the second from 47.12 to 80.
    const QRectF t2(t1.right() + 5, y + 10, (m.right() - 6) - (t1.right() + 5), 20);
    for (const QRectF& t : {t1, t2}) {
        fillRounded(painter, t, 4, p.tileFill);
        strokeRounded(painter, t.adjusted(0.5, 0.5, -0.5, -0.5), 4, p.tileStroke, 0.7);
    }
    fillEllipse(painter, QRectF(t1.x() + 8 - 3.2, t1.y() + 8 - 3.2, 6.4, 6.4), p.accentA);
    // Two text lines beside the dot, the second shorter. With a tile 36.12 wide they measure 16.12
    // and 8.12.
    fillRounded(painter, QRectF(t1.x() + 14, t1.y() + 5, t1.width() - 20, 2.5), 1.2,
                withAlpha(p.textPrimary, 0.42));
    fillRounded(painter, QRectF(t1.x() + 14, t1.y() + 11, t1.width() - 28, 2), 1,
                withAlpha(p.textSecondary, 0.4));
    // The points lie at fractions of the tile's width, so the curve stretches with it. Measured
    // from the tile's top, the heights are 14, 9, 12, 6 and 9.
    QPainterPath chart;
    chart.moveTo(t2.x() + 5, t2.bottom() - 6);
    chart.lineTo(t2.x() + 0.32 * t2.width(), t2.y() + 9);
    chart.lineTo(t2.x() + 0.55 * t2.width(), t2.center().y() + 2);
    chart.lineTo(t2.x() + 0.78 * t2.width(), t2.y() + 6);
    chart.lineTo(t2.right() - 5, t2.y() + 9);
    // The pen and brush are put back afterwards so they do not leak into the caller's drawing.
    // Without NoBrush, drawPath would also fill the area under the open line with whatever brush
    // was set.
    painter.save();
    painter.setPen(QPen(p.accentB, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chart);
    painter.restore();
}

} // namespace OnboardingMiniature

// The mode has no setter, so the accessible name is set once here.
OnboardingModeCard::OnboardingModeCard(AppTheme mode, QWidget* parent)
    : OnboardingControl(parent), m_mode(mode)
{
    setAccessibleName(mode == AppTheme::dark ? QStringLiteral("Dark appearance")
                                             : QStringLiteral("Light appearance"));
}

void OnboardingModeCard::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

// Leaves m_selected alone: the card looks chosen only once the owner calls setSelected().
void OnboardingModeCard::clicked(QPointF)
{
    if (onSelect)
        onSelect();
}

void OnboardingModeCard::paintEvent(QPaintEvent*)
{
    // Two separate questions: dark is the appearance around the card and colours its surface and
    // labels, isDarkCard is the mode the card offers and picks the miniature and the wording. A
    // Light card in a dark window needs both.
    const bool dark = isDark(this);
    const bool isDarkCard = m_mode == AppTheme::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Selection wins over hover, so a chosen card does not change under the pointer.
    const qreal fill = m_selected   ? (dark ? 0.115 : 0.92)
                       : hovering() ? (dark ? 0.085 : 0.78)
                                    : (dark ? 0.055 : 0.62);
    fillRounded(painter, card, 12, white(fill));
    if (m_selected)
        strokeRounded(painter, card, 12, withAlpha(accent(), 0.9), 1.6);
    else
        strokeRounded(painter, card, 12, dark ? white(0.11) : black(0.08), 1);
    const QRectF mini(12, 11, 60, 32);
    // The clip must be gone before the labels are drawn: the miniature ends at x = 72 and the text
    // starts at 82, so a clip left in place would hide it.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(mini, 7, 7);
    painter.setClipPath(clip);
    OnboardingMiniature::paintMode(painter, mini, m_mode);
    painter.restore();
    const OnboardingPalette p =
        OnboardingPalette::make(m_mode, isDarkCard ? ThemeChoice::slate : ThemeChoice::paper);
    strokeRounded(painter, mini.adjusted(0.5, 0.5, -0.5, -0.5), 7, p.tileStroke, 0.8);
    drawText(painter, isDarkCard ? QStringLiteral("Dark") : QStringLiteral("Light"),
             QRectF(82, 10, w - 100, 16), uiFont(12.5, QFont::DemiBold), labelColor(dark));
    drawText(painter,
             isDarkCard ? QStringLiteral("Cozy & focused") : QStringLiteral("Bright & airy"),
             QRectF(82, 27, w - 100, 13), uiFont(9.5), secondaryLabel(dark));
    if (m_selected)
        checkBadge(painter, QPointF(width() - 16, 16), 14, 6.5);
    // Painted last so that nothing covers the focus mark.
    paintFocus(painter, rect(), 12);
}

// The title depends on the mode, which starts as dark, so the accessible name is the dark one
// until setMode() is called.
OnboardingThemeCard::OnboardingThemeCard(ThemeChoice variant, QWidget* parent)
    : OnboardingControl(parent), m_variant(variant)
{
    setAccessibleName(OnboardingThemeCopy::title(variant, m_mode));
}

// The accessible name has to be rebuilt with the mode. The painted title needs no such step, since
// paintEvent() looks it up each time.
void OnboardingThemeCard::setMode(AppTheme mode)
{
    m_mode = mode;
    setAccessibleName(OnboardingThemeCopy::title(m_variant, m_mode));
    update();
}

void OnboardingThemeCard::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void OnboardingThemeCard::clicked(QPointF)
{
    if (onSelect)
        onSelect();
}

void OnboardingThemeCard::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const QRectF card = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const qreal fill = m_selected   ? (dark ? 0.125 : 0.94)
                       : hovering() ? (dark ? 0.085 : 0.78)
                                    : (dark ? 0.05 : 0.54);
    fillRounded(painter, card, 11, white(fill));
    if (m_selected) {
        strokeRounded(painter, card, 11, withAlpha(accent(), 0.92), 1.7);
    } else {
        // One strength for both appearances' borders, applied to white on dark and to black on
        // light.
        const qreal a = hovering() ? (dark ? 0.24 : 0.16) : (dark ? 0.11 : 0.08);
        strokeRounded(painter, card, 11, dark ? white(a) : black(a), 1);
    }
    // The miniature's width follows the card and its height stays 34: a card 100 wide gets one of
    // 86.
    const QRectF mini(7, 6, w - 14, 34);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(mini, 7, 7);
    painter.setClipPath(clip);
    OnboardingMiniature::paintTheme(painter, mini, m_mode, m_variant);
    painter.restore();
    // The badge lies inside the miniature's top right corner, so it has to be drawn after it.
    if (m_selected)
        checkBadge(painter, QPointF(mini.right() - 8, mini.top() + 8), 12.4, 5.5);
    drawText(painter, OnboardingThemeCopy::title(m_variant, m_mode), QRectF(4, 43, w - 8, 14),
             uiFont(9.6, m_selected ? QFont::DemiBold : QFont::Medium),
             m_selected ? labelColor(dark) : secondaryLabel(dark), 0, Qt::AlignHCenter,
             TextKit::LineBreak::tail);
    paintFocus(painter, rect(), 11);
}

// The starting index is pulled into range, so 5 with three options becomes 2. The empty list is
// handled apart because std::clamp is undefined when its upper bound, here -1, is below the lower.
OnboardingSegmentedControl::OnboardingSegmentedControl(const QStringList& options,
                                                       int selectedIndex, QWidget* parent)
    : OnboardingControl(parent), m_options(options),
      m_selectedIndex(options.isEmpty() ? 0 : std::clamp(selectedIndex, 0, int(options.size()) - 1))
{
}

// The index is stored as given. One that matches no option, such as -1, leaves every segment drawn
// as not chosen.
void OnboardingSegmentedControl::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    update();
}

// Disabling keeps the selection and stops picks by click, Space and arrow keys. The owner can
// still move it with setSelectedIndex().
void OnboardingSegmentedControl::setControlEnabled(bool enabled)
{
    m_enabled = enabled;
    refreshCursor();
    update();
}

int OnboardingSegmentedControl::indexAt(qreal x) const
{
    const int n = int(m_options.size());
    if (n == 0)
        return 0;
    // A control too narrow for its insets has no segment width: every click lands on the
    // first segment.
    const qreal segment = (width() - 4) / std::max(n, 1);
    if (segment <= 0)
        return 0;
    // The 2 is the inset at the left edge. With a width of 304 and three options a segment is 100
    // wide: x = 205 gives 2, x = 0 truncates from -0.02 to 0, and x = 400 gives 3, which is
    // clamped to 2.
    return std::clamp(int((x - 2) / segment), 0, n - 1);
}

void OnboardingSegmentedControl::clicked(QPointF position)
{
    if (!m_enabled || m_options.isEmpty())
        return;
    pick(indexAt(position.x()));
}

// Wraps round, so after the last of three options, index 2, comes 0. With a single option the
// index stays the same and pick() reports nothing.
void OnboardingSegmentedControl::activate()
{
    if (!m_enabled || m_options.isEmpty())
        return;
    pick((m_selectedIndex + 1) % int(m_options.size()));
}

void OnboardingSegmentedControl::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // The keypad modifier is masked out because macOS sets it on ordinary arrow keys. An arrow
    // with another modifier, such as Shift, goes to the base class like any other key.
    if (step == 0 || !m_enabled || m_options.isEmpty() ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        OnboardingControl::keyPressEvent(event);
        return;
    }
    event->accept();
    // Unlike Space, the arrows stop at the ends. There the index does not change and nothing is
    // reported, yet the key still counts as handled.
    pick(std::clamp(m_selectedIndex + step, 0, int(m_options.size()) - 1));
}

// The one way a user's action changes the selection. The index is stored before onChange runs, so
// a callback that reads selectedIndex() sees the new value.
void OnboardingSegmentedControl::pick(int index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    update();
    if (onChange)
        onChange(index);
}

void OnboardingSegmentedControl::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(painter, track, 9,
                black(dark ? (m_enabled ? 0.22 : 0.1) : (m_enabled ? 0.055 : 0.025)));
    strokeRounded(painter, track, 9, dark ? white(0.1) : black(0.08), 1);
    const int n = int(m_options.size());
    // Without options only the track is drawn, and the division by n below is not reached.
    if (n == 0)
        return;
    // At a width of 304 with three options the segments start at 2, 102 and 202, and the last ends
    // at 302.
    const qreal s = (W - 4) / n;
    for (int i = 0; i < n; ++i) {
        const QRectF segment(2 + i * s, 2, s, H - 4);
        const bool chosen = i == m_selectedIndex;
        if (chosen) {
            fillRounded(painter, segment, 7, withAlpha(accent(), dark ? 0.3 : 0.16));
            strokeRounded(painter, segment, 7, withAlpha(accent(), 0.75), 1);
        }
        QColor color = chosen ? labelColor(dark) : secondaryLabel(dark);
        // Multiplying keeps each label colour's own alpha, so the other labels stay fainter than
        // the chosen one when disabled too.
        color.setAlphaF(color.alphaF() * (m_enabled ? 1.0f : 0.55f));
        drawText(painter, m_options[i], QRectF(segment.x(), (H - 12) / 2 - 0.5, s, 12),
                 uiFont(10.5, chosen ? QFont::DemiBold : QFont::Medium), color, 0,
                 Qt::AlignHCenter);
    }
    paintFocus(painter, rect(), 9);
}

// An empty wantsReturn counts as no. The owner is asked both when the key is claimed and when it
// is pressed, so its answer should not change between the two.
bool OnboardingSearchLineEdit::claimsReturn() const
{
    // A field on a page that is gone keeps nothing of the keyboard.
    return isVisible() && wantsReturn && wantsReturn();
}

bool OnboardingSearchLineEdit::event(QEvent* event)
{
    // Qt sends ShortcutOverride before it matches shortcuts. Accepting it makes the key arrive as
    // a normal press, which keyPressEvent() then submits. The type is tested first because the
    // cast holds only for key events.
    if (event->type() == QEvent::ShortcutOverride &&
        KeyEquivalent::isPlainReturn(static_cast<QKeyEvent*>(event)) && hasFocus() &&
        claimsReturn()) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

// Return and Enter never reach QLineEdit, so they do not raise its returnPressed signal; onSubmit
// takes that place. An unclaimed key is ignored so that it travels on to the parent widget.
void OnboardingSearchLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!claimsReturn()) {
            event->ignore();
            return;
        }
        if (onSubmit)
            onSubmit();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void OnboardingSearchLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (onEditing)
        onEditing(true);
}

void OnboardingSearchLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (onEditing)
        onEditing(false);
}

// The callbacks given to the editor read this view's own callbacks when they run, so the owner may
// set those at any time after construction. The editor is a child and is deleted with the view.
OnboardingSearchFieldView::OnboardingSearchFieldView(const QString& placeholder, QWidget* parent)
    : QWidget(parent), m_textField(new OnboardingSearchLineEdit(this))
{
    setAttribute(Qt::WA_Hover);
    m_textField->setFrame(false);
    m_textField->setPlaceholderText(placeholder);
    m_textField->setFont(uiFont(14, QFont::Medium));
    // The view paints its own border while editing, so the native focus ring is turned off, as are
    // the editor's frame and background.
    m_textField->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_textField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_textField->onSubmit = [this] {
        if (onSubmit)
            onSubmit();
    };
    m_textField->wantsReturn = [this] { return wantsReturn && wantsReturn(); };
    m_textField->onEditing = [this](bool editing) {
        m_editing = editing;
        update();
    };
    // textChanged also fires when code sets the text. The flag lets only the user's edits through.
    connect(m_textField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_settingText && onTextChange)
            onTextChange(text);
    });
}

QString OnboardingSearchFieldView::text() const
{
    return m_textField->text();
}

// QLineEdit emits textChanged before setText() returns, so raising the flag around the call is
// enough to keep the owner from hearing its own change.
void OnboardingSearchFieldView::setText(const QString& text)
{
    m_settingText = true;
    m_textField->setText(text);
    m_settingText = false;
}

void OnboardingSearchFieldView::setSpinning(bool spinning)
{
    // Leaving early on an unchanged state keeps a second timer from starting and overwriting the
    // id of the first, which could then no longer be stopped.
    if (spinning == m_spinning)
        return;
    m_spinning = spinning;
    if (spinning && isVisible())
        m_spinTimer = startTimer(80);
    // m_spinTimer is 0 whenever no timer runs, so there is nothing to kill if the view was hidden
    // in the meantime.
    if (!spinning && m_spinTimer) {
        killTimer(m_spinTimer);
        m_spinTimer = 0;
    }
    layoutChildren();
    update();
}

void OnboardingSearchFieldView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_spinTimer)
        return QWidget::timerEvent(event);
    // Twelve steps of 80 ms make a turn of about one second. Only the strip at the right is
    // repainted: the spinner's centre is 21 from the edge and its spokes reach 6.5, which fits
    // within 30.
    m_spinPhase = (m_spinPhase + 1) % 12;
    update(QRect(width() - 30, 0, 30, height()));
}

void OnboardingSearchFieldView::hideEvent(QHideEvent* event)
{
    // Nothing spins off screen; the spinner starts again with the next search.
    if (m_spinTimer) {
        killTimer(m_spinTimer);
        m_spinTimer = 0;
    }
    QWidget::hideEvent(event);
}

void OnboardingSearchFieldView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// The editor starts at 38, clear of the magnifier, and gives up 20 more on the right while the
// spinner shows. A view of 300 by 38 places it at y = 8 with a width of 248, or 228 when spinning.
void OnboardingSearchFieldView::layoutChildren()
{
    const int W = width(), H = height();
    const int r = m_spinning ? 34 : 14;
    m_textField->setGeometry(38, int((H - 20) / 2.0 - 0.5), W - 38 - r, 20);
}

// A click on the magnifier or the margin lands here rather than in the editor, so the focus is
// handed on to it.
void OnboardingSearchFieldView::mousePressEvent(QMouseEvent* event)
{
    m_textField->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void OnboardingSearchFieldView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    update();
}

void OnboardingSearchFieldView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

void OnboardingSearchFieldView::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::Text, labelColor(dark));
    palette.setColor(QPalette::PlaceholderText, tertiaryLabel(dark));
    // Setting a palette makes Qt send change events and can request another repaint. Without the
    // comparison, each paint could cause the next.
    if (palette != m_textField->palette())
        m_textField->setPalette(palette);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal fillAlpha = m_editing ? (dark ? 0.34 : 0.92) : (dark ? 0.24 : 0.72);
    fillRounded(painter, shape, 11, dark ? black(fillAlpha) : white(fillAlpha));
    if (m_editing) {
        strokeRounded(painter, shape, 11, withAlpha(accent(), 0.85), 1.6);
    } else {
        // Hover shows only while the field is not being edited; the accent border takes over then.
        const qreal a = m_hovering ? (dark ? 0.26 : 0.18) : (dark ? 0.14 : 0.1);
        strokeRounded(painter, shape, 11, dark ? white(a) : black(a), 1);
    }
    const qreal H = height();
    symbol(painter, QStringLiteral("magnifyingglass"), 13, QFont::Medium, secondaryLabel(dark),
           QPointF(21, H / 2));
    if (m_spinning) {
        const QPointF c(width() - 21, H / 2);
        painter.save();
        painter.translate(c);
        for (int i = 0; i < 12; ++i) {
            // Steps since this spoke was the brightest; adding 12 keeps the remainder from going
            // negative. At phase 3, spoke 3 has age 0 and full strength, spoke 2 has age 1, and
            // spoke 4 has age 11. Dividing by 13 leaves even that oldest one at about 0.15.
            const int age = (m_spinPhase - i + 12) % 12;
            painter.setPen(QPen(withAlpha(secondaryLabel(dark), 1.0 - age / 13.0), 1.5,
                                Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -3.5), QPointF(0, -6.5));
            // Twelve turns of 30 degrees complete the circle, each spoke being drawn upright in
            // the rotated coordinates.
            painter.rotate(30);
        }
        painter.restore();
    }
}

// The accessible name joins both texts with a comma, or is the name alone without a detail. The
// texts and the check mark have no setters, so a changed result needs a new row.
CityResultRow::CityResultRow(const QString& name, const QString& detail, bool showsCheck,
                             QWidget* parent)
    : OnboardingControl(parent), m_name(name), m_detail(detail), m_showsCheck(showsCheck)
{
    setAccessibleName(detail.isEmpty() ? name : name + QStringLiteral(", ") + detail);
}

void CityResultRow::clicked(QPointF)
{
    if (onSelect)
        onSelect();
}

void CityResultRow::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height(), midY = H / 2;
    if (hovering() || m_showsCheck) {
        // One pixel stays free above and below, which separates the highlights of rows that touch.
        const QRectF background(0, 1, W, H - 2);
        fillRounded(painter, background, 9,
                    withAlpha(accent(), m_showsCheck ? (dark ? 0.16 : 0.11) : (dark ? 0.1 : 0.07)));
        strokeRounded(painter, background.adjusted(0.5, 0.5, -0.5, -0.5), 9,
                      withAlpha(accent(), m_showsCheck ? 0.55 : 0.3), 1);
    }
    fillEllipse(painter, QRectF(7, midY - 10, 20, 20), withAlpha(accent(), dark ? 0.2 : 0.13));
    symbol(painter, QStringLiteral("mappin"), 9.5, QFont::DemiBold, accent(), QPointF(17, midY));
    // Room is kept at the right for the badge. In a checked row 300 wide the text is 236 wide and
    // ends at 272, and the badge starts at 276. The floor of 10 keeps the width positive in a very
    // narrow row.
    const qreal textWidth = std::max(W - 36 - (m_showsCheck ? 28 : 10), 10.0);
    // The two lines together run from 14 above the middle to 14 below it, meeting at midY + 1. A
    // name without a detail is centred alone.
    if (!m_detail.isEmpty()) {
        drawText(painter, m_name, QRectF(36, midY - 14, textWidth, 15), uiFont(12, QFont::DemiBold),
                 labelColor(dark), 0, Qt::AlignLeft, TextKit::LineBreak::tail);
        drawText(painter, m_detail, QRectF(36, midY + 1, textWidth, 13), uiFont(10),
                 secondaryLabel(dark), 0, Qt::AlignLeft, TextKit::LineBreak::tail);
    } else {
        drawText(painter, m_name, QRectF(36, (H - 15) / 2, textWidth, 16),
                 uiFont(12, QFont::DemiBold), labelColor(dark), 0, Qt::AlignLeft,
                 TextKit::LineBreak::tail);
    }
    if (m_showsCheck)
        checkBadge(painter, QPointF(W - 16, midY), 16, 7);
    paintFocus(painter, rect(), 9);
}
