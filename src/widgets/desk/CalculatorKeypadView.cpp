/*
 * Draws two key surfaces, the main keypad and the neon row of function chips, and turns left mouse
 * clicks on them into calls of onKey. A static table gives the keys of each surface, and one
 * geometry function places them for both painting and hit testing, so what is seen and what is hit
 * agree. The pressed state has two sources, the mouse and flash(), which share one member and one
 * timer. Colours for the keypad come from a separate function per look, chosen at paint time.
 */
#include "CalculatorKeypadView.h"

#include "CalculatorColors.h"
#include "DeskPainting.h"
#include "look/AccessibleRole.h"
#include "look/Fonts.h"
#include "look/Palette.h"

#include <QMouseEvent>
#include <QPainter>

using namespace CalculatorColors;

namespace {

// The look functions fill this by position, with thirteen values in the order declared here.
// Adding, removing or moving a member therefore means editing every one of those lists. An empty
// pair of braces there gives an empty slab or an invalid colour, and both mean that this part is
// not drawn.
struct KeyLook {
    std::optional<QColor> slab; // desk look: the darker edge under the key
    QColor start, end;
    QColor outline;
    qreal outlineWidth = 1;
    QColor glow; // fill shadow or glow (invalid: none)
    qreal glowBlur = 0;
    QPointF glowOffset;
    qreal titleSize = 18;
    QFont::Weight titleWeight = QFont::DemiBold;
    QColor title;
    QColor titleGlow;  // invalid: none
    bool moves = true; // a pressed key moves down by a point
};

// The glass keys are translucent: on a dark tile the function and operator keys come out
// dark, and their inks, chosen for a light surface, would vanish into them.
const QColor glassInkSoftOnDark = white(0.78);
const QColor glassAccentOnDark = rgb(0.6, 0.73, 1);

// Only the number, zero and function keys change their fill when pressed; the operator and equals
// keys show a press just by moving down. The highlighted flag is read for operators alone, and
// dark changes two inks: that of the function keys and that of an operator that is not
// highlighted.
KeyLook glassKey(CalculatorKeyRole role, bool pressed, bool highlighted, bool dark)
{
    KeyLook k;
    switch (role) {
    case CalculatorKeyRole::number:
    case CalculatorKeyRole::zero:
        // Pressing lowers the opacity of both gradient ends, here from 0.58 to 0.46 at the top and
        // from 0.34 to 0.24 at the bottom, so more of the tile shows through.
        k = {{},
             white(pressed ? 0.46 : 0.58),
             white(pressed ? 0.24 : 0.34),
             white(0.7),
             1,
             black(0.1),
             2,
             {0, 1},
             19,
             QFont::DemiBold,
             glassInk,
             {},
             true};
        break;
    case CalculatorKeyRole::function:
        k = {{},
             white(pressed ? 0.2 : 0.28),
             white(0.15),
             white(0.46),
             1,
             {},
             0,
             {},
             14,
             QFont::DemiBold,
             dark ? glassInkSoftOnDark : glassInkSoft,
             {},
             true};
        break;
    case CalculatorKeyRole::op:
        // The highlighted operator swaps its faint accent tint for a solid gradient with a glow,
        // and its ink turns white on light and dark tiles alike.
        if (highlighted)
            k = {{},
                 rgb(0.365, 0.576, 1),
                 glassAccentDeep,
                 white(0.3),
                 1,
                 withAlpha(glassAccent, 0.45),
                 10,
                 {},
                 21,
                 QFont::DemiBold,
                 Qt::white,
                 {},
                 true};
        else
            k = {{},
                 withAlpha(glassAccent, 0.2),
                 withAlpha(glassAccent, 0.1),
                 withAlpha(glassAccent, 0.28),
                 1,
                 {},
                 0,
                 {},
                 21,
                 QFont::DemiBold,
                 dark ? glassAccentOnDark : glassAccentDeep,
                 {},
                 true};
        break;
    case CalculatorKeyRole::equals:
        k = {{},
             rgb(1, 0.604, 0.329),
             glassEqualsDeep,
             white(0.3),
             1,
             rgb(0.96, 0.46, 0.21, 0.45),
             10,
             {},
             22,
             QFont::Bold,
             Qt::white,
             {},
             true};
        break;
    }
    return k;
}

// A press recolours only the top of the number and zero keys. All neon keys have moves set, so the
// others show a press by the shift in drawKey.
KeyLook neonKey(CalculatorKeyRole role, bool pressed, bool highlighted)
{
    KeyLook k;
    switch (role) {
    case CalculatorKeyRole::number:
    case CalculatorKeyRole::zero:
        k = {{},
             pressed ? rgb(0.12, 0.16, 0.44) : rgb(0.094, 0.118, 0.322),
             rgb(0.055, 0.07, 0.212),
             withAlpha(neonCyan, 0.42),
             1,
             {},
             0,
             {},
             18,
             QFont::DemiBold,
             rgb(0.91, 0.965, 1),
             withAlpha(neonCyan, 0.45),
             true};
        break;
    case CalculatorKeyRole::function:
        k = {{},
             rgb(0.141, 0.094, 0.329),
             rgb(0.094, 0.063, 0.235),
             withAlpha(neonViolet, 0.5),
             1,
             {},
             0,
             {},
             14,
             QFont::DemiBold,
             neonViolet,
             {},
             true};
        break;
    case CalculatorKeyRole::op:
        // The highlighted operator inverts the scheme: bright fill with near-black bold ink, in
        // place of a dark fill with bright glowing ink.
        if (highlighted)
            k = {{},
                 neonMagenta,
                 rgb(0.627, 0.227, 1),
                 white(0.35),
                 1,
                 withAlpha(neonMagenta, 0.65),
                 14,
                 {},
                 21,
                 QFont::Bold,
                 rgb(0.078, 0.031, 0.173),
                 {},
                 true};
        else
            k = {{},
                 rgb(0.251, 0.094, 0.322),
                 rgb(0.149, 0.063, 0.235),
                 withAlpha(neonMagenta, 0.6),
                 1,
                 {},
                 0,
                 {},
                 21,
                 QFont::DemiBold,
                 rgb(1, 0.502, 0.878),
                 withAlpha(neonMagenta, 0.55),
                 true};
        break;
    case CalculatorKeyRole::equals:
        k = {{},
             neonCyan,
             neonLime,
             white(0.45),
             1,
             withAlpha(neonCyan, 0.65),
             14,
             {},
             22,
             QFont::Bold,
             rgb(0.024, 0.086, 0.18),
             {},
             true};
        break;
    }
    return k;
}

// The one look that uses slabs. Its pressed flag is read only for the number and zero keys;
// function, operator and equals keys keep their slab and have moves off, so they are painted the
// same whether pressed or not.
KeyLook deskKey(CalculatorKeyRole role, bool pressed, bool highlighted)
{
    KeyLook k;
    switch (role) {
    case CalculatorKeyRole::number:
    case CalculatorKeyRole::zero:
        // A pressed number key loses its slab and moves down, which reads as the key sinking into
        // the desk. The two values go together: with the slab kept, the face would slide over its
        // own edge.
        if (pressed)
            k = {std::nullopt,
                 rgb(0.933, 0.902, 0.847),
                 rgb(0.894, 0.859, 0.796),
                 rgb(0.808, 0.753, 0.675, 0.9),
                 1,
                 {},
                 0,
                 {},
                 18,
                 QFont::DemiBold,
                 deskInk,
                 {},
                 true};
        else
            k = {rgb(0.52, 0.45, 0.37, 0.28),
                 rgb(1, 0.988, 0.961),
                 rgb(0.937, 0.902, 0.839),
                 rgb(0.808, 0.753, 0.675, 0.9),
                 1,
                 {},
                 0,
                 {},
                 18,
                 QFont::DemiBold,
                 deskInk,
                 {},
                 false};
        break;
    case CalculatorKeyRole::function:
        k = {rgb(0.52, 0.45, 0.37, 0.2),
             rgb(0.941, 0.91, 0.855),
             rgb(0.871, 0.824, 0.753),
             rgb(0.784, 0.722, 0.627, 0.9),
             1,
             {},
             0,
             {},
             13.5,
             QFont::DemiBold,
             deskInkSoft,
             {},
             false};
        break;
    case CalculatorKeyRole::op:
        // Highlighting lightens the dark fill slightly and replaces the thin white outline with a
        // clay one 1.5 wide.
        if (highlighted)
            k = {rgb(0.08, 0.07, 0.06, 0.35),
                 rgb(0.329, 0.322, 0.337),
                 rgb(0.165, 0.161, 0.18),
                 withAlpha(clay, 0.85),
                 1.5,
                 {},
                 0,
                 {},
                 21,
                 QFont::DemiBold,
                 rgb(0.973, 0.937, 0.878),
                 {},
                 false};
        else
            k = {rgb(0.08, 0.07, 0.06, 0.35),
                 rgb(0.243, 0.243, 0.267),
                 rgb(0.125, 0.125, 0.145),
                 white(0.1),
                 1,
                 {},
                 0,
                 {},
                 21,
                 QFont::DemiBold,
                 rgb(0.973, 0.937, 0.878),
                 {},
                 false};
        break;
    case CalculatorKeyRole::equals:
        k = {rgb(0.47, 0.19, 0.08, 0.35),
             rgb(0.933, 0.486, 0.306),
             clayDeep,
             white(0.28),
             1,
             {},
             0,
             {},
             22,
             QFont::Bold,
             rgb(1, 0.98, 0.957),
             {},
             false};
        break;
    }
    return k;
}

QFont keyFont(qreal size, QFont::Weight weight)
{
    return Fonts::font(FontDesign::rounded, size, weight);
}

} // namespace

// The table is built on first use and then shared by painting, hit testing and flash(). Pressed
// state is compared by key, not by cell, so a key listed twice would light up in both places.
const std::vector<CalculatorKeypadView::Cell>& CalculatorKeypadView::cells()
{
    using K = CalculatorKey;
    using R = CalculatorKeyRole;
    // Columns of a row must add up, spans included: the 0 key starts at column 0 with span 2, so
    // the decimal key follows at column 2. Digit keys differ only in their text, which the
    // comparison of keys includes.
    static const std::vector<Cell> table = {
        {K::clear, QStringLiteral("AC"), R::function, 0, 0, 1},
        {K::sign, QStringLiteral("±"), R::function, 1, 0, 1},
        {K::percent, QStringLiteral("%"), R::function, 2, 0, 1},
        {K::divide, QStringLiteral("÷"), R::op, 3, 0, 1},
        {K::digitKey("7"), QStringLiteral("7"), R::number, 0, 1, 1},
        {K::digitKey("8"), QStringLiteral("8"), R::number, 1, 1, 1},
        {K::digitKey("9"), QStringLiteral("9"), R::number, 2, 1, 1},
        {K::multiply, QStringLiteral("×"), R::op, 3, 1, 1},
        {K::digitKey("4"), QStringLiteral("4"), R::number, 0, 2, 1},
        {K::digitKey("5"), QStringLiteral("5"), R::number, 1, 2, 1},
        {K::digitKey("6"), QStringLiteral("6"), R::number, 2, 2, 1},
        {K::subtract, QString(QChar(0x2212)), R::op, 3, 2, 1},
        {K::digitKey("1"), QStringLiteral("1"), R::number, 0, 3, 1},
        {K::digitKey("2"), QStringLiteral("2"), R::number, 1, 3, 1},
        {K::digitKey("3"), QStringLiteral("3"), R::number, 2, 3, 1},
        {K::add, QStringLiteral("+"), R::op, 3, 3, 1},
        {K::digitKey("0"), QStringLiteral("0"), R::zero, 0, 4, 2},
        {K::decimal, QStringLiteral("."), R::number, 2, 4, 1},
        {K::equals, QStringLiteral("="), R::equals, 3, 4, 1},
    };
    return table;
}

CalculatorKeypadView::CalculatorKeypadView(CalculatorStyle style, QWidget* parent)
    : QWidget(parent), m_style(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicking a key leaves the keyboard focus where it is, so typing can go on in the widget that
    // had it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(this, QAccessible::Grouping);
    setAccessibleName(QStringLiteral("Calculator keypad"));
    // Single shot, because one timeout ends one flash by clearing the pressed key. A mouse press
    // has to stop this timer, or it would clear the key being held.
    m_flashEnd.setSingleShot(true);
    m_flashEnd.setInterval(flashMilliseconds);
    connect(&m_flashEnd, &QTimer::timeout, this, [this] { setPressed(std::nullopt); });
}

void CalculatorKeypadView::setStyle(CalculatorStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    update();
}

void CalculatorKeypadView::setActiveOperator(std::optional<CalculatorOperator> op)
{
    if (m_activeOperator == op)
        return;
    m_activeOperator = op;
    update();
}

// Flash, mouse and timer all change the pressed key through here, and an unchanged key costs no
// repaint, which matters while the pointer moves within one key. The timer is left alone; callers
// stop or start it.
void CalculatorKeypadView::setPressed(std::optional<CalculatorKey> key)
{
    if (m_pressedKey == key)
        return;
    m_pressedKey = key;
    update();
}

void CalculatorKeypadView::flash(const CalculatorKey& key)
{
    const auto& all = cells();
    // Function strip keys such as the square root have no cell here. They return before the timer
    // is touched, so a flash already showing runs on undisturbed.
    if (std::none_of(all.begin(), all.end(), [&](const Cell& c) { return c.key == key; }))
        return;
    // A second flash within the 90 milliseconds takes over from the first and gets its own full
    // time.
    m_flashEnd.stop();
    setPressed(key);
    m_flashEnd.start();
}

// Shares out what is left after three gaps across and four down. Bounds of 221 by 228 give columns
// of (221 - 21) / 4 = 50 and rows of (228 - 28) / 5 = 40. The 0 key in row 4 then starts at y = 4
// * 47 = 188 and is 2 * 50 + 7 = 107 wide, since its span takes in the gap between its columns.
QRectF CalculatorKeypadView::cellRect(const Cell& cell, const QRectF& bounds)
{
    const qreal cw = (bounds.width() - 3 * gap) * 0.25;
    const qreal rh = (bounds.height() - 4 * gap) / 5;
    const qreal x = bounds.left() + cell.column * (cw + gap);
    const qreal y = bounds.top() + cell.row * (rh + gap);
    const qreal w = cell.span * cw + (cell.span - 1) * gap;
    // Bounds smaller than the gaps alone would give negative sizes; these become zero.
    return {x, y, std::max(w, 0.0), std::max(rh, 0.0)};
}

// Tests the same rectangles that are painted. With columns 50 wide, x = 53 falls in the gap
// between 50 and 57 and finds no key in the upper four rows, but hits the 0 key in the last.
std::optional<CalculatorKey> CalculatorKeypadView::keyAt(const QPointF& point, const QRectF& bounds)
{
    if (bounds.width() <= 10 || bounds.height() <= 10)
        return std::nullopt;
    for (const Cell& cell : cells()) {
        if (cellRect(cell, bounds).contains(point))
            return cell.key;
    }
    return std::nullopt;
}

void CalculatorKeypadView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A flash still running would otherwise time out during the press and clear the held key, and
    // the release would then deliver nothing.
    m_flashEnd.stop();
    // Clears a leftover flash key without a repaint. If the press then lands in a gap, setPressed
    // sees no change and returns early, so the update() below is what removes the flash from the
    // screen.
    m_pressedKey.reset();
    setPressed(keyAt(event->position(), rect()));
    update();
    event->accept();
}

// The pressed key follows the pointer: pressing 7 and dragging to 8 makes 8 the pressed key, and
// releasing there delivers 8. Over a gap or outside the view no key is pressed, though dragging
// back picks one up again.
void CalculatorKeypadView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    setPressed(keyAt(event->position(), rect()));
}

void CalculatorKeypadView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Taken as a copy before the state is cleared, since both the comparison and the callback
    // below still need it.
    const std::optional<CalculatorKey> old = m_pressedKey;
    setPressed(std::nullopt);
    // The callback comes last, after the pressed state is cleared. A handler may call flash() for
    // the same key, and clearing afterwards would wipe that flash out. An unset onKey is skipped.
    if (old && keyAt(event->position(), rect()) == old && onKey)
        onKey(*old);
}

void CalculatorKeypadView::paintEvent(QPaintEvent* event)
{
    const QRectF bounds = rect();
    if (bounds.width() <= 10 || bounds.height() <= 10)
        return;
    // Nothing is drawn unless columns and rows are more than 8 in size, which takes a width above
    // 8 * 4 + 21 = 53 and a height above 8 * 5 + 28 = 68.
    if ((bounds.width() - 3 * gap) * 0.25 <= 8 || (bounds.height() - 4 * gap) / 5 <= 8)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Cell& cell : cells()) {
        const QRectF r = cellRect(cell, bounds);
        // Skips cells away from the area to repaint. The margin of 3 is there because a key paints
        // outside its cell: the slab reaches 2 below it and a pressed key moves down by 1.
        if (!r.intersects(QRectF(event->rect()).adjusted(-3, -3, 3, 3)))
            continue;
        const bool pressed = m_pressedKey == cell.key;
        // Two empty optionals compare equal, so a set operator is asked for explicitly before the
        // comparison.
        const bool highlighted = cell.role == CalculatorKeyRole::op && m_activeOperator &&
                                 cell.key.op() == m_activeOperator;
        drawKey(painter, cell, r, pressed, highlighted);
    }
}

// Paints from back to front: slab, glow, fill, outline, title. The rectangle is a copy, so moving
// a pressed key does not affect the caller's geometry.
void CalculatorKeypadView::drawKey(QPainter& painter, const Cell& cell, QRectF rect, bool pressed,
                                   bool highlighted) const
{
    KeyLook k;
    qreal radius = 10;
    switch (m_style) {
    case CalculatorStyle::glass:
        k = glassKey(cell.role, pressed, highlighted, Palette::isDark());
        radius = 12;
        break;
    case CalculatorStyle::neon:
        k = neonKey(cell.role, pressed, highlighted);
        break;
    case CalculatorStyle::tapeDesk:
        k = deskKey(cell.role, pressed, highlighted);
        break;
    }
    // The slab has a fixed radius of 10, which matches the desk look, the only one that sets a
    // slab. A change to that look's radius has to be made here too.
    if (k.slab)
        painter.fillPath(DeskPainting::rounded(rect.translated(0, 2), 10), *k.slab);
    // Done before the path is built, so that glow, fill, outline and title all move together.
    if (pressed && k.moves)
        rect.translate(0, 1);
    const QPainterPath path = DeskPainting::rounded(rect, radius);
    // Painted ahead of the fill, which then covers the part of the glow under the key.
    if (k.glow.isValid())
        DeskPainting::paintGlow(painter, path, k.glow, k.glowBlur, k.glowOffset);
    DeskPainting::fillVertical(painter, path, k.start, k.end);
    painter.setPen(QPen(k.outline, k.outlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    const QFont font = keyFont(k.titleSize, k.titleWeight);
    const QSizeF size = DeskPainting::textSize(font, cell.title);
    // Centres the measured title: on a key from x = 0 to 50, a title 12 wide starts at 25 - 6 =
    // 19.
    const QPointF at(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2);
    DeskPainting::drawGlowingText(painter, at, cell.title, font, k.title, k.titleGlow, 6);
}

// ---- CalculatorSciStripView ----

const std::vector<CalculatorSciStripView::Chip>& CalculatorSciStripView::chips()
{
    // The position in this table is the chip's identity: pressed state, geometry and accent colour
    // all go by index, so reordering the entries moves the chips and changes their colours.
    static const std::vector<Chip> table = {
        {CalculatorKey::squareRoot, QStringLiteral("√")},
        {CalculatorKey::pi, QStringLiteral("π")},
        {CalculatorKey::square, QStringLiteral("x²")},
        {CalculatorKey::reciprocal, QStringLiteral("1/x")},
        {CalculatorKey::answer, QStringLiteral("ANS")},
    };
    return table;
}

CalculatorSciStripView::CalculatorSciStripView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(this, QAccessible::Grouping);
    setAccessibleName(QStringLiteral("Scientific functions"));
    m_flashEnd.setSingleShot(true);
    // Uses the keypad's duration, so a key flashes equally long on either surface.
    m_flashEnd.setInterval(CalculatorKeypadView::flashMilliseconds);
    connect(&m_flashEnd, &QTimer::timeout, this, [this] { setPressed(std::nullopt); });
}

// Chips share the width left by the gaps. With five chips and a width of 224, each is (224 - 24) /
// 5 = 40 wide and the chip at index 2 starts at 46 * 2 = 92. They fill the full height.
QRectF CalculatorSciStripView::chipRect(int index, const QSizeF& bounds)
{
    const int n = int(chips().size());
    const qreal cw = (bounds.width() - gap * (n - 1)) / n;
    return {(cw + gap) * index, 0, std::max(cw, 0.0), bounds.height()};
}

std::optional<int> CalculatorSciStripView::chipAt(const QPointF& point, const QSizeF& bounds)
{
    // The height limit is lower than the keypad's, as the strip is a single low row. paintEvent
    // uses the same limits, so a strip that is not drawn takes no clicks.
    if (bounds.width() <= 10 || bounds.height() <= 4)
        return std::nullopt;
    for (int i = 0; i < int(chips().size()); ++i) {
        if (chipRect(i, bounds).contains(point))
            return i;
    }
    return std::nullopt;
}

void CalculatorSciStripView::setPressed(std::optional<int> index)
{
    if (m_pressedIndex == index)
        return;
    m_pressedIndex = index;
    update();
}

// Translates the key into its index, the form in which the strip holds its pressed state. Keys
// without a chip, such as digits, change nothing.
void CalculatorSciStripView::flash(const CalculatorKey& key)
{
    const auto& all = chips();
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const Chip& c) { return c.key == key; });
    if (found == all.end())
        return;
    m_flashEnd.stop();
    setPressed(int(found - all.begin()));
    m_flashEnd.start();
}

void CalculatorSciStripView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The same order as in the keypad: stop the flash, drop its index silently, set the new one,
    // then repaint even if the press hit no chip.
    m_flashEnd.stop();
    m_pressedIndex.reset();
    setPressed(chipAt(event->position(), size()));
    update();
    event->accept();
}

void CalculatorSciStripView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        setPressed(chipAt(event->position(), size()));
}

void CalculatorSciStripView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Kept before clearing, and the callback runs after it, so a handler that flashes the chip is
    // not undone. The index came from chipAt or flash, so it is within the table.
    const std::optional<int> old = m_pressedIndex;
    setPressed(std::nullopt);
    if (old && chipAt(event->position(), size()) == old && onKey)
        onKey(chips()[std::size_t(*old)].key);
}

void CalculatorSciStripView::paintEvent(QPaintEvent*)
{
    if (width() <= 10 || height() <= 4)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = Fonts::font(FontDesign::rounded, 10.5, QFont::DemiBold);
    for (int i = 0; i < int(chips().size()); ++i) {
        const QRectF c = chipRect(i, size());
        // Accents alternate by index: the root, square and ANS chips are cyan, π and 1/x violet.
        const QColor accent = i % 2 == 0 ? neonCyan : neonViolet;
        const QPainterPath path = DeskPainting::rounded(c, c.height() * 0.5);
        // A press tints only the top of the gradient with the accent; the lower colour stays.
        DeskPainting::fillVertical(
            painter, path, m_pressedIndex == i ? withAlpha(accent, 0.22) : rgb(0.11, 0.125, 0.345),
            rgb(0.071, 0.078, 0.251));
        painter.setPen(QPen(withAlpha(accent, 0.48), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        const QString title = chips()[std::size_t(i)].title;
        const QSizeF size = DeskPainting::textSize(font, title);
        painter.setFont(font);
        painter.setPen(accent);
        // The top is a fixed 7 above the centre and does not depend on the measured height. The
        // extra point of width keeps a measurement that comes out slightly short from cutting the
        // last glyph.
        painter.drawText(QRectF(c.center().x() - size.width() / 2, c.center().y() - 7,
                                size.width() + 1, size.height()),
                         Qt::AlignLeft | Qt::AlignTop, title);
    }
}
