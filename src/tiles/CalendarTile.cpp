/*
 * Shows the next calendar events as rows of time, title and location, or a message when there is
 * nothing to list or no access. The constructor picks one of these states from the snapshot and
 * the tile keeps it: showSnapshot turns down a snapshot that needs another. Texts are set first;
 * layoutContent then gives them the frames that painting, line wrapping and the comparison of old
 * and new rows rely on. A click on the message's button goes to a callback that the owner sets
 * after construction.
 */
#include "CalendarTile.h"

#include "look/ChromeButton.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/TileClock.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Counts the events, not the rows: seven events read "7 upcoming" above four rows, and an empty
// list reads "0 upcoming".
QString countText(const CalendarSnapshot& snapshot)
{
    switch (snapshot.access) {
    case CalendarSnapshot::Access::authorized:
        return QString::number(snapshot.events.size()) + QStringLiteral(" upcoming");
    case CalendarSnapshot::Access::needsPermission:
        return QStringLiteral("Not connected");
    case CalendarSnapshot::Access::denied:
        return QStringLiteral("Off");
    }
    // Reached only by a value outside the three cases. Without a default case, compilers can warn
    // when an access state is added and not handled here.
    return {};
}

} // namespace

// The fonts are ready before the body runs, which setEvents depends on. No frames are set here;
// they come with layoutContent.
CalendarTile::CalendarTile(const CalendarSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::calendar, QStringLiteral("Calendar"), QStringLiteral("calendar"),
               countText(snapshot), PaletteToken::system, TileMetrics::height(WidgetKind::calendar),
               parent),
      m_access(snapshot.access), m_timeFont(Typography::digits(9.5, QFont::Medium)),
      m_titleFont(Typography::body(11.5, QFont::Medium)),
      m_detailFont(Typography::body(9, QFont::Normal))
{
    switch (snapshot.access) {
    case CalendarSnapshot::Access::authorized:
        if (snapshot.events.empty()) {
            // No title and no action, so no button is made. The rows stay empty, by which
            // showSnapshot knows a message state.
            configureMessage(QStringLiteral("Nothing scheduled"),
                             QStringLiteral("No events in the next 7 days."), std::nullopt, {});
            break;
        }
        // Must exist before setEvents, which fills in the text only if there is a footer. With an
        // empty text it takes no room and is not painted.
        m_footer = PaintedText(QString(), Typography::body(9.5, QFont::Normal),
                               PaletteToken::textSecondary);
        setEvents(snapshot);
        break;
    case CalendarSnapshot::Access::needsPermission:
        // The lambda goes through requestAccess because the owner's callback is still empty at
        // this point; it is looked up at the click.
        configureMessage(
            QStringLiteral("Connect your calendar"),
            QStringLiteral("Vantobel shows your next meetings. Access stays on this computer."),
            QStringLiteral("Connect Calendar"), [this] { requestAccess(); });
        break;
    case CalendarSnapshot::Access::denied:
        configureMessage(
            QStringLiteral("Calendar access is off"),
            QStringLiteral("Enable calendar access for Vantobel in its calendar settings."),
            QStringLiteral("Open Settings"), [this] { openSettings(); });
        break;
    }
}

// Makes all rows anew and without frames, so layoutContent has to run before they are painted or
// compared.
void CalendarTile::setEvents(const CalendarSnapshot& snapshot)
{
    m_rows.clear();
    // The header counts every event; the rows are the first four, the event's end and
    // calendar not shown.
    for (size_t i = 0; i < std::min(snapshot.events.size(), maxRows); ++i) {
        const CalendarEvent& event = snapshot.events[i];
        Row row;
        row.time = PaintedText(timeText(event), m_timeFont, PaletteToken::textSecondary);
        // Kept apart from the text's own font, which fitWidth may make smaller. Without it, a time
        // once shrunk would stay small in a wider tile.
        row.timeFont = m_timeFont;
        row.title = PaintedText(event.title, m_titleFont, PaletteToken::textPrimary);
        if (event.location)
            row.detail = PaintedText(*event.location, m_detailFont, PaletteToken::textTertiary);
        m_rows.push_back(std::move(row));
    }
    // An absent list counts as an empty one, which clears a footer left from the snapshot before.
    if (m_footer)
        m_footer->text = footerText(snapshot.skippedCalendars.value_or(std::vector<QString>{}));
}

bool CalendarTile::showSnapshot(const CalendarSnapshot& snapshot)
{
    // Tested before anything is changed, so a refused snapshot leaves the tile as it was. Going
    // from three events to none is refused; from three to five is not, since rows may come and go
    // while some remain.
    if (snapshot.access != m_access || snapshot.events.empty() != m_rows.empty())
        return false;
    // The message states show fixed texts.
    if (m_rows.empty())
        return true;

    // Copied with their frames, as setEvents and layoutContent replace them. The footer can be
    // dereferenced here: the constructor makes it before the call that first fills the rows.
    const std::vector<Row> before = m_rows;
    const PaintedText footer = *m_footer;
    // Taken now, since the lines are worked out from the footer's present text and frame.
    const QStringList footerLinesBefore = footerLines();
    setEvents(snapshot);
    // Has to come before the comparison, which needs the frames of the new rows.
    layoutContent(contentRect());

    QRegion changed;
    // The same strip that paintEvent fills; the two must stay alike, or a moved line leaves
    // traces.
    const auto hairline = [](const Row& row) {
        return QRectF(row.frame.left(), row.frame.bottom() - 1, row.frame.width(), 1);
    };
    // A row that comes or goes: all of it, and whatever its texts reach.
    const auto whole = [](const Row& row) {
        QRectF area = row.frame | row.time.inkRect() | row.title.inkRect();
        if (row.detail)
            area |= row.detail->inkRect();
        return area.adjusted(-2, -2, 2, 2);
    };
    // Runs to the longer list. From two rows to four, rows 0 and 1 are compared text by text and
    // rows 2 and 3 are painted whole; from four to two, the old rows 2 and 3 are used, so that
    // they are wiped.
    for (size_t i = 0; i < std::max(before.size(), m_rows.size()); ++i) {
        if (i >= before.size() || i >= m_rows.size()) {
            changed += whole(i < before.size() ? before[i] : m_rows[i]).toAlignedRect();
            continue;
        }
        const Row &was = before[i], &now = m_rows[i];
        changed += changedArea(was.time, now.time).toAlignedRect();
        changed += changedArea(was.title, now.title).toAlignedRect();
        if (was.detail && now.detail)
            changed += changedArea(*was.detail, *now.detail).toAlignedRect();
        else if (was.detail || now.detail) {
            // Just one of the two is set here, and its area serves both for drawing a new location
            // and for wiping an old one.
            const PaintedText& detail = was.detail ? *was.detail : *now.detail;
            changed += (detail.frame | detail.inkRect()).adjusted(-2, -2, 2, 2).toAlignedRect();
        }
        // A row that gains a location may grow, which moves its line and the rows below; both the
        // old and the new place are painted.
        if (hairline(was) != hairline(now))
            changed += (hairline(was) | hairline(now)).adjusted(-1, -1, 1, 1).toAlignedRect();
    }
    // The footer draws its own wrapped lines.
    if (footer.frame != m_footer->frame || footerLinesBefore != footerLines())
        changed += (footer.frame | m_footer->frame).adjusted(-2, -2, 2, 2).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
    // Can change when no row does: a fifth event turns "4 upcoming" into "5 upcoming" while the
    // same four rows stay.
    setTrailing(countText(snapshot));
    return true;
}

void CalendarTile::configureMessage(const QString& message, const QString& detail,
                                    const std::optional<QString>& buttonTitle,
                                    std::function<void()> action)
{
    m_message =
        PaintedText(message, Typography::body(13, QFont::DemiBold), PaletteToken::textPrimary);
    m_detail =
        PaintedText(detail, Typography::body(10, QFont::Normal), PaletteToken::textSecondary);
    // Needs both: a title without an action, or the reverse, gives no button.
    if (buttonTitle && action) {
        // A child of the tile: the button, and its click, end with the tile.
        m_button = new ChromeButton(*buttonTitle, QStringLiteral("calendar.badge.plus"), this);
        m_button->onClick = std::move(action);
    }
}

void CalendarTile::requestAccess()
{
    if (onRequestAccess)
        onRequestAccess();
}

void CalendarTile::openSettings()
{
    if (onOpenSettings)
        onOpenSettings();
}

// If today is Monday, an event today shows its time alone, one on Tuesday "Tmrw" and the time, one
// on Wednesday the short day name and the time. All-day events are settled first and name no day.
// The text is fixed when the rows are made, so "Tmrw" stays past midnight until the next snapshot.
QString CalendarTile::timeText(const CalendarEvent& event)
{
    if (event.isAllDay)
        return QStringLiteral("All day");
    const QString time = DateTexts::shortTime(event.start);
    const QDate day = TileClock::local(event.start).date();
    const QDate today = TileClock::local(TileClock::now()).date();
    if (day == today)
        return time;
    if (day == today.addDays(1))
        return QStringLiteral("Tmrw ") + time;
    return QLocale().dayName(day.dayOfWeek(), QLocale::ShortFormat) + u' ' + time;
}

QStringList CalendarTile::wrappedLines(const QString& text, const QFont& font, qreal width,
                                       qreal height)
{
    // As many lines as fit the height, at least one.
    const int fitting = std::max(int(std::floor(height / QFontMetricsF(font).lineSpacing())), 1);
    return wrapLines(text, font, width, fitting, QTextOption::WordWrap);
}

QString CalendarTile::footerText(const std::vector<QString>& skipped)
{
    if (skipped.empty())
        return {};
    QStringList names;
    for (const QString& name : skipped)
        names.append(QStringLiteral("“%1”").arg(name));
    // Safe on the list as the empty case has returned. One name gives the singular sentence; A, B
    // and C give “A”, “B” and “C”, each in its quotes. Passing both texts in one arg call keeps a
    // "%2" inside a calendar's name from being replaced.
    const QString last = names.takeLast();
    return names.isEmpty()
               ? QStringLiteral("The calendar %1 is too large or too complex to read.").arg(last)
               : QStringLiteral("The calendars %1 and %2 are too large or too complex to read.")
                     .arg(names.join(QStringLiteral(", ")), last);
}

// Depends on the frame, so it is right only after layoutContent. Painting and showSnapshot both
// use it and so agree on the lines.
QStringList CalendarTile::footerLines() const
{
    if (!m_footer || m_footer->text.isEmpty())
        return {};
    return wrappedLines(m_footer->text, m_footer->font, m_footer->frame.width(),
                        m_footer->frame.height());
}

QStringList CalendarTile::detailLines() const
{
    if (!m_detail)
        return {};
    return wrappedLines(m_detail->text, m_detail->font, m_detail->frame.width(),
                        m_detail->frame.height());
}

// A title of 14.2 gives 15 + 2 + 3 = 20; a location of 11.5 adds 12 + 1, making 33, and the
// minimum applies to either. The 2 and the 1 are the gaps that layoutContent leaves above the
// title and the location. A location of no height counts as none.
qreal CalendarTile::rowHeight(qreal titleHeight, std::optional<qreal> locationHeight)
{
    const qreal location =
        locationHeight && std::ceil(*locationHeight) > 0 ? std::ceil(*locationHeight) + 1 : 0;
    return std::max(std::ceil(titleHeight) + 2 + location + 3, minimumRowHeight);
}

// The pointers lead into the tile's own members; those to rows are dead after the next setEvents.
std::vector<const PaintedText*> CalendarTile::labels() const
{
    std::vector<const PaintedText*> result;
    for (const Row& row : m_rows) {
        result.push_back(&row.time);
        result.push_back(&row.title);
        if (row.detail)
            result.push_back(&*row.detail);
    }
    if (m_message)
        result.push_back(&*m_message);
    if (m_detail)
        result.push_back(&*m_detail);
    if (m_footer && !m_footer->text.isEmpty())
        result.push_back(&*m_footer);
    return result;
}

void CalendarTile::layoutContent(QRect rect)
{
    const QRectF r(rect);
    qreal y = r.top();
    // The times' column is 88 points, or as wide as the widest time (larger text), up to
    // 45 % of the width.
    qreal column = 88;
    // Measured in the full-size font, as the text's own font may have been shrunk by an earlier
    // layout.
    for (const Row& row : m_rows)
        column = std::max(column, std::ceil(textWidth(row.timeFont, row.time.text)));
    // At a width of 300 the limit is 135, so a time of 150 is held to 135. At 160 it would be 72,
    // and the 88 stands.
    column = std::min(column, std::max(qreal(88), std::floor(0.45 * r.width())));
    // Still too wide (larger text in a narrow tile): the time is drawn smaller, never cut.
    const qreal gap = column + 8;
    // Rows keep their height and are never dropped for lack of room.
    for (Row& row : m_rows) {
        const qreal titleHeight = row.title.naturalHeight();
        const std::optional<qreal> locationHeight =
            row.detail ? std::optional<qreal>(row.detail->naturalHeight()) : std::nullopt;
        row.frame = QRectF(r.left(), y, r.width(), rowHeight(titleHeight, locationHeight));
        const qreal x = row.frame.left(), top = row.frame.top();
        row.time.frame = QRectF(x, top + 3, column, row.time.naturalHeight());
        row.time.fitWidth(row.timeFont);
        row.title.frame =
            QRectF(x + gap, top + 2, std::max(row.frame.width() - gap, qreal(0)), titleHeight);
        if (row.detail)
            row.detail->frame = QRectF(x + gap, row.title.frame.bottom() + 1,
                                       row.title.frame.width(), *locationHeight);
        y += row.frame.height();
    }
    if (m_footer && !m_footer->text.isEmpty()) {
        // The calendars left out, at the bottom, never over the rows: beside four rows in a
        // small tile in the lines left, the last cut.
        const qreal line = QFontMetricsF(m_footer->font).lineSpacing();
        const int fitting = std::max(int(std::floor((r.bottom() - y) / line)), 1);
        const QStringList lines =
            wrappedLines(m_footer->text, m_footer->font, r.width(), fitting * line);
        // Rounded up so that footerLines finds room for the same lines: two lines of 12.4 need
        // 24.8, and a height of 24 would hold only one.
        const qreal height = std::ceil(line * qreal(std::max<qsizetype>(lines.size(), 1)));
        // Rests on the bottom edge unless that reaches into the rows. With the bottom at 200, a
        // height of 12 and rows ending at 190, it starts at 190, not 188, and runs past the edge.
        m_footer->frame = QRectF(r.left(), std::max(r.bottom() - height, y), r.width(), height);
    }
    if (m_message && m_detail) {
        const qreal top = r.top() + std::max(0.22 * r.height(), qreal(0));
        m_message->frame = QRectF(r.left(), top, r.width(), m_message->naturalHeight());
        m_detail->frame = QRectF(r.left(), m_message->frame.bottom() + 4, r.width(), detailHeight);
        if (m_button) {
            const QSize size = m_button->sizeHint();
            m_button->setGeometry(
                QRectF(r.left(), m_detail->frame.bottom() + 8, size.width(), size.height())
                    .toRect());
        }
    }
}

void CalendarTile::paintEvent(QPaintEvent* event)
{
    // Comes first, so that the rows and texts lie on top of what the base class paints.
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor hairline = Palette::hairline();
    for (const Row& row : m_rows) {
        painter.fillRect(QRectF(row.frame.left(), row.frame.bottom() - 1, row.frame.width(), 1),
                         hairline);
        row.time.paint(painter);
        row.title.paint(painter);
        if (row.detail)
            row.detail->paint(painter);
    }
    if (m_footer && !m_footer->text.isEmpty()) {
        const QFontMetricsF metrics(m_footer->font);
        painter.setFont(m_footer->font);
        painter.setPen(m_footer->color.resolve());
        qreal y = m_footer->frame.top();
        // drawText takes the baseline, so the ascent is added to the top of each line.
        for (const QString& line : footerLines()) {
            painter.drawText(QPointF(m_footer->frame.left(), y + metrics.ascent()), line);
            y += metrics.lineSpacing();
        }
    }
    if (m_message)
        m_message->paint(painter);
    if (m_detail) {
        const QFontMetricsF metrics(m_detail->font);
        painter.setFont(m_detail->font);
        painter.setPen(m_detail->color.resolve());
        qreal y = m_detail->frame.top();
        for (const QString& line : detailLines()) {
            painter.drawText(QPointF(m_detail->frame.left(), y + metrics.ascent()), line);
            y += metrics.lineSpacing();
        }
    }
}
