/*
 * Shows a timer's state in a small capsule that hides itself while there is no timer. The status
 * is not kept but asked of the source each time: refreshFromCenter() decides on visibility and
 * runs the display timer, whose ticks lead to updateText(), which turns status and clock into a
 * Display. Size and painting read only that stored Display, so a new status has no effect on them
 * until updateText() has run. onStatusChange reports that the pill appeared, disappeared or
 * changed what it shows.
 */
#include "TimerStatusPill.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <cmath>

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(std::clamp(alpha, qreal(0), qreal(1))));
    return color;
}

// "m:ss"; minutes are not capped.
QString countdown(qint64 seconds)
{
    // 75 seconds give "1:15", and 3605 give "60:05".
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QString::number(seconds % 60).rightJustified(2, QLatin1Char('0'));
}

const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

} // namespace

TimerStatusPill::Display TimerStatusPill::display(const Status& status, const QDateTime& now)
{
    Display display;
    // The alarm goes before the other fields, so an end date or a remainder still set does not
    // bring the countdown back.
    if (status.alarm) {
        display.text = QStringLiteral("TIME'S UP");
        display.icon = QStringLiteral("bell.fill");
        display.alarm = true;
        display.accessibleLabel = QStringLiteral("Timer alarm, time is up");
        return display;
    }
    double remaining = 0;
    if (status.running && status.endDate) {
        // An end date already past gives a negative span, which is held at 0.
        remaining = std::max(0.0, double(now.msecsTo(*status.endDate)) / 1000.0);
        display.icon = QStringLiteral("timer");
    } else {
        // Also reached by a running timer without an end date; it keeps the timer icon and shows
        // the stored remainder, or "0:00" without one.
        remaining = std::max(0, status.pausedRemaining.value_or(0));
        display.icon = status.running ? QStringLiteral("timer") : QStringLiteral("pause.fill");
        display.paused = !status.running;
    }
    // Rounded up, so 59.2 seconds left read "1:00" and 0.1 read "0:01"; "0:00" appears only when
    // nothing is left.
    display.text = countdown(qint64(std::max(0.0, std::ceil(remaining))));
    display.accessibleLabel =
        QStringLiteral("Timer ") +
        (status.running ? QStringLiteral("running") : QStringLiteral("paused")) +
        QStringLiteral(", ") + display.text + QStringLiteral(" remaining");
    return display;
}

TimerStatusPill::TimerStatusPill(StatusSource source, QWidget* parent)
    : HoverButton(parent), m_source(std::move(source))
{
    // An explicit hide() keeps the parent's show() from revealing the pill before there is a
    // status.
    hide();
    setAccessibleName(QStringLiteral("Timer status"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Two ticks a second keep the shown second from lagging by much more than half a second.
    m_displayTimer.setInterval(500);
    connect(&m_displayTimer, &QTimer::timeout, this, [this] {
        if (const std::optional<Status> current = status())
            updateText(*current);
        else
            refreshFromCenter();
    });
    refreshFromCenter();
}

TimerStatusPill::~TimerStatusPill() = default;

void TimerStatusPill::setStatusSource(StatusSource source)
{
    m_source = std::move(source);
    refreshFromCenter();
}

std::optional<TimerStatusPill::Status> TimerStatusPill::status() const
{
    return m_source ? m_source() : std::nullopt;
}

void TimerStatusPill::refreshFromCenter()
{
    const std::optional<Status> current = status();
    if (!current) {
        // isHidden() asks for the pill's own flag; isVisible() would also be false under a hidden
        // parent, and the display timer would be left running.
        if (isHidden())
            return;
        hide();
        m_displayTimer.stop();
        if (onStatusChange)
            onStatusChange();
        return;
    }
    const bool wasHidden = isHidden();
    show();
    updateText(*current);
    if (!m_displayTimer.isActive())
        m_displayTimer.start();
    // Needed besides the call in updateText(), which stays silent if the pill returns with the
    // text it had when it was hidden, such as a pause at "5:00".
    if (wasHidden && onStatusChange)
        onStatusChange();
}

void TimerStatusPill::updateText(const Status& status)
{
    const Display next = display(status, clock());
    const bool changed = next.text != m_display.text || next.icon != m_display.icon ||
                         next.alarm != m_display.alarm || next.paused != m_display.paused;
    m_display = next;
    setAccessibleName(next.accessibleLabel);
    if (changed) {
        updateGeometry();
        if (onStatusChange)
            onStatusChange();
    }
    // Repaints even without a change, because the alarm's text stands still while its fill pulses.
    update();
}

QFont TimerStatusPill::textFont()
{
    return Fonts::font(FontDesign::plain, 9.5, QFont::DemiBold);
}

qreal TimerStatusPill::widthFor(const QString& text)
{
    // The text starts at 26, so the 42 leave 16 to its right: an advance of 30.2 gives 31 + 42 =
    // 73.
    return std::ceil(QFontMetricsF(textFont()).horizontalAdvance(text)) + 42;
}

QSize TimerStatusPill::sizeHint() const
{
    return {int(widthFor(m_display.text)), 24};
}

void TimerStatusPill::paintEvent(QPaintEvent*)
{
    if (isHidden())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the 1 pixel outline inside the widget; a height of 24 leaves 23
    // and a radius of 11.5.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = bounds.height() / 2;

    const QColor tint = m_display.alarm    ? Palette::down()
                        : m_display.paused ? Palette::textSecondary()
                                           : Palette::timer();
    qreal fill = 0.13;
    if (m_display.alarm) {
        // Pulses at the rate the display timer redraws it.
        const qreal t = qreal(referenceDate.msecsTo(clock())) / 1000.0;
        // Moves the fill between 0.13 and 0.21, about every 0.79 seconds. It follows the clock,
        // not a count of paints, so extra repaints do not speed it up.
        fill += 0.08 * std::abs(std::sin(4 * t));
    }
    if (isHovering())
        fill += 0.06;
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, radius, radius);
    painter.fillPath(capsule, withAlpha(tint, fill));
    painter.setPen(QPen(withAlpha(tint, m_display.alarm ? 0.72 : 0.48), 1));
    painter.drawPath(capsule);

    Symbols::paint(painter, QRectF(10, (height() - 12) * 0.5, 12, 12), m_display.icon, 10,
                   QFont::DemiBold, tint);

    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(m_display.alarm ? Palette::down() : Palette::textPrimary());
    painter.drawText(QRectF(26, (height() - metrics.height()) * 0.5,
                            std::max(qreal(0), width() - 26.0), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_display.text);
}
