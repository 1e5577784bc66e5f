/*
 * Shows a NetworkSnapshot as a tile: the texts are labels that the tile paints itself, while the
 * pill, sparkline, signal bars, VPN dot and dividers are child widgets. The constructor fixes the
 * sections shown and the ping target, setValues puts a snapshot into labels and children, and
 * layoutContent then places both, since fitting depends on the texts. showSnapshot takes the same
 * path for a later snapshot and repaints just the label areas that changed. m_labels is shared by
 * layout, painting and mouse handling, which finds the address by its label's frame.
 */
#include "NetworkTile.h"

#include "IPDetailsPopover.h"
#include "NetworkProbes.h"
#include "look/Fonts.h"
#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "model/NetworkConfig.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

const QString dash = QStringLiteral("—");

QColor alpha(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

PaintedText label(const QString& text, qreal size, QFont::Weight weight, PaletteToken color)
{
    return {text, Typography::body(size, weight), color};
}

// No text of the tile is drawn smaller than this, whatever the width.
constexpr qreal smallestPoints = 7;

// Takes the base font, made smaller down to the tile's smallest size until the text fits its
// frame: an address in a line is drawn smaller rather than cut.
void fitToFrame(PaintedText& text, const QFont& base)
{
    // The smallest size is taken from a font made by Fonts, so that it is compared with the base
    // in the same units. Capping the factor at 1 covers a base that is already smaller than that.
    const qreal smallest = Fonts::font(FontDesign::plain, smallestPoints).pointSizeF();
    text.fitWidth(base, std::min(qreal(1), smallest / base.pointSizeF()));
}

bool fits(const PaintedText& text)
{
    return std::ceil(textWidth(text.font, text.text)) <= std::ceil(text.frame.width());
}

// A line of parts joined by a wide separator, the separator narrowed step by step while the
// line is wider than its frame.
void narrowSeparators(PaintedText& text, const QString& wide)
{
    const QString parts[] = {wide, QStringLiteral("  ·  "), QStringLiteral(" · ")};
    QString current = wide;
    // The first round replaces the wide separator with itself and so just tests the fit. If no
    // separator fits, the text keeps the narrowest one. The change is made in the text itself, so
    // a caller has to pass a freshly built text to get the wide form back.
    for (const QString& separator : parts) {
        text.text.replace(current, separator);
        current = separator;
        if (fits(text))
            return;
    }
}

} // namespace

// The pill -----------------------------------------------------------------------------

NetworkStatusPill::NetworkStatusPill(Status status, QWidget* parent)
    : QWidget(parent), m_status(status)
{
    const QString name = word(status);
    // The painted word is in capitals; the accessible name turns ONLINE into Online.
    setAccessibleName(name.left(1) + name.mid(1).toLower());
}

void NetworkStatusPill::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    const QString name = word(status);
    setAccessibleName(name.left(1) + name.mid(1).toLower());
    update();
}

// The offline case leaves the switch and shares the final return, so a value outside the
// enumeration reads as OFFLINE too. colorToken follows the same scheme.
QString NetworkStatusPill::word(Status status)
{
    switch (status) {
    case Status::online:
        return QStringLiteral("ONLINE");
    case Status::degraded:
        return QStringLiteral("DEGRADED");
    case Status::offline:
        break;
    }
    return QStringLiteral("OFFLINE");
}

PaletteToken NetworkStatusPill::colorToken(Status status)
{
    switch (status) {
    case Status::online:
        return PaletteToken::up;
    case Status::degraded:
        return PaletteToken::warning;
    case Status::offline:
        break;
    }
    return PaletteToken::down;
}

void NetworkStatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = Palette::color(colorToken(m_status));
    const qreal h = height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(alpha(color, 0.1));
    // A corner radius of half the height makes the ends full half circles.
    painter.drawRoundedRect(rect(), h / 2, h / 2);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(10, h / 2 - 2.5, 5, 5));
    QFont font = Fonts::font(FontDesign::plain, 8.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    PaintedText text(word(m_status), font, color);
    // The dot covers 10 to 15, so the word starts 7 after it and its frame ends 2 short of the
    // right edge. The max keeps the width from going negative in a very narrow pill.
    text.frame = QRectF(22, 0, std::max(width() - 24, 0), h);
    text.paint(painter);
}

// The sparkline ------------------------------------------------------------------------

NetworkSparklineView::NetworkSparklineView(std::vector<double> samples, QWidget* parent)
    : QWidget(parent), m_samples(std::move(samples))
{
}

void NetworkSparklineView::setSamples(const std::vector<double>& samples)
{
    if (samples == m_samples)
        return;
    m_samples = samples;
    update();
}

// Spreads the samples evenly over the width and scales them between their lowest and highest
// value, with 4 kept free above and below. For 10, 20, 30 in a size of 100 by 40 the points are
// (0, 36), (50, 20) and (100, 4). The result is empty for fewer than two samples, where n - 1
// would be no divisor, and for equal samples, where the range would be 0.
std::vector<QPointF> NetworkSparklineView::points(const std::vector<double>& samples,
                                                  const QSizeF& size)
{
    if (samples.size() < 2)
        return {};
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    if (*hi - *lo <= 0)
        return {};
    std::vector<QPointF> out;
    const qreal w = size.width(), h = size.height();
    const auto n = qreal(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out.emplace_back(qreal(i) / (n - 1) * w,
                         h - (h - 8) * ((samples[i] - *lo) / (*hi - *lo)) - 4);
    return out;
}

void NetworkSparklineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    const QColor tint = Palette::air();
    // There are three pictures: a thin neutral line without samples, a single dot when points
    // gives no curve, and otherwise the curve with its fill and end marker.
    if (m_samples.empty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::track());
        painter.drawRoundedRect(QRectF(0, h / 2, w, 1), 0.5, 0.5);
        return;
    }
    // The end marker is drawn whole: the curve stops its radius short of the right edge.
    const std::vector<QPointF> line = points(m_samples, QSizeF(std::max(w - 4, qreal(0)), h));
    // One sample, or several equal ones, has no shape to scale, so a dot at half height on the
    // right edge stands for it.
    if (line.empty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawEllipse(QRectF(w - 5, h / 2 - 2.5, 5, 5));
        return;
    }
    QPolygonF polyline;
    for (const QPointF& p : line)
        polyline << p;
    QPolygonF area = polyline;
    // The two bottom corners close the curve into an area. The curve ends 4 before the right edge,
    // so the fill slopes from there down to the corner.
    area << QPointF(w, h) << QPointF(0, h);
    // The gradient runs from the bottom up: the tint is strongest at the base line and fades to
    // nothing at the top of the widget.
    QLinearGradient fill(0, h, 0, 0);
    fill.setColorAt(0, alpha(tint, 0.17));
    fill.setColorAt(1, alpha(tint, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(area);
    painter.setPen(QPen(tint, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(polyline);
    painter.setPen(QPen(tint, 1.2));
    painter.setBrush(Qt::white);
    // The radius of 3.2 and half the 1.2 pen reach 3.8 from the centre, just inside the 4 kept
    // free on the right.
    painter.drawEllipse(line.back(), 3.2, 3.2);
}

// The bars and the dot -----------------------------------------------------------------

SignalBarsView::SignalBarsView(qint64 bars, QWidget* parent)
    : QWidget(parent), m_bars(int(std::clamp<qint64>(bars, 0, 4)))
{
    setAccessibleName(QString::number(m_bars) + QStringLiteral(" of 4 signal bars"));
}

void SignalBarsView::setBars(qint64 bars)
{
    // Clamped while still 64 bits wide, so that a huge count cannot wrap when it becomes an int.
    // The comparison uses the clamped number: going from 5 to 9 still shows four bars and repaints
    // nothing.
    const int shown = int(std::clamp<qint64>(bars, 0, 4));
    if (shown == m_bars)
        return;
    m_bars = shown;
    setAccessibleName(QString::number(m_bars) + QStringLiteral(" of 4 signal bars"));
    update();
}

void SignalBarsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    static constexpr qreal heights[] = {4, 7, 10, 13};
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(i < m_bars ? Palette::air() : alpha(Palette::textTertiary(), 0.22));
        // Subtracting the bar's own height from the widget's height lines the bars up at the
        // bottom. With two bars set, the first two are tinted and the others stay pale.
        painter.drawRoundedRect(QRectF(i * 4.6, height() - heights[i], 3, heights[i]), 1.2, 1.2);
    }
}

NetworkDotView::NetworkDotView(TintColor color, QWidget* parent) : QWidget(parent), m_color(color)
{
}

void NetworkDotView::setColor(TintColor color)
{
    // Tokens are compared besides the resolved colours because two tokens can look the same now
    // and differ once the palette changes; paintEvent resolves m_color anew at each paint.
    if (color.resolve() == m_color.resolve() && color.token() == m_color.token())
        return;
    m_color = color;
    update();
}

void NetworkDotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor color = m_color.resolve();
    // The halo reaches 2 points past the dot: the dot itself is inset by that much.
    const QRectF dot = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setBrush(alpha(color, 0.2));
    painter.drawEllipse(QRectF(rect()));
    painter.setBrush(color);
    painter.drawEllipse(dot);
}

// The tile -----------------------------------------------------------------------------

NetworkStatusPill::Status NetworkTile::status(const NetworkSnapshot& s)
{
    if (!s.online)
        return NetworkStatusPill::Status::offline;
    // The limits themselves still count as online: a loss of 1.0 or a latency of 150 is not
    // degraded. A latency of zero or less is no usable measurement, and latencyText shows it as a
    // dash.
    if (s.loss > 1.0 || s.latency > 150 || s.latency <= 0)
        return NetworkStatusPill::Status::degraded;
    return NetworkStatusPill::Status::online;
}

QString NetworkTile::latencyText(double latency)
{
    // Written as a negated comparison so that NaN, which fails any comparison, gives the dash as
    // well.
    if (!(latency > 0))
        return dash;
    const double rounded = std::round(latency);
    // Checked before the cast, since converting an infinite or too large double to qint64 is
    // undefined. The rounded number decides: 999999.4 is still printed, 999999.5 becomes
    // ">999999".
    if (!std::isfinite(rounded) || rounded > 999'999)
        return QStringLiteral(">999999");
    return QString::number(qint64(rounded));
}

// Kept in one place because healthText joins with it and layoutContent searches for it:
// narrowSeparators finds nothing to replace if the two differ.
QString NetworkTile::healthSeparator()
{
    return QStringLiteral("   ·   ");
}

QString NetworkTile::latencyCaptionText(const QString& target)
{
    return QStringLiteral("LATENCY  ·  ") + target;
}

QString NetworkTile::healthText(const NetworkSnapshot& s)
{
    const QString target = s.target.value_or(NetworkConfig::defaultTarget());
    // Loss, jitter and DNS are left out while offline; the line then names just the target.
    if (!s.online)
        return QStringLiteral("No route to ") + target;
    QStringList parts{QString::number(s.loss, 'f', 1) + QStringLiteral("% loss"),
                      QString::number(s.jitter, 'f', 1) + QStringLiteral(" ms jitter")};
    // A switch that the snapshot leaves unset counts as on, here as in the constructor and
    // showSnapshot.
    if (s.showsDNS.value_or(true) && s.dns && !s.dns->isEmpty())
        parts << QStringLiteral("DNS ") + *s.dns;
    return parts.join(healthSeparator());
}

QString NetworkTile::ageText(const QDateTime& since, const QDateTime& at)
{
    // A start that lies after the given time counts as 0 seconds, and anything under a minute
    // reads "1 min". Units are cut, not rounded: 3599 seconds give "59 min", 3600 give "1 h", and
    // hours run up to 47 before 48 hours become "2 d".
    const qint64 seconds = std::max<qint64>(since.secsTo(at), 0);
    if (seconds < 3600)
        return QString::number(std::max<qint64>(seconds / 60, 1)) + QStringLiteral(" min");
    if (seconds < 48 * 3600)
        return QString::number(seconds / 3600) + QStringLiteral(" h");
    return QString::number(seconds / 86400) + QStringLiteral(" d");
}

NetworkTile::NetworkTile(const NetworkSnapshot& s, QWidget* parent)
    : TileView(WidgetKind::network, QStringLiteral("Network"), QStringLiteral("network"),
               NetworkStatusPill::word(status(s)), PaletteToken::air,
               TileMetrics::height(WidgetKind::network), parent),
      m_snapshot(s), m_showsPublicIP(s.showsPublicIP.value_or(true)),
      m_showsWiFi(s.showsWiFi.value_or(true)), m_showsDNS(s.showsDNS.value_or(true)),
      m_showsVPN(s.showsVPN.value_or(true)),
      m_target(s.target.value_or(NetworkConfig::defaultTarget()))
{
    NetworkProbes::startMonitoring();
    Labels& l = m_labels;
    l.latency = {QString(), Typography::display(44, QFont::DemiBold), PaletteToken::textPrimary};
    l.unit = label(QStringLiteral("ms"), 14, QFont::Medium, PaletteToken::textSecondary);
    l.latencyCaption =
        label(latencyCaptionText(m_target), 8.5, QFont::DemiBold, PaletteToken::textTertiary);
    l.sparkCaption = label(QString(), 7.5, QFont::DemiBold, PaletteToken::textTertiary);
    l.ipCaption = label(QString(), 8.5, QFont::DemiBold, PaletteToken::textTertiary);
    l.ipValue = {QString(), Typography::digits(16, QFont::Medium), PaletteToken::textPrimary};
    l.ispCaption = label(QStringLiteral("ISP"), 8.5, QFont::DemiBold, PaletteToken::textTertiary);
    l.ispValue = label(QString(), 11.5, QFont::Medium, PaletteToken::textSecondary);
    l.connectionCaption =
        label(QStringLiteral("CONNECTION"), 8.5, QFont::DemiBold, PaletteToken::textTertiary);
    l.connectionValue = label(QString(), 11.5, QFont::Medium, PaletteToken::textSecondary);
    l.connectionDetail = label(QString(), 8.5, QFont::Normal, PaletteToken::textTertiary);
    l.vpnCaption = label(QStringLiteral("VPN"), 8.5, QFont::DemiBold, PaletteToken::textTertiary);
    l.vpnValue = label(QString(), 11.5, QFont::Medium, PaletteToken::textSecondary);
    l.health = label(QString(), 8.5, QFont::Normal, PaletteToken::textTertiary);

    // The child widgets have to exist before setValues below, which writes to the pill, sparkline,
    // bars and dot without checking the pointers.
    m_pill = new NetworkStatusPill(status(s), this);
    m_sparkline = new NetworkSparklineView(s.samples, this);
    m_divider = new HairlineView(this);
    m_signalBars = new SignalBarsView(s.signalBars.value_or(0), this);
    m_vpnDivider = new HairlineView(this);
    m_vpnDot = new NetworkDotView(
        s.vpnConnected ? TintColor(PaletteToken::up) : TintColor(PaletteToken::textTertiary), this);

    // These sections are shown or hidden once, here. setValues leaves them alone, which is why
    // showSnapshot refuses a snapshot with other switches.
    l.ipCaption.visible = l.ipValue.visible = l.ispCaption.visible = l.ispValue.visible =
        m_showsPublicIP;
    l.vpnCaption.visible = l.vpnValue.visible = m_showsVPN;
    m_vpnDivider->setVisible(m_showsVPN);
    m_vpnDot->setVisible(m_showsVPN);
    setValues(s);
    // Without tracking, move events come only while a button is held, and the hand cursor over the
    // address would not appear on plain hovering.
    setMouseTracking(true);
}

// Fills in texts, colours and child widgets but neither places the labels nor asks for their
// repaint; showSnapshot does both afterwards. Fonts are left to the constructor and layoutContent.
void NetworkTile::setValues(const NetworkSnapshot& s)
{
    m_snapshot = s;
    setTrailing(NetworkStatusPill::word(status(s)));
    Labels& l = m_labels;
    l.latency.text = latencyText(s.latency);
    l.sparkCaption.text = QStringLiteral("LAST ") +
                          QString::number(std::max<std::size_t>(s.samples.size(), 1)) +
                          QStringLiteral(" PINGS");
    // An address from an old answer says how old it is.
    QString ipCaption = QStringLiteral("PUBLIC IP");
    // The age is measured at the snapshot's own update time, so it fits the values shown with it;
    // the current time is used when there is none. An answer two hours old gives "PUBLIC IP ·
    // STALE, 2 H".
    if (s.publicIPStaleSince && !s.publicIP.isEmpty())
        ipCaption += QStringLiteral(" · STALE, ") +
                     ageText(*s.publicIPStaleSince,
                             s.updated.isValid() ? s.updated : QDateTime::currentDateTime())
                         .toUpper();
    l.ipCaption.text = ipCaption;
    l.ipValue.text = s.publicIP.isEmpty() ? dash : s.publicIP;
    l.ipValue.color =
        s.publicIPStaleSince ? PaletteToken::textSecondary : PaletteToken::textPrimary;
    l.ispValue.text = s.isp.isEmpty() ? dash : s.isp;
    l.connectionValue.text = s.connection;
    l.connectionDetail.text = s.connectionDetail.value_or(QString());
    l.vpnValue.text = s.vpnConnected ? QStringLiteral("Connected") : QStringLiteral("Off");
    l.health.text = healthText(s);

    m_pill->setStatus(status(s));
    m_sparkline->setSamples(s.samples);
    m_signalBars->setBars(s.signalBars.value_or(0));
    m_vpnDot->setColor(s.vpnConnected ? TintColor(PaletteToken::up)
                                      : TintColor(PaletteToken::textTertiary));
    // layoutContent asks for this visibility to decide where the connection text starts, so it
    // must be set before the layout.
    m_signalBars->setVisible(s.signalBars.has_value() && m_showsWiFi);
    m_sparkline->setVisible(s.online);
    l.sparkCaption.visible = s.online;

    QStringList tip;
    for (const QString& part : {s.isp, s.location})
        if (!part.isEmpty())
            tip << part;
    setToolTip(tip.join(QStringLiteral(" · ")));
}

bool NetworkTile::showSnapshot(const NetworkSnapshot& s)
{
    // Compares what the constructor fixed. On a difference the tile is left untouched and false
    // tells the caller that this snapshot needs a tile built with those settings.
    if (s.showsPublicIP.value_or(true) != m_showsPublicIP ||
        s.showsWiFi.value_or(true) != m_showsWiFi || s.showsDNS.value_or(true) != m_showsDNS ||
        s.showsVPN.value_or(true) != m_showsVPN ||
        s.target.value_or(NetworkConfig::defaultTarget()) != m_target)
        return false;
    // A full copy is needed because setValues changes texts and colours, and layoutContent changes
    // frames and fonts in place.
    const Labels before = m_labels;
    setValues(s);
    layoutContent(contentRect());
    const Labels& after = m_labels;
    QRegion changed;
    // The pairs name the labels one by one, as the list in paintEvent does. A label added to
    // Labels has to go into both, or it is not drawn or keeps its old picture after an update.
    // toAlignedRect rounds outwards, so partly covered pixels at the edges are included.
    for (const auto& [was, now] : {
             std::pair(&before.latency, &after.latency),
             std::pair(&before.unit, &after.unit),
             std::pair(&before.latencyCaption, &after.latencyCaption),
             std::pair(&before.sparkCaption, &after.sparkCaption),
             std::pair(&before.ipCaption, &after.ipCaption),
             std::pair(&before.ipValue, &after.ipValue),
             std::pair(&before.ispCaption, &after.ispCaption),
             std::pair(&before.ispValue, &after.ispValue),
             std::pair(&before.connectionCaption, &after.connectionCaption),
             std::pair(&before.connectionValue, &after.connectionValue),
             std::pair(&before.connectionDetail, &after.connectionDetail),
             std::pair(&before.vpnCaption, &after.vpnCaption),
             std::pair(&before.vpnValue, &after.vpnValue),
             std::pair(&before.health, &after.health),
         })
        changed += changedArea(*was, *now).toAlignedRect();
    // Child widgets are not part of this region, as they ask for their own repaint in their
    // setters.
    if (!changed.isEmpty())
        update(changed);
    return true;
}

void NetworkTile::layoutContent(QRect rect)
{
    Labels& l = m_labels;
    const qreal x0 = rect.x(), y0 = rect.y(), W = rect.width(), H = rect.height();
    // The left column takes 44 percent of the width and the right one starts 14 after it. With a
    // width of 300, L is 132, the right column starts at 146 from the left edge, and 154 remain
    // for it.
    const qreal L = 0.44 * W, xr = x0 + L + 14, wr = std::max(x0 + W - xr, qreal(0));
    // The height of the bottom line is taken first, because the sparkline and the column rule both
    // have to end above it.
    const qreal hh = l.health.naturalHeight();

    m_pill->setGeometry(QRectF(x0, y0, 92, 23).toRect());
    // The figure and its "ms" share the left column: a wide figure in a narrow tile is drawn
    // smaller rather than running the unit into the column rule.
    const QFont figureFont = Typography::display(44, QFont::DemiBold);
    // The full size is set again at each layout, since an earlier pass in a narrower tile may have
    // left a smaller font.
    l.latency.font = figureFont;
    l.latency.frame = QRectF(x0, y0 + 23 + 4, std::max(L - 8, qreal(0)), l.latency.naturalHeight());
    // The room left for the figure once the gap of 4 and the unit are taken off the column.
    const qreal besideUnit = l.latency.frame.width() - 4 - l.unit.naturalWidth();
    if (besideUnit > 0 && textWidth(figureFont, l.latency.text) > besideUnit) {
        // The frame is narrowed just while fitWidth measures against it and then put back, so the
        // label keeps its full column width. The factor 0.6 is the lower bound for shrinking.
        const QRectF frame = l.latency.frame;
        l.latency.frame.setWidth(besideUnit);
        l.latency.fitWidth(figureFont, 0.6);
        l.latency.frame = frame;
    }
    const qreal unitHeight = l.unit.naturalHeight();
    // The unit follows the figure's drawn width, or the end of its frame if the figure is wider
    // still. It sits 8 above the frame's bottom, since the large type leaves more room below its
    // digits.
    l.unit.frame = QRectF(x0 + std::min(l.latency.naturalWidth(), l.latency.frame.width()) + 4,
                          l.latency.frame.bottom() - unitHeight - 8, 44, unitHeight);
    l.latencyCaption.frame =
        QRectF(x0, l.latency.frame.bottom() - 4, L, l.latencyCaption.naturalHeight());
    // The caption names the ping target, an address that is shown whole where it can be.
    l.latencyCaption.text = latencyCaptionText(m_target);
    // The caption was rebuilt just above because narrowing cannot be undone: a tile that has grown
    // wider gets its wide separators back this way.
    narrowSeparators(l.latencyCaption, QStringLiteral("  ·  "));
    fitToFrame(l.latencyCaption, Typography::body(8.5, QFont::DemiBold));
    const qreal sparkTop = l.latencyCaption.frame.bottom() + 6;
    // The sparkline takes the height left between the caption and the bottom line, less 16 for its
    // own caption and spacing, but at least 30.
    const qreal sparkHeight = std::max(qreal(30), (y0 + H - hh - 16) - sparkTop);
    m_sparkline->setGeometry(
        QRectF(x0, sparkTop, std::max(L - 16, qreal(0)), sparkHeight).toRect());
    l.sparkCaption.frame = QRectF(x0, sparkTop + sparkHeight + 2, std::max(L - 16, qreal(0)),
                                  l.sparkCaption.naturalHeight());
    m_divider->setGeometry(QRectF(x0 + L, y0, 1, std::max(H - hh - 12, qreal(0))).toRect());

    qreal y = y0;
    // Places one label below the last and returns its bottom edge, from which the next one starts.
    // The height comes from the label's current font, so that font must be set before the call.
    const auto stack = [&](PaintedText& text, qreal top, qreal x, qreal width) {
        text.frame = QRectF(x, top, std::max(width, qreal(0)), text.naturalHeight());
        return text.frame.bottom();
    };
    if (m_showsPublicIP) {
        // The address is a key value: a narrow column gets it smaller, not cut.
        qreal bottom = stack(l.ipCaption, y, xr, wr);
        // Back to full size before stacking, so the row keeps its full height and the rows below
        // do not move when the address shrinks. fitToFrame has to follow the stacking, as it needs
        // the new frame's width.
        l.ipValue.font = Typography::digits(16, QFont::Medium);
        bottom = stack(l.ipValue, bottom, xr, wr);
        fitToFrame(l.ipValue, Typography::digits(16, QFont::Medium));
        bottom = stack(l.ispCaption, bottom + 10, xr, wr);
        bottom = stack(l.ispValue, bottom, xr, wr);
        y = bottom + 12;
    }
    const qreal captionBottom = stack(l.connectionCaption, y, xr, wr);
    // isVisibleTo asks whether the bars would show once the tile does. isVisible would be false
    // while the tile itself is still hidden, and the text would be placed over the bars.
    if (m_signalBars->isVisibleTo(this)) {
        // The text starts 26 in, after the bars' 16 and a gap of 10, and its width shrinks by the
        // same 26.
        stack(l.connectionValue, captionBottom, xr + 26, wr - 19 - 7);
        m_signalBars->setGeometry(QRectF(xr, captionBottom + 3, 16, 13).toRect());
    } else {
        stack(l.connectionValue, captionBottom, xr, wr - 7);
    }
    // Decided here rather than in setValues, and before b below, which depends on it: a hidden
    // detail line takes no room above the VPN section.
    l.connectionDetail.visible = m_showsWiFi && !l.connectionDetail.text.isEmpty();
    stack(l.connectionDetail, l.connectionValue.frame.bottom() + 2, xr, wr);
    const qreal b = l.connectionDetail.visible ? l.connectionDetail.frame.bottom()
                                               : l.connectionValue.frame.bottom();
    if (m_showsVPN) {
        m_vpnDivider->setGeometry(QRectF(xr, b + 3, wr, 1).toRect());
        const qreal captionEnd = stack(l.vpnCaption, b + 12, xr, wr);
        stack(l.vpnValue, captionEnd, xr + 14, wr - 14);
        // The widget is larger than the dot by the halo's 2 on each side. Starting 2 further left
        // puts the dot itself, 7 wide, at the column's edge, and 3.5 + 2 above the text's middle
        // centres it on the line.
        m_vpnDot->setGeometry(
            QRectF(xr - 2, l.vpnValue.frame.center().y() - 3.5 - 2, 11, 11).toRect());
    }
    l.health.frame = QRectF(x0, y0 + H - hh, W, hh);
    // The DNS server's address ends the line: a narrow tile closes up the separators, then
    // takes smaller type, before anything is cut.
    l.health.text = healthText(m_snapshot);
    // Narrowing comes before shrinking so that the type stays at full size for as long as closer
    // separators are enough. The text was rebuilt from m_snapshot for the same reason as the
    // latency caption.
    narrowSeparators(l.health, healthSeparator());
    fitToFrame(l.health, Typography::body(8.5, QFont::Normal));
}

void NetworkTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the labels lie on top. The painter is created after that
    // call because a widget can have one active painter at a time.
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Labels& l = m_labels;
    for (const PaintedText* text :
         {&l.latency, &l.unit, &l.latencyCaption, &l.sparkCaption, &l.ipCaption, &l.ipValue,
          &l.ispCaption, &l.ispValue, &l.connectionCaption, &l.connectionValue, &l.connectionDetail,
          &l.vpnCaption, &l.vpnValue, &l.health})
        text->paint(painter);
}

// The whole frame of the address counts, including free space to the right of the digits. Without
// an address the label shows a dash and does not react.
bool NetworkTile::opensDetailsAt(const QPointF& point) const
{
    return m_showsPublicIP && !m_snapshot.publicIP.isEmpty() &&
           m_labels.ipValue.frame.contains(point);
}

void NetworkTile::mousePressEvent(QMouseEvent* event)
{
    // A press on the address ends here and does not reach the base class; other presses are handed
    // on. The label's frame goes along as the place the details belong to.
    if (event->button() == Qt::LeftButton && opensDetailsAt(event->position())) {
        event->accept();
        IPDetailsPopover::show(m_snapshot, this, m_labels.ipValue.frame.toAlignedRect());
        return;
    }
    TileView::mousePressEvent(event);
}

void NetworkTile::mouseMoveEvent(QMouseEvent* event)
{
    // While the left button is held the cursor is left as it is, so a drag that passes over the
    // address does not change it. The base class gets the move in either case.
    if (!(event->buttons() & Qt::LeftButton)) {
        if (opensDetailsAt(event->position()))
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    TileView::mouseMoveEvent(event);
}

bool NetworkTile::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Over the address this hint takes the place of the tooltip set in setValues; returning
        // true keeps the event from the base class. Elsewhere the event goes on as usual.
        if (m_showsPublicIP && m_labels.ipValue.frame.contains(help->pos())) {
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("Click for IP owner and location details"), this);
            return true;
        }
    }
    return TileView::event(event);
}
