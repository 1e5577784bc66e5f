/*
 * Paints a tile with packet and byte totals on the left and a column of bars on the right, or just
 * an error text. The constructor picks one of these two states and builds its parts empty;
 * setValues fills them from a snapshot and layoutContent places them. A later snapshot goes
 * through showSnapshot, which copies the old parts, refills and lays out again, and repaints only
 * where old and new differ. A tile cannot switch state or change its number of bars, so
 * showSnapshot then returns false and leaves the tile as it was.
 */
#include "BrenitCounterTile.h"

#include "look/HairlineView.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>

// The bar is empty and the row hidden until the first layout, so painting a new row draws nothing.
// The count is right-aligned so that the figures of all rows end on the same edge.
CounterBarRow::CounterBarRow(const QString& name, qint64 packets, TintColor tint, double maxPackets)
    : m_name(name, Typography::body(11, QFont::DemiBold)),
      m_count(FleetTileKit::grouped(packets), Typography::body(11, QFont::DemiBold),
              PaletteToken::textPrimary, Qt::AlignRight),
      m_packets(packets), m_maxPackets(maxPackets), m_tint(tint)
{
}

void CounterBarRow::layout(const QRectF& r, double maxPackets)
{
    // The horizontal plan is name, bar, count: the bar starts at 128, and the 204 taken off the
    // width is that 128 plus 76 at the right, which is the count's 70 and a gap of 6. A row 300
    // wide has room for a bar of 96, from 128 to 224, with the count's frame starting at 230.
    m_maxPackets = maxPackets;
    m_count.frame = QRectF(r.right() - 70, r.top(), 70, m_count.naturalHeight());
    // In a narrow column the name gives way to the count, which is never covered.
    const qreal countWidth = std::min(m_count.naturalWidth(), qreal(70));
    // Uses the count's real width, not its whole 70 frame, so a short count leaves the name more
    // room. In a row 150 wide with a count of 40, the name may take 102; the cap of 114 keeps it
    // 14 clear of the bar in wide rows.
    const qreal nameRoom = std::max(r.width() - countWidth - 8, qreal(0));
    m_name.frame =
        QRectF(r.left(), r.top(), std::min({m_name.naturalWidth(), qreal(114), nameRoom}),
               m_name.naturalHeight());
    // A largest count of zero gives a fraction of 0 instead of a division by zero. With 50 packets
    // against 100, a row 300 wide draws a bar of 48; a row of 204 or less draws none, as the width
    // is held at 0.
    const double fraction = m_maxPackets > 0 ? double(m_packets) / m_maxPackets : 0;
    m_bar = QRectF(r.left() + 128, r.top() + 3, std::max((r.width() - 204) * fraction, 0.0), 12);
    m_shown = true;
}

void CounterBarRow::setValues(const QString& name, qint64 packets)
{
    // Only the texts and the count change here. The frames and the bar still belong to the old
    // values until layout runs.
    m_name.text = name;
    m_count.text = FleetTileKit::grouped(packets);
    m_packets = packets;
}

QRegion CounterBarRow::changedArea(const CounterBarRow& before) const
{
    // A row hidden before and after left no pixels behind, whatever its values did meanwhile.
    if (!m_shown && !before.m_shown)
        return {};
    // A hidden row keeps its old frames, so its texts are compared as invisible. That way a row
    // that appears or disappears counts as a change even if its text and place are the same.
    const auto drawn = [](const CounterBarRow& row, const PaintedText& text) {
        PaintedText shown = text;
        shown.visible = row.m_shown && text.visible;
        return shown;
    };
    QRegion changed;
    // The leading :: is needed because this method's own name hides the free function that
    // compares two texts.
    changed += ::changedArea(drawn(before, before.m_name), drawn(*this, m_name)).toAlignedRect();
    changed += ::changedArea(drawn(before, before.m_count), drawn(*this, m_count)).toAlignedRect();
    // Bars without width all become the same null rectangle, so an empty bar that merely moved
    // causes no repaint.
    const auto bar = [](const CounterBarRow& row) {
        return row.m_shown && row.m_bar.width() > 0 ? row.m_bar : QRectF();
    };
    // The area joins the old and new bar, so a shrinking bar also clears the part it gives up. The
    // extra pixel on each side covers the smoothed edges.
    if (bar(before) != bar(*this) || before.m_tint.resolve() != m_tint.resolve())
        changed += (bar(before) | bar(*this)).adjusted(-1, -1, 1, 1).toAlignedRect();
    return changed;
}

void CounterBarRow::paint(QPainter& painter) const
{
    if (!m_shown)
        return;
    m_name.paint(painter);
    m_count.paint(painter);
    if (m_bar.width() > 0) {
        QColor fill = m_tint.resolve();
        fill.setAlphaF(0.85f);
        QPainterPath bar;
        bar.addRoundedRect(m_bar, 3, 3);
        // The state is saved around the fill so that antialiasing does not carry over to the rows
        // and labels painted next with the same painter.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(bar, fill);
        painter.restore();
    }
}

QString BrenitCounterTile::displayName(const QString& set)
{
    QString text = set;
    // The prefix goes first, while its underscores are still there to match.
    // "shield_feed_ssh_brute" becomes "ssh_brute", then "ssh brute", then "Ssh Brute". Letters
    // after the first of a word are lowered, so "DNS_block" gives "Dns Block".
    text.remove(QStringLiteral("shield_feed_"));
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    QString out;
    bool wordStart = true;
    for (const QChar c : text) {
        if (c.isSpace()) {
            wordStart = true;
            out += c;
            continue;
        }
        out += wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return out;
}

QString BrenitCounterTile::formatBytes(qint64 bytes)
{
    struct Unit {
        double scale;
        const char* name;
    };
    // The order from largest to smallest matters, as the first unit that fits wins: 2500000 misses
    // TB and GB and gives "2.5 MB". Counts below 1000 match no unit and are printed whole.
    static constexpr Unit units[] = {{1e12, " TB"}, {1e9, " GB"}, {1e6, " MB"}, {1e3, " KB"}};
    for (const Unit& unit : units) {
        if (double(bytes) >= unit.scale)
            return QString::number(double(bytes) / unit.scale, 'f', 1) + QLatin1String(unit.name);
    }
    return QString::number(bytes) + QStringLiteral(" B");
}

BrenitCounterTile::BrenitCounterTile(const BrenitCounterSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::brenitCounters, QStringLiteral("Brenit Counters"),
               QStringLiteral("chart.bar.fill"), FleetTileKit::updatedText(snapshot.updated),
               PaletteToken::brenit, TileMetrics::height(WidgetKind::brenitCounters), parent),
      m_divider(new HairlineView(this))
{
    setTrailingLabelGivesWay(true);
    // An error that is present but empty counts as success; showSnapshot applies the same test.
    // From here on, m_error having a value is what marks the error state.
    const bool failed = snapshot.error && !snapshot.error->isEmpty();
    if (failed) {
        m_error = FleetTileKit::errorText(QString());
        m_divider->hide();
    } else {
        const QFont caption = Typography::body(12, QFont::DemiBold);
        m_packetsLabel =
            PaintedText(QStringLiteral("TOTAL PACKETS"), caption, PaletteToken::textTertiary);
        m_packetsFont = Typography::display(44, QFont::DemiBold);
        m_packetsValue = PaintedText(QString(), m_packetsFont);
        m_bytesLabel =
            PaintedText(QStringLiteral("TOTAL BYTES"), Typography::body(9, QFont::DemiBold),
                        PaletteToken::textTertiary);
        m_bytesValue = PaintedText(QString(), Typography::display(13, QFont::DemiBold));
        // The number of rows is fixed here for the life of the tile. Their names, counts and scale
        // are placeholders that setValues and layoutContent replace.
        const std::size_t shown = std::min(snapshot.sets.size(), maxBars);
        for (std::size_t i = 0; i < shown; ++i)
            m_rows.emplace_back(QString(), 0, PaletteToken::brenit, 1);
        m_chartLabel = PaintedText(QString(), Typography::body(10, QFont::Medium),
                                   PaletteToken::textTertiary);
    }
    // Comes last because setValues writes into the parts built above and dereferences m_error or
    // m_chartLabel according to the state.
    setValues(snapshot);
}

void BrenitCounterTile::setValues(const BrenitCounterSnapshot& snapshot)
{
    setTrailing(FleetTileKit::updatedText(snapshot.updated));
    if (m_error) {
        m_error->text = snapshot.error.value_or(QString());
    } else {
        // Needs at least as many sets in the snapshot as there are rows, since the loop below
        // indexes both. The constructor builds the rows from the same snapshot, and showSnapshot
        // checks the number first.
        m_packetsValue.text = FleetTileKit::grouped(snapshot.totalPackets);
        m_bytesValue.text = formatBytes(snapshot.totalBytes);
        // The bars' scale is the largest count shown, which the layout finds.
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            m_rows[i].setValues(displayName(snapshot.sets[i].set), snapshot.sets[i].packets);
        // With 8 sets or fewer the plain title is shown; with 10 it reads "+ 2 more sets".
        m_chartLabel->text = snapshot.sets.size() <= maxBars
                                 ? QStringLiteral("PACKETS BY SET")
                                 : QStringLiteral("+ ") +
                                       QString::number(snapshot.sets.size() - maxBars) +
                                       QStringLiteral(" more sets");
    }

    // The tooltip lists every set, including those beyond the eight bars, and keeps the
    // underscores in the names.
    QStringList entries;
    for (const CounterSet& set : snapshot.sets) {
        QString name = set.set;
        name.remove(QStringLiteral("shield_feed_"));
        entries << name + QStringLiteral(": ") + FleetTileKit::grouped(set.packets);
    }
    setToolTip(QStringLiteral("Brenit counter summary \u2014 ") +
               FleetTileKit::grouped(snapshot.totalPackets) + QStringLiteral(" packets across ") +
               QString::number(snapshot.activeSetCount) + QStringLiteral(" rule set(s). ") +
               entries.join(QStringLiteral(" \u00b7 ")));
}

bool BrenitCounterTile::showSnapshot(const BrenitCounterSnapshot& snapshot)
{
    const bool failed = snapshot.error && !snapshot.error->isEmpty();
    // This check must come before anything is changed, so that a refusal leaves the tile intact.
    // Going from 9 sets to 12 is accepted, as both show eight bars; going from 5 to 6 is not.
    if (failed != m_error.has_value() ||
        (!failed && std::min(snapshot.sets.size(), maxBars) != m_rows.size()))
        return false;
    // Copies are taken before the refill because they hold the old frames and fonts as well as the
    // old texts. The comparison has to wait for the new layout, since a longer number can change
    // size and a new largest count rescales every bar.
    const std::optional<PaintedText> error = m_error, chartLabel = m_chartLabel;
    const PaintedText packets = m_packetsValue, bytes = m_bytesValue;
    const std::vector<CounterBarRow> rows = m_rows;
    setValues(snapshot);
    layoutContent(contentRect());
    QRegion changed;
    changed += FleetTileKit::changedArea(error, m_error).toAlignedRect();
    changed += FleetTileKit::changedArea(chartLabel, m_chartLabel).toAlignedRect();
    changed += changedArea(packets, m_packetsValue).toAlignedRect();
    changed += changedArea(bytes, m_bytesValue).toAlignedRect();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        changed += m_rows[i].changedArea(rows[i]);
    if (!changed.isEmpty())
        update(changed);
    return true;
}

std::size_t BrenitCounterTile::shownRows() const
{
    return std::size_t(std::count_if(m_rows.begin(), m_rows.end(),
                                     [](const CounterBarRow& row) { return row.isShown(); }));
}

void BrenitCounterTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    if (m_error) {
        FleetTileKit::placeAtBottom(*m_error, r, 14);
        return;
    }
    const qreal left = 0.42 * r.width();
    m_packetsLabel.frame = QRectF(r.left(), r.top() + 4, left, m_packetsLabel.naturalHeight());
    // The total may use the room up to the divider, and is drawn smaller rather than cut. It
    // is measured in its own size, which an earlier layout may have made smaller.
    m_packetsValue.font = m_packetsFont;
    // The wider of half the content less 8 and the 42 percent column wins: at 400 wide that is 192
    // against 168. Below 100 wide the column is the larger.
    m_packetsValue.frame =
        QRectF(r.left(), m_packetsLabel.frame.bottom() + 4, std::max(0.5 * r.width() - 8, left),
               m_packetsValue.naturalHeight());
    m_packetsValue.fitWidth(m_packetsFont, 0.4);
    m_bytesLabel.frame =
        QRectF(r.left(), m_packetsValue.frame.bottom() + 6, left, m_bytesLabel.naturalHeight());
    m_bytesValue.frame =
        QRectF(r.left(), m_bytesLabel.frame.bottom() + 2, left, m_bytesValue.naturalHeight());
    m_divider->setGeometry(QRectF(r.left() + 0.5 * r.width(), r.top(), 1, r.height()).toRect());

    const qreal x = r.left() + 0.5 * r.width() + 14;
    const qreal w = std::max(r.right() - x, qreal(0));
    if (m_chartLabel)
        m_chartLabel->frame = QRectF(x, r.top() + 4, w, 13);
    // The scale runs over all rows, even those that will not fit, so the bars keep their
    // proportions when the tile's height changes.
    double scale = 1;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        scale = i == 0 ? double(m_rows[i].packets()) : std::max(scale, double(m_rows[i].packets()));
    qreal y = r.top() + 22;
    bool fits = true;
    for (CounterBarRow& row : m_rows) {
        // Each row is 20 high with a step of 24, starting 22 below the top, so eight rows need a
        // height of 210. The first row that would cross the bottom hides itself and all after it.
        fits = fits && y + 20 <= r.bottom();
        if (!fits) {
            row.setShown(false);
            continue;
        }
        row.layout(QRectF(x, y, w, 20), scale);
        y += 24;
    }
}

void BrenitCounterTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the texts and bars land on top. The painter is created only
    // afterwards, because a widget can have just one active painter at a time.
    TileView::paintEvent(event);
    QPainter painter(this);
    if (m_error) {
        m_error->paint(painter);
        return;
    }
    for (const PaintedText* text : {&m_packetsLabel, &m_packetsValue, &m_bytesLabel, &m_bytesValue})
        text->paint(painter);
    for (const CounterBarRow& row : m_rows)
        row.paint(painter);
    if (m_chartLabel)
        m_chartLabel->paint(painter);
}
