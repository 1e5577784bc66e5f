/*
 * Shows the calculator's paper tape and animates a new line being typed, while older lines move up
 * and the paper springs. Positions and the number of typed characters are computed from the time
 * since the last append, so the timer only triggers updates and late ticks do no harm. load() and
 * hideEvent() put the append time far in the past, which makes all motion read as finished.
 * Painting goes through lines(), which turns the stored lines into drawable states.
 */
#include "CalculatorTapeView.h"

#include "CalculatorColors.h"
#include "DeskPainting.h"
#include "look/Fonts.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace CalculatorColors;

namespace {

// The paper's spring after a feed: from 2.6 points down back to rest.
constexpr double springMass = 0.45, springStiffness = 320, springDamping = 16;
constexpr double springStart = 2.6;

// Position of a damped spring released at rest, t seconds after the feed. The constants give w0 =
// 26.7 and zeta = 16 / 24 = 0.67, and t = 0 gives exactly 2.6. The formula needs zeta below 1: at
// 1 the division by wd fails, and above it the root has no real value.
double springOffset(double t)
{
    if (t < 0)
        return 0;
    const double w0 = std::sqrt(springStiffness / springMass);
    const double zeta = springDamping / (2 * std::sqrt(springStiffness * springMass));
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    const double decay = zeta * w0;
    return springStart * std::exp(-decay * t) * (std::cos(wd * t) + decay / wd * std::sin(wd * t));
}

// Time until the decaying envelope has fallen from 2.6 to 0.001 points: ln(2600) / 17.8, or about
// 0.44 seconds. Constants changed above carry through to here.
double springDuration()
{
    const double w0 = std::sqrt(springStiffness / springMass);
    const double zeta = springDamping / (2 * std::sqrt(springStiffness * springMass));
    return std::log(springStart / 0.001) / (zeta * w0);
}

} // namespace

// Shrinks the font in proportion when the text plus a reserve of 8 is wider than the line, but not
// below 9 points. A natural width of 300 in a line of 200 gives 15 * 200 / 300 = 10. A width of
// zero or less keeps the full size.
QFont CalculatorTapeView::lineFont(bool emphasized, const QString& text, qreal width)
{
    const QFont::Weight weight = emphasized ? QFont::DemiBold : QFont::Medium;
    QFont font = Fonts::font(FontDesign::monospaced, 15, weight);
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text) + 8;
    if (natural > width && width > 0)
        font = Fonts::font(FontDesign::monospaced, std::max(9.0, 15 * width / natural), weight);
    return font;
}

CalculatorTapeView::CalculatorTapeView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] { advance(); });
}

void CalculatorTapeView::setClock(std::function<double()> clock)
{
    m_clock = std::move(clock);
}

double CalculatorTapeView::now() const
{
    return m_clock ? m_clock() : DeskAnimationClock::now();
}

// Gives, for each character, the time after typing starts at which it appears. The pause depends
// on the character, with a small repeating variation that makes the rhythm uneven yet the same on
// every run. For "1 + 2" the first three times are 0.024, 0.076 and 0.113. The minimum step keeps
// the times rising.
std::vector<double> CalculatorTapeView::characterDeadlines(const QString& text)
{
    static constexpr double jitter[] = {0, 0.004, -0.003, 0.006, -0.004, 0.002};
    std::vector<double> out;
    double sum = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        double base = 0.024;
        if (c == QLatin1Char(' '))
            base = 0.048;
        else if (c == QChar(0x00D7) || c == QChar(0x00F7))
            base = 0.044;
        else if (c == QLatin1Char('+') || c == QChar(0x2212))
            base = 0.040;
        else if (c == QLatin1Char('='))
            base = 0.046;
        else if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            base = 0.030;
        sum += std::max(base + jitter[k % 6], 0.012);
        out.push_back(sum);
    }
    return out;
}

void CalculatorTapeView::load(const QStringList& lines)
{
    finishTyping();
    m_timer.stop();
    m_lines.clear();
    m_leaving.clear();
    const qsizetype count = std::min<qsizetype>(lines.size(), maxLines);
    for (qsizetype i = lines.size() - count; i < lines.size(); ++i) {
        // Lines sit at the bottom: the newest takes slot maxLines - 1, and a short tape leaves the
        // upper slots empty. Start and end are equal, so nothing moves.
        const int slot = int(maxLines - count + (i - (lines.size() - count)));
        m_lines.push_back({lines[i], int(lines[i].size()), false, slotY(slot), slotY(slot)});
    }
    m_appendTime = -1e9;
    update();
}

void CalculatorTapeView::append(const QString& line)
{
    finishTyping();
    m_leaving.clear();
    // The time is read here but stored only further down. currentY() still needs the previous
    // append time to tell where lines are in a move that is under way; storing the new time first
    // would make them jump.
    const double t = now();
    // Every line starts from where it shows now.
    for (Line& l : m_lines)
        l.fromY = currentY(l);
    m_lines.push_back({line, 0, true, 0, 0});
    const int c = int(m_lines.size());
    const int overflow = std::max(0, c - maxLines);
    for (int i = 0; i < c; ++i) {
        // With room left, the last line lands in slot maxLines - 1. On a full tape c is maxLines +
        // 1 and overflow is 1, so the oldest line gets slot -1 and moves out past the top.
        const int slot = i + (maxLines - std::min(c, maxLines)) - overflow;
        m_lines[std::size_t(i)].toY = slotY(slot);
    }
    m_lines.back().fromY = m_lines.back().toY + linePitch;
    // Lines pushed out are copied before they are erased, so they can still be painted while they
    // move away.
    for (int i = 0; i < overflow; ++i)
        m_leaving.push_back(m_lines[std::size_t(i)]);
    m_lines.erase(m_lines.begin(), m_lines.begin() + overflow);
    m_deadlines = characterDeadlines(line);
    m_typing = true;
    m_appendTime = t;
    if (isVisible())
        m_timer.start();
    update();
}

void CalculatorTapeView::finishTyping()
{
    if (m_typing && !m_lines.empty()) {
        Line& newest = m_lines.back();
        newest.visibleCount = int(newest.text.size());
        newest.showsCursor = false;
    }
    m_typing = false;
    update();
}

void CalculatorTapeView::advance()
{
    const double elapsed = now() - m_appendTime;
    if (m_typing && !m_lines.empty()) {
        const double typed = elapsed - typingDelay;
        Line& newest = m_lines.back();
        // Counts the deadlines already passed instead of adding one per tick, so a delayed tick
        // catches up at once.
        const int shown = int(std::count_if(m_deadlines.begin(), m_deadlines.end(),
                                            [typed](double d) { return d <= typed; }));
        newest.visibleCount = shown;
        const double last = m_deadlines.empty() ? 0 : m_deadlines.back();
        // The cursor stays 0.06 seconds after the last character. An empty line has no deadlines
        // and finishes after that time alone.
        if (typed >= last + 0.06)
            finishTyping();
    }
    if (elapsed >= removeDelay)
        m_leaving.clear();
    update();
    // The timer runs until typing, removal, line movement and spring are all over, whichever takes
    // longest.
    if (!m_typing && elapsed >= std::max({removeDelay, moveDuration, springDuration()}))
        m_timer.stop();
}

void CalculatorTapeView::hideEvent(QHideEvent* event)
{
    // Nothing animates off screen: the tape settles at once.
    finishTyping();
    m_leaving.clear();
    m_appendTime = -1e9;
    m_timer.stop();
    QWidget::hideEvent(event);
}

// Eases from the old to the new position, fast at first. Halfway in time the quadratic curve is at
// 0.75, so a move from 30 to 10 is already at 15. Past moveDuration the line rests at toY.
qreal CalculatorTapeView::currentY(const Line& line) const
{
    const double p = std::clamp((now() - m_appendTime) / moveDuration, 0.0, 1.0);
    static const QEasingCurve easeOut(QEasingCurve::OutQuad);
    return line.fromY + (line.toY - line.fromY) * easeOut.valueForProgress(p);
}

qreal CalculatorTapeView::paperOffset() const
{
    const double t = now() - m_appendTime;
    return t > springDuration() ? 0 : springOffset(t);
}

QColor CalculatorTapeView::inkFor(int index, int count) const
{
    if (index == count - 1)
        return paperText;
    if (index == count - 2)
        return paperMuted;
    return paperFaint;
}

QRectF CalculatorTapeView::clipRect() const
{
    // Leaves 6 points free at the bottom, so text stays clear of the torn edge. Line frames are
    // relative to this rectangle's corner.
    return {12, 2, std::max(0.0, width() - 24.0), std::max(0.0, height() - 8.0)};
}

std::vector<CalculatorTapeView::LineState> CalculatorTapeView::lines() const
{
    std::vector<LineState> out;
    const qreal w = clipRect().width();
    for (const Line& l : m_leaving)
        out.push_back({l.text, int(l.text.size()), false, paperFaint, false,
                       QRectF(0, currentY(l), w, lineHeight)});
    const int n = int(m_lines.size());
    for (int i = 0; i < n; ++i) {
        const Line& l = m_lines[std::size_t(i)];
        out.push_back({l.text, l.visibleCount, l.showsCursor, inkFor(i, n), i == n - 1,
                       QRectF(0, currentY(l), w, lineHeight)});
    }
    return out;
}

void CalculatorTapeView::paintEvent(QPaintEvent*)
{
    if (width() <= 10 || height() <= 10)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, paperOffset());

    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath paperPath;
    paperPath.moveTo(r.left(), r.top());
    paperPath.lineTo(r.right(), r.top());
    paperPath.lineTo(r.right(), r.bottom() - 4);
    // A torn lower edge, teeth 9 points apart and 4 deep.
    qreal x = r.right();
    bool deep = false;
    while (x > r.left()) {
        x -= 9;
        // The last tooth is cut off at the left side when the width is no multiple of 9.
        paperPath.lineTo(std::max(x, r.left()), deep ? r.bottom() - 4 : r.bottom());
        deep = !deep;
    }
    paperPath.closeSubpath();
    painter.fillPath(paperPath.translated(0, 2), black(0.08));
    painter.fillPath(paperPath, paper);
    painter.setPen(QPen(paperBorder, 0.8));
    painter.drawPath(paperPath);

    const QRectF clip = clipRect();
    painter.setClipRect(clip);
    painter.translate(clip.topLeft());
    for (const LineState& line : lines()) {
        if (line.frame.height() <= 2 || line.frame.width() <= 2)
            continue;
        // Measured with the full text, not the part typed so far; otherwise a long line would
        // shrink while it is being typed.
        const QFont font = lineFont(line.emphasized, line.text, line.frame.width());
        const QFontMetricsF metrics(font);
        const QString visible = line.text.left(std::max(0, line.visibleCount));
        const qreal textHeight = metrics.height();
        const qreal top = line.frame.top() + (line.frame.height() - textHeight) * 0.5;
        painter.setFont(font);
        painter.setPen(line.ink);
        painter.drawText(QPointF(line.frame.left(), top + metrics.ascent()), visible);
        if (line.showsCursor) {
            const qreal cx = metrics.horizontalAdvance(visible) + 1.5;
            const QRectF cursor(cx, line.frame.top() + 2, std::max(0.42 * 15, 2.6),
                                std::max(line.frame.height() - 4, 4.0));
            // A cursor that would stick out past the end of the line is left out.
            if (cursor.right() <= line.frame.right())
                painter.fillRect(cursor, withAlpha(line.ink, 0.35));
        }
    }
}

// Paints a capsule, its radius half the height, with a light line on top that is inset by 4 at
// both ends to stay off the round corners.
void CalculatorSlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    painter.fillPath(
        [&] {
            QPainterPath p;
            p.addRoundedRect(r, r.height() / 2, r.height() / 2);
            return p;
        }(),
        rgb(0.30, 0.24, 0.18, 0.46));
    painter.fillRect(QRectF(4, 0, std::max(0.0, r.width() - 8), 1), white(0.25));
}
