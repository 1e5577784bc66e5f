/*
 * Draws the calculator's background and runs the tile that ties engine, display, keys and paper
 * tape together. Keys from the keypad, the function strip and the keyboard all meet in handleKey,
 * which presses the engine first, then records a finished line and last refreshes the display from
 * the engine's new state. The style is fixed at construction and decides the colours, which child
 * views show and where they sit. The geometry is worked out by a static function that touches no
 * widget, and layoutContent applies it.
 */
#include "CalculatorTile.h"

#include "CalculatorColors.h"
#include "CalculatorDisplayView.h"
#include "CalculatorKeypadView.h"
#include "CalculatorTapeStore.h"
#include "CalculatorTapeView.h"
#include "DeskPainting.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>

using namespace CalculatorColors;

CalculatorBackdropView::CalculatorBackdropView(CalculatorStyle s, QWidget* parent)
    : QWidget(parent), style(s)
{
    // The corners outside the rounded path stay unpainted, and glass paints nothing at all, so
    // what lies beneath has to show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void CalculatorBackdropView::paintEvent(QPaintEvent*)
{
    if (width() <= 4 || height() <= 4 || style == CalculatorStyle::glass)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps a one-pixel outline on whole pixels and inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = DeskPainting::rounded(r, 14);
    if (style == CalculatorStyle::tapeDesk) {
        DeskPainting::fillVertical(painter, path, creamTop, creamBottom);
        painter.setPen(QPen(white(0.42), 1));
        painter.drawPath(path);
        painter.save();
        // The ruling runs from edge to edge, so without the clip it would cross the rounded
        // corners.
        painter.setClipPath(path);
        painter.setPen(QPen(black(0.012), 1));
        for (qreal y = 10; y < height(); y += 7)
            painter.drawLine(QPointF(0, y), QPointF(width(), y));
        painter.restore();
        return;
    }
    DeskPainting::fillVertical(painter, path, neonBgTop, neonBgBottom);
    painter.save();
    painter.setClipPath(path);
    // A radial gradient is circular, so the painter is squeezed vertically about the oval's centre
    // to make an ellipse. For the 360 by 280 oval a circle of radius 180 is scaled by 280/360,
    // which gives a vertical reach of 140. The filled square has the oval's width as its side
    // because the scale shortens it to the oval's height.
    const auto glow = [&](const QRectF& oval, const QColor& color) {
        QRadialGradient gradient(oval.center(), oval.width() / 2);
        gradient.setColorAt(0, color);
        gradient.setColorAt(1, withAlpha(color, 0));
        painter.save();
        painter.translate(oval.center());
        painter.scale(1, oval.height() / oval.width());
        painter.translate(-oval.center());
        painter.fillRect(
            QRectF(oval.left(), oval.center().y() - oval.width() / 2, oval.width(), oval.width()),
            gradient);
        painter.restore();
    };
    // Both ovals hang over the panel's edges: this one reaches 100 past the right side and 120
    // above the top. The clip cuts off the rest.
    glow(QRectF(width() - 260, -120, 360, 280), withAlpha(neonMagenta, 0.22));
    glow(QRectF(-140, height() - 170, 360, 300), withAlpha(neonCyan, 0.18));
    painter.restore();
    // The outline comes after the restore, since the clip would cut away the outer half of its
    // stroke.
    painter.setPen(QPen(withAlpha(neonViolet, 0.28), 1.2));
    painter.drawPath(path);
}

// ---- CalculatorTile ----

QString CalculatorTile::trailingFor(CalculatorStyle style, qsizetype count)
{
    // The count matters to the desk look alone: 0 gives "Tape · empty", 1 gives "Tape · 1 entry"
    // and 2 gives "Tape · 2 entries". The tile passes the size of its whole history, not the three
    // lines on the paper.
    switch (style) {
    case CalculatorStyle::tapeDesk:
        if (count == 0)
            return QStringLiteral("Tape · empty");
        return QStringLiteral("Tape · %1 %2")
            .arg(count)
            .arg(count == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
    case CalculatorStyle::glass:
        return QStringLiteral("Glass · Standard");
    case CalculatorStyle::neon:
        return QStringLiteral("Neon · Standard");
    }
    return {};
}

QColor CalculatorTile::accentColor(CalculatorStyle style)
{
    switch (style) {
    case CalculatorStyle::tapeDesk:
        return Palette::calculator();
    case CalculatorStyle::glass:
        return rgb(0.22, 0.42, 0.91);
    case CalculatorStyle::neon:
        return rgb(0.31, 0.90, 1.00);
    }
    return {};
}

CalculatorTile::CalculatorTile(const QUuid& widgetID, const CalculatorConfig& config,
                               QWidget* parent)
    : CalculatorTile(widgetID, config, Tape::userDefaults, parent)
{
}

CalculatorTile::CalculatorTile(const QUuid& widgetID, const CalculatorConfig& config, Tape tape,
                               QWidget* parent)
    : TileView(WidgetKind::calculator, QStringLiteral("Calculator"),
               QStringLiteral("plus.forwardslash.minus"), QString(),
               config.style == CalculatorStyle::tapeDesk ? TintColor(PaletteToken::calculator)
                                                         : TintColor(accentColor(config.style)),
               TileMetrics::height(WidgetKind::calculator), parent),
      m_widgetID(widgetID), m_tapeKeeping(tape), m_style(config.style),
      m_history(tape == Tape::userDefaults ? CalculatorTapeStore::load(widgetID) : QStringList())
{
    // Later siblings stack above earlier ones, so the backdrop must be created first or it would
    // cover the other views.
    m_backdrop = new CalculatorBackdropView(m_style, this);
    m_tape = new CalculatorTapeView(this);
    m_slot = new CalculatorSlotView(this);
    m_display = new CalculatorDisplayView(m_style, this);
    m_strip = new CalculatorSciStripView(this);
    m_keypad = new CalculatorKeypadView(m_style, this);

    // The guarded pointer turns null when the tile is destroyed, so a key callback that outlives
    // it does nothing.
    QPointer<CalculatorTile> self = this;
    const auto forward = [self](const CalculatorKey& key) {
        if (self)
            self->handleKey(key);
    };
    m_keypad->onKey = forward;
    m_strip->onKey = forward;

    setTrailing(trailingFor(m_style, m_history.size()));
    // With five stored entries this starts at index 2; with three or fewer it starts at 0.
    if (!m_history.isEmpty())
        m_tape->load(m_history.mid(std::max<qsizetype>(0, m_history.size() - 3)));
    updateDisplay();
    setAccessibleName(QStringLiteral("Calculator. Display ") + m_engine.shownText() +
                      QStringLiteral("."));
}

void CalculatorTile::handleKey(const CalculatorKey& key)
{
    // Taking the focus after a click on a key lets the user carry on by keyboard.
    if (window())
        setFocus(Qt::OtherFocusReason);
    // A key that yields no line leaves the tape and its store untouched.
    if (const std::optional<QString> line = m_engine.press(key))
        appendTape(*line);
    // Both views are told of the key whatever its source, so typed keys flash as clicked ones do.
    m_keypad->flash(key);
    m_strip->flash(key);
    updateDisplay();
}

void CalculatorTile::updateDisplay()
{
    const QString shown = m_engine.shownText();
    const QString expression = m_engine.expressionText();
    m_display->setTexts(expression, shown);
    m_keypad->setActiveOperator(m_engine.pendingOperator);
    setAccessibleName(QStringLiteral("Calculator. ") + expression + QLatin1Char(' ') + shown +
                      QLatin1Char('.'));
}

void CalculatorTile::appendTape(const QString& line)
{
    m_history.append(line);
    // The oldest entries go first, and trimming before the save keeps the stored tape within the
    // limit too.
    if (m_history.size() > CalculatorTapeStore::maxLines)
        m_history = m_history.mid(m_history.size() - CalculatorTapeStore::maxLines);
    if (m_tapeKeeping == Tape::userDefaults)
        CalculatorTapeStore::save(m_history, m_widgetID);
    // Glass and neon keep a history as well, but only the desk look feeds the paper.
    if (m_style == CalculatorStyle::tapeDesk)
        m_tape->append(line);
    setTrailing(trailingFor(m_style, m_history.size()));
}

CalculatorTile::Frames CalculatorTile::frames(CalculatorStyle style, const QRectF& rect)
{
    Frames f;
    f.backdrop = rect;
    const qreal w = rect.width();
    qreal keypadTop = rect.top();
    switch (style) {
    case CalculatorStyle::tapeDesk: {
        f.showsTape = true;
        // The paper takes 78% of the width, held between 200 and 380, then shrinks to leave 12
        // free, but not below 120. A width of 400 gives 312 and a width of 180 gives 168. At 100
        // it stays 120 and overhangs by 10 on either side.
        const qreal p = std::min(std::max(0.78 * w, 200.0), 380.0);
        const qreal paper = w - 12 >= 120 ? std::min(p, w - 12) : 120;
        f.tape = QRectF(rect.center().x() - paper / 2, rect.top(), paper, 70);
        // The slot is inset by 7% of the width, between 20 and 36: at 400 that is 28 a side,
        // leaving 344. Below a width of 40 the slot's width is held at 0.
        const qreal inset = std::min(std::max(0.07 * w, 20.0), 36.0);
        f.slot = QRectF(rect.left() + inset, rect.top() + 71, std::max(0.0, w - 2 * inset), 4);
        f.display = QRectF(rect.left(), rect.top() + 80, w, 60);
        keypadTop = f.display.bottom() + 10;
        break;
    }
    case CalculatorStyle::glass:
        f.display = QRectF(rect.left(), rect.top(), w, 104);
        keypadTop = f.display.bottom() + 12;
        break;
    case CalculatorStyle::neon:
        f.showsStrip = true;
        f.display = QRectF(rect.left(), rect.top(), w, 98);
        f.strip = QRectF(rect.left(), f.display.bottom() + 8, w, 24);
        // The strip is 24 high, so this leaves a gap of 6: display 0 to 98, strip 106 to 130,
        // keypad from 136.
        keypadTop = f.strip.top() + 30;
        break;
    }
    // The keypad takes whatever height remains; a rectangle too short for the views above gives it
    // height 0 rather than a negative one.
    f.keypad = QRectF(rect.left(), keypadTop, w, std::max(0.0, rect.bottom() - keypadTop));
    return f;
}

void CalculatorTile::layoutContent(QRect rect)
{
    // QRect's bottom() is one short of the edge.
    const Frames f = frames(m_style, QRectF(rect.x(), rect.y(), rect.width(), rect.height()));
    const auto place = [](QWidget* view, const QRectF& frame) {
        // Fractional frames grow outwards to whole pixels, so no edge is cut: 36.3 to 293.7
        // becomes 36 to 294.
        view->setGeometry(frame.toAlignedRect());
    };
    place(m_backdrop, f.backdrop);
    place(m_display, f.display);
    place(m_keypad, f.keypad);
    m_tape->setVisible(f.showsTape);
    m_slot->setVisible(f.showsTape);
    m_strip->setVisible(f.showsStrip);
    if (f.showsTape) {
        place(m_tape, f.tape);
        place(m_slot, f.slot);
    }
    if (f.showsStrip)
        place(m_strip, f.strip);
}

std::optional<CalculatorKey> CalculatorTile::keyFor(const QKeyEvent* event)
{
    // Named keys are matched before the text because Return, Backspace and Escape can carry
    // control characters as their text.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return CalculatorKey::equals;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return CalculatorKey::backspace;
    case Qt::Key_Escape:
        return CalculatorKey::clear;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return std::nullopt;
    // Only the first character counts; the rest of a longer text is ignored.
    const QChar c = text[0];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return CalculatorKey::digitKey(QString(c));
    // The locale's decimal key too: under a comma locale the keypad's separator types ",".
    if (QLocale().decimalPoint() == QString(c))
        return CalculatorKey::decimal;
    // A point is accepted under every locale, so a comma locale takes both "," and ".". A comma
    // under a point locale matches nothing here.
    switch (c.unicode()) {
    case '.':
        return CalculatorKey::decimal;
    case '+':
        return CalculatorKey::add;
    case '-':
        return CalculatorKey::subtract;
    case '*':
    case 'x':
    case 'X':
        return CalculatorKey::multiply;
    case '/':
        return CalculatorKey::divide;
    case '=':
        return CalculatorKey::equals;
    case '%':
        return CalculatorKey::percent;
    case 'c':
    case 'C':
        return CalculatorKey::clear;
    default:
        return std::nullopt;
    }
}

void CalculatorTile::keyPressEvent(QKeyEvent* event)
{
    // Control, Alt and Meta combinations are left to the base class, so Ctrl+C does not clear the
    // calculator. Shift is not in the mask, because many layouts need it to type "+" or "*".
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!held) {
        if (const std::optional<CalculatorKey> key = keyFor(event)) {
            handleKey(*key);
            event->accept();
            return;
        }
    }
    // Keys the calculator has no use for go on to the base class, so its own key handling still
    // works.
    TileView::keyPressEvent(event);
}
