/*
 * Paints a row of status figures as one capsule and opens a preview of a segment when the pointer
 * rests on it. The figures live in one array of painted labels; the moon disc and the hairline
 * dividers are child widgets. New data, a new display choice, a new width and a resize all lead to
 * relayout(), which drops segments until the rest fit and records a frame for each one left.
 * Painting, hover and context menus then work from those frames, so they agree on where a segment
 * is. Hovering starts a one-shot timer that leads to showPopover(), which shows a tile or, failing
 * that, plain text. One preview is open at a time, and new data closes it.
 */
#include "StatusStripView.h"

#include "header/PopoverBackgroundView.h"
#include "header/PreviewController.h"
#include "header/PreviewPanel.h"
#include "look/Fonts.h"
#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/PopupMenus.h"
#include "look/ShortTime.h"
#include "look/Symbols.h"
#include "platform/AppPreferences.h"
#include "tiles/AirQualityTile.h"
#include "tiles/ClockTile.h"
#include "tiles/MoonDiscView.h"
#include "tiles/MoonTile.h"
#include "tiles/PlaceDaylightTile.h"
#include "tiles/WeatherCode.h"
#include "tiles/WeatherTile.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimeZone>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Each segment has this padding on both its left and right, inside its frame; capsuleInset is
// added once at each end of the whole capsule. totalWidth() and relayout() must use the same two
// values or the segments drift from the painted outline.
constexpr qreal segmentMargin = 16;
constexpr qreal capsuleInset = 10;
const QString dash = QStringLiteral("—");
const QString joiner = QStringLiteral(" · ");

QFont plainFont(qreal size, QFont::Weight weight = QFont::Medium)
{
    return Fonts::font(FontDesign::plain, size, weight);
}

// Zero or less means there is no measurement and gives the dash. The test comes before rounding,
// so 0.4 gives "0 ms" and 23.6 gives "24 ms".
QString latencyText(double latency)
{
    return latency > 0 ? QString::number(std::llround(latency)) + QStringLiteral(" ms") : dash;
}

// Keeps what stands before the first comma, so "Example Net, Inc." becomes "Example Net". A name
// that is empty after trimming, such as ", Inc.", becomes the dash, which applyNetworkLabel()
// later recognises as missing.
QString providerText(const QString& isp)
{
    const qsizetype comma = isp.indexOf(u',');
    const QString name = (comma >= 0 ? isp.left(comma) : isp).trimmed();
    return name.isEmpty() ? dash : name;
}

// Absent means no network data at all, while a network whose address is unknown gives an empty
// string. update() compares these raw values; publicIP() treats both cases as no address.
std::optional<QString> addressOf(const std::optional<HeaderStatus>& status)
{
    if (!status || !status->network)
        return std::nullopt;
    return status->network->publicIP;
}

} // namespace

StatusStripView::StatusStripView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hover would never
    // start.
    setMouseTracking(true);
    // Kept as a function so that the text size is read each time a preview opens: a changed
    // preference applies to the next preview without telling the strip.
    previewScale = [] { return scaleFor(AppPreferences::popoverTextSize()); };
    m_labels[int(Text::city)] = PaintedText(dash, plainFont(18), PaletteToken::textSecondary);
    m_labels[int(Text::time)] = PaintedText({}, plainFont(18), PaletteToken::textSecondary);
    m_labels[int(Text::date)] = PaintedText({}, plainFont(10.5), PaletteToken::textSecondary);
    m_labels[int(Text::temp)] =
        PaintedText(dash, plainFont(22, QFont::DemiBold), PaletteToken::textPrimary);
    m_labels[int(Text::moon)] = PaintedText(dash, plainFont(18), PaletteToken::textPrimary);
    m_labels[int(Text::aqi)] = PaintedText(dash, plainFont(18), PaletteToken::textPrimary);
    m_labels[int(Text::network)] = PaintedText(dash, plainFont(16), PaletteToken::textSecondary);
    m_labels[int(Text::networkSecondary)] =
        PaintedText({}, plainFont(9.5), PaletteToken::textTertiary);
    m_tempSymbol = QStringLiteral("cloud.sun.fill");
    m_tempTint = PaletteToken::textTertiary;
    m_aqiDot = PaletteToken::textTertiary;
    m_networkDot = PaletteToken::textTertiary;

    m_moonDisc = new MoonDiscView(0, 0, false, this);
    // The disc and the dividers lie on top of the strip. Letting the mouse through keeps moves and
    // clicks arriving here, where kindAt() resolves them.
    m_moonDisc->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (HairlineView*& divider : m_dividers) {
        divider = new HairlineView(this);
        divider->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_display = HeaderStatusSettings::display();
    setAccessibleName(QStringLiteral("Header status"));

    m_clock = new QTimer(this);
    m_clock->setInterval(clockIntervalMs);
    connect(m_clock, &QTimer::timeout, this, &StatusStripView::updateTime);
    m_hoverTimer = new QTimer(this);
    // One rest of the pointer opens one preview; hover() starts the timer again when the pointer
    // enters another segment.
    m_hoverTimer->setSingleShot(true);
    m_hoverTimer->setInterval(hoverDelayMs);
    connect(m_hoverTimer, &QTimer::timeout, this, [this] {
        if (m_hoverTarget)
            showPopover(*m_hoverTarget);
    });
    // The time and date labels start out empty and are filled here, so their text is ready before
    // the first layout.
    updateTime();
}

// The preview panel is made for the window and not for the strip, so it has to be taken down here
// or it could outlive the strip it describes.
StatusStripView::~StatusStripView()
{
    closePreview();
}

const PaintedText& StatusStripView::text(Text which) const
{
    return m_labels[int(which)];
}

// The array is indexed by the value of Text, so its size and order must follow that enum. The
// order also decides the order in which describe() lists the figures.
PaintedText& StatusStripView::label(Text which)
{
    return m_labels[int(which)];
}

// ---------------------------------------------------------------- content

void StatusStripView::update(const HeaderStatus& status)
{
    // Read before m_status is replaced, since the comparison below needs the old address. Open IP
    // details are closed only when the address differs; a refresh that brings the same address
    // leaves them open.
    const std::optional<QString> oldAddress = addressOf(m_status);
    m_status = status;
    if (addressOf(m_status) != oldAddress && ipDetails && ipDetails->isShown())
        ipDetails->close();

    label(Text::city).text = status.placeName;
    label(Text::city).color = status.stale ? PaletteToken::warning : PaletteToken::textSecondary;

    if (status.weather) {
        label(Text::temp).text = QString::number(status.weather->temp) + QStringLiteral("°");
        label(Text::temp).color = PaletteToken::textPrimary;
        m_tempSymbol = WeatherCode::symbol(int(status.weather->code));
        m_tempTint = weatherTint(int(status.weather->code));
    } else {
        label(Text::temp).text = dash;
        label(Text::temp).color = PaletteToken::textTertiary;
    }

    if (status.moon) {
        m_moonDisc->update(status.moon->phase, status.moon->illumination);
        // The illumination is a fraction, so 0.47 is shown as "47%".
        label(Text::moon).text =
            QString::number(std::llround(status.moon->illumination * 100)) + QStringLiteral("%");
        label(Text::moon).color = PaletteToken::textPrimary;
    } else {
        label(Text::moon).text = dash;
        label(Text::moon).color = PaletteToken::textTertiary;
    }

    if (status.air) {
        const TintColor color = AirQualityTile::color(status.air->aqi);
        label(Text::aqi).text = QStringLiteral("AQI ") + QString::number(status.air->aqi);
        label(Text::aqi).color = color;
        m_aqiDot = color;
    } else {
        label(Text::aqi).text = dash;
        label(Text::aqi).color = PaletteToken::textTertiary;
        m_aqiDot = PaletteToken::textTertiary;
    }

    // The labels are all filled before the closing relayout(), because a segment's width comes
    // from its text. The preview is closed since it was built from the previous status.
    applyNetworkLabel();
    updateTime();
    closePreview();
    relayout();
}

// The display choice also holds the network metric, which changes that segment's text and font, so
// the label is rewritten before the widths are measured again.
void StatusStripView::setDisplay(const HeaderStatusDisplay& display)
{
    m_display = display;
    applyNetworkLabel();
    closePreview();
    relayout();
}

// A width of 1 or less counts as not given; relayout() then falls back on the widget's own width.
void StatusStripView::setAvailableWidth(qreal width)
{
    m_availableWidth = width;
    relayout();
}

// Depends on both the status and the chosen metric, so update() and setDisplay() each call it. It
// leaves layout and repainting to them. The main label's font changes with the metric, which is
// why measuredWidth() compares fonts as well as texts.
void StatusStripView::applyNetworkLabel()
{
    PaintedText& main = label(Text::network);
    PaintedText& secondary = label(Text::networkSecondary);
    main.color = PaletteToken::textSecondary;
    if (!m_status || !m_status->network) {
        main.text = dash;
        main.font = plainFont(15);
        secondary.text = QStringLiteral("Network");
        m_networkDot = PaletteToken::textTertiary;
        return;
    }
    const NetworkSnapshot& network = *m_status->network;
    const QString latency = latencyText(network.latency);
    const QString provider = providerText(network.isp);
    const QString address = network.publicIP.isEmpty() ? dash : network.publicIP;
    switch (m_display.networkMetric) {
    case HeaderNetworkMetric::latency:
        main.text = latency;
        main.font = plainFont(16);
        secondary.text = provider;
        break;
    case HeaderNetworkMetric::ip: {
        main.text = address;
        main.font = Fonts::font(FontDesign::monospaced, 14, QFont::Medium);
        QStringList parts;
        // Missing parts are left out so that no stray joiner appears: a missing provider with 24
        // ms gives "24 ms", and when both are missing the line is empty.
        for (const QString& part : {provider, latency}) {
            if (part != dash)
                parts << part;
        }
        secondary.text = parts.join(joiner);
        break;
    }
    case HeaderNetworkMetric::provider:
        main.text = provider;
        main.font = plainFont(15);
        secondary.text = address;
        break;
    }
    // The worst state is tested first. An online network turns to warning with no latency figure,
    // above 150 ms or above 1% loss; exactly 150 ms with exactly 1% loss still counts as up.
    if (!network.online)
        m_networkDot = PaletteToken::down;
    else if (network.latency <= 0 || network.latency > 150 || network.loss > 1)
        m_networkDot = PaletteToken::warning;
    else
        m_networkDot = PaletteToken::up;
}

void StatusStripView::updateTime()
{
    const QDateTime moment = now();
    const QLocale locale;
    QString time = locale.dayName(moment.date().dayOfWeek(), QLocale::ShortFormat) + u' ' +
                   ShortTime::text(moment.time(), locale);
    QString date = locale.monthName(moment.date().month(), QLocale::LongFormat) + u' ' +
                   QString::number(moment.date().day());
    // The clock ticks several times a minute: the strip is laid out and painted only when
    // what it shows changes.
    if (label(Text::time).text == time && label(Text::date).text == date)
        return;
    // Measured before the texts are replaced, because the shortcut below compares the old width
    // with the new one.
    const qreal width = segmentWidth(Kind::time);
    label(Text::time).text = std::move(time);
    label(Text::date).text = std::move(date);
    // A new minute in a segment of the same width moves nothing else: only the clock's own
    // segment is painted again.
    const auto frame = m_segmentFrames.constFind(Kind::time);
    // There is no frame when the segment is switched off, was dropped for lack of room or has not
    // been laid out yet; then the full relayout() decides. With an equal width the neighbours keep
    // their places, and a new width can change which segments fit.
    if (frame != m_segmentFrames.constEnd() && segmentWidth(Kind::time) == width) {
        // The shortcut skips relayout(), so the spoken description has to be renewed here or it
        // would keep the old time.
        describe();
        update(frame->toAlignedRect());
        return;
    }
    relayout();
}

// ---------------------------------------------------------------- layout

qreal StatusStripView::textWidth(const PaintedText& label)
{
    // Rounded up and given 10 to spare so that the text is not cut: a text 41.2 wide gets 42 + 10
    // = 52. The leading colons pick the free function, which this method's own name would
    // otherwise hide.
    return std::ceil(::textWidth(label.font, label.text)) + 10;
}

// Keeps the last measurement of each label and reuses it while text and font are unchanged; a
// negative width marks a label not measured yet. relayout() asks for the same widths many times
// while it drops segments, so this spares repeated font measuring.
qreal StatusStripView::measuredWidth(Text which) const
{
    const PaintedText& shown = text(which);
    Measure& measure = m_measures[std::size_t(which)];
    if (measure.width < 0 || measure.text != shown.text || measure.font != shown.font)
        measure = {shown.text, shown.font, textWidth(shown)};
    return measure.width;
}

// The extra widths are the symbol plus its gap and must match the offsets in layoutSegment(): 30
// is a 22 wide icon and 8, 34 a 26 wide disc and 8, 21 a 12 wide dot and 9. A temperature text
// measured at 52 makes a segment of 52 + 30 + 32 = 114.
qreal StatusStripView::segmentWidth(Kind kind) const
{
    qreal content = 0;
    switch (kind) {
    case Kind::city:
        content = measuredWidth(Text::city);
        break;
    case Kind::time:
        content = std::max(measuredWidth(Text::time), measuredWidth(Text::date));
        break;
    case Kind::temp:
        content = measuredWidth(Text::temp) + 30;
        break;
    case Kind::moon:
        content = measuredWidth(Text::moon) + 34;
        break;
    case Kind::aqi:
        content = measuredWidth(Text::aqi) + 21;
        break;
    case Kind::network:
        content =
            std::max(measuredWidth(Text::network), measuredWidth(Text::networkSecondary)) + 21;
        break;
    }
    return content + 2 * segmentMargin;
}

bool StatusStripView::isShown(Kind kind) const
{
    switch (kind) {
    case Kind::city:
        return m_display.showsCity;
    case Kind::time:
        return m_display.showsTime;
    case Kind::temp:
        return m_display.showsTemp;
    case Kind::moon:
        return m_display.showsMoon;
    case Kind::aqi:
        return m_display.showsAir;
    case Kind::network:
        return m_display.showsNetwork;
    }
    return false;
}

// Adds one pixel for each divider between neighbours and the inset at both ends. Three segments of
// 84 need 252 + 2 + 20 = 274. With no segment left the result is just the two insets, 20.
qreal StatusStripView::totalWidth(const std::set<Kind>& dropped) const
{
    qreal sum = 0;
    int count = 0;
    for (Kind kind : displayOrder) {
        if (!isShown(kind) || dropped.count(kind))
            continue;
        sum += segmentWidth(kind);
        ++count;
    }
    return sum + std::max(count - 1, 0) + 2 * capsuleInset;
}

// Clears what the previous layout turned on, so that layoutSegment() has to show only what is
// present now. The frames of hidden labels keep their old values, so code that reads a label's
// frame must check visibility first.
void StatusStripView::hideAllSegments()
{
    for (PaintedText& text : m_labels)
        text.visible = false;
    m_tempIconVisible = false;
    m_aqiDotVisible = false;
    m_networkDotVisible = false;
    m_moonDisc->hide();
    for (HairlineView* divider : m_dividers)
        divider->hide();
}

void StatusStripView::relayout()
{
    // Before the strip has been given its room there is nothing to fit it to: what it shows
    // is laid out once the header places it (or it is first resized).
    if (!m_placed && m_availableWidth <= 1 && !testAttribute(Qt::WA_Resized))
        return;
    const qreal available = m_availableWidth > 1 ? m_availableWidth : width();
    std::vector<Kind> shown;
    for (Kind kind : displayOrder) {
        if (isShown(kind))
            shown.push_back(kind);
    }
    m_hiddenKinds.clear();
    m_segmentFrames.clear();
    hideAllSegments();
    // With nothing chosen or too little room the capsule width becomes 0, which paintEvent() takes
    // as nothing to draw. The frames were cleared above, so hover finds no segment either.
    if (shown.empty() || available < minimumWidth) {
        m_capsuleWidth = 0;
        setAccessibleDescription({});
        update();
        return;
    }
    qreal total = totalWidth(m_hiddenKinds);
    // Drops one segment at a time in hideOrder and stops as soon as the rest fit. With 450
    // available and a total of 520, dropping a segment of 84 also saves its divider, leaving 435,
    // and the loop ends. Segments that are switched off are skipped because they take no room.
    for (Kind kind : hideOrder) {
        if (!isShown(kind))
            continue;
        if (total <= available)
            break;
        m_hiddenKinds.insert(kind);
        total = totalWidth(m_hiddenKinds);
    }
    // If the segments are still too wide after the loop, the capsule is held to the available
    // width. It is centred in the widget: with a widget of 600 and a capsule of 400 the first
    // segment starts at 100 + 10 = 110. paintEvent() and showPopover() centre it the same way.
    m_capsuleWidth = std::min(available, total);
    qreal x = (width() - m_capsuleWidth) / 2 + capsuleInset;

    std::vector<Kind> visible;
    for (Kind kind : shown) {
        if (!m_hiddenKinds.count(kind))
            visible.push_back(kind);
    }
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const Kind kind = visible[i];
        const qreal w = segmentWidth(kind);
        m_segmentFrames.insert(kind, QRectF(x, 0, w, height()));
        layoutSegment(kind, x, w);
        x += w;
        if (i + 1 < visible.size()) {
            // Divider i stands after visible segment i, so there must be at least one divider
            // fewer than there can be segments. The pixel added to x here is the one totalWidth()
            // counted.
            m_dividers[i]->setGeometry(QRectF(x, 16, 1, 24).toRect());
            m_dividers[i]->show();
            x += 1;
        }
    }
    describe();
    update();
}

// Takes only labels that are visible, so it must run after the layout has set visibility. Dropped
// segments are therefore not read out, nor is an empty second network line.
void StatusStripView::describe()
{
    // The figures are painted, so assistive tools read them from the description.
    QStringList spoken;
    for (const PaintedText& label : m_labels) {
        if (label.visible && !label.text.isEmpty())
            spoken << label.text;
    }
    setAccessibleDescription(spoken.join(QStringLiteral(", ")));
}

// The vertical positions are fixed and do not follow height(). The single-line segments centre on
// y = 28: the icon at 17 + 22 / 2, the moon disc at 15 + 26 / 2, the AQI dot at 22 + 12 / 2.
void StatusStripView::layoutSegment(Kind kind, qreal x, qreal width)
{
    const qreal a = x + segmentMargin;
    // Clamped because a negative width would make an invalid frame; the labels beside a symbol are
    // clamped again after its space is taken off.
    const qreal b = std::max(width - 2 * segmentMargin, 0.0);
    auto place = [this](Text which, const QRectF& frame) {
        label(which).frame = frame;
        label(which).visible = true;
    };
    switch (kind) {
    case Kind::city:
        place(Text::city, {a, 18, b, 20});
        break;
    case Kind::time:
        place(Text::time, {a, 13, b, 20});
        place(Text::date, {a, 32, b, 13});
        break;
    case Kind::temp:
        m_tempIconFrame = {a, 17, 22, 22};
        m_tempIconVisible = true;
        place(Text::temp, {a + 30, 15, std::max(b - 30, 0.0), 26});
        break;
    case Kind::moon:
        m_moonDisc->setGeometry(QRectF(a, 15, 26, 26).toRect());
        m_moonDisc->show();
        place(Text::moon, {a + 34, 18, std::max(b - 34, 0.0), 20});
        break;
    case Kind::aqi:
        m_aqiDotFrame = {a, 22, 12, 12};
        m_aqiDotVisible = true;
        place(Text::aqi, {a + 21, 18, std::max(b - 21, 0.0), 20});
        break;
    case Kind::network:
        m_networkDotFrame = {a, 24, 12, 12};
        m_networkDotVisible = true;
        place(Text::network, {a + 21, 13, std::max(b - 21, 0.0), 18});
        place(Text::networkSecondary, {a + 21, 31, std::max(b - 21, 0.0), 13});
        break;
    }
}

// ---------------------------------------------------------------- drawing

void StatusStripView::paintEvent(QPaintEvent*)
{
    if (m_capsuleWidth <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = height();
    QPainterPath capsule;
    // The half-pixel inset puts the centre line of the one-pixel stroke in the middle of a pixel,
    // which keeps the outline sharp and inside the widget.
    capsule.addRoundedRect(
        QRectF((width() - m_capsuleWidth) / 2, 0, m_capsuleWidth, h).adjusted(0.5, 0.5, -0.5, -0.5),
        h / 2, h / 2);
    painter.fillPath(capsule, Palette::tileFill());
    painter.strokePath(capsule, QPen(Palette::tileStroke(), 1));
    // The hovered segment may have been dropped by a layout since the pointer entered it, so its
    // frame is looked up before the highlight is drawn.
    if (m_hoveredKind && m_segmentFrames.contains(*m_hoveredKind)) {
        const QRectF f = m_segmentFrames.value(*m_hoveredKind);
        QColor hover = Palette::controlFillHover();
        hover.setAlphaF(hover.alphaF() * 0.55f);
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(f.left() + 2, 6, std::max(f.width() - 4, 0.0), h - 12), 12,
                                 12);
        painter.fillPath(highlight, hover);
    }
    if (m_tempIconVisible)
        Symbols::paint(painter, m_tempIconFrame, m_tempSymbol, 22, QFont::Medium,
                       m_tempTint.resolve());
    auto dot = [&painter](const QRectF& frame, const TintColor& color) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color.resolve());
        painter.drawEllipse(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    };
    if (m_aqiDotVisible)
        dot(m_aqiDotFrame, m_aqiDot);
    if (m_networkDotVisible)
        dot(m_networkDotFrame, m_networkDot);
    for (const PaintedText& text : m_labels) {
        if (text.visible)
            text.paint(painter);
    }
}

void StatusStripView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Tells relayout() that the widget now has a real size, so it goes ahead even when no
    // available width was ever given.
    m_placed = true;
    relayout();
}

void StatusStripView::changeEvent(QEvent* event)
{
    // The colours are tokens resolved while painting, so a repaint is enough to pick up a new
    // palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}

void StatusStripView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The clock is stopped while the strip is hidden, so the time may be long out of date, and the
    // timer first fires only after a full interval.
    updateTime();
    m_clock->start();
}

void StatusStripView::hideEvent(QHideEvent* event)
{
    // The preview would otherwise stay on screen without the strip, and a hover still waiting
    // could open one.
    m_clock->stop();
    closePreview();
    QWidget::hideEvent(event);
}

// ---------------------------------------------------------------- hover and previews

std::optional<StatusStripView::Kind> StatusStripView::kindAt(const QPointF& point) const
{
    // Frames span the full height of the strip. The insets at the ends of the capsule belong to no
    // segment and give no result, which the context menu treats differently from the first five
    // segments.
    for (auto it = m_segmentFrames.cbegin(); it != m_segmentFrames.cend(); ++it) {
        if (it.value().contains(point))
            return it.key();
    }
    return std::nullopt;
}

bool StatusStripView::isOverNetworkViews(const QPointF& point) const
{
    // Hidden labels keep their last frames, so without this check a click could hit a network
    // segment that is no longer shown.
    if (!m_networkDotVisible)
        return false;
    return m_networkDotFrame.contains(point) || text(Text::network).frame.contains(point) ||
           text(Text::networkSecondary).frame.contains(point);
}

std::optional<StatusStripView::Kind> StatusStripView::pendingPreview() const
{
    // m_hoverTarget keeps its value after the timer has fired or been stopped; only a running
    // timer means that a preview is still to come.
    return m_hoverTimer->isActive() ? m_hoverTarget : std::nullopt;
}

void StatusStripView::hover(std::optional<QPointF> point)
{
    const std::optional<Kind> kind = point ? kindAt(*point) : std::nullopt;
    const bool overNetwork = point && m_display.showsNetwork &&
                             m_segmentFrames.contains(Kind::network) &&
                             m_segmentFrames.value(Kind::network).contains(*point);
    setCursor(overNetwork ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Moves within one segment end here, so they neither restart the delay nor close an open
    // preview. The cursor is set before this point and so follows every move.
    if (kind == m_hoveredKind)
        return;
    m_hoveredKind = kind;
    update();
    // Entering another segment, or none, ends the old preview and its timer; the delay then starts
    // afresh for the new segment.
    closePreview();
    if (kind) {
        m_hoverTarget = kind;
        m_hoverTimer->start();
    }
}

// Stops the timer as well, so a preview still waiting does not appear after this call. It can be
// called with no panel open and repeatedly, since the pointer is cleared after the delete.
void StatusStripView::closePreview()
{
    m_hoverTimer->stop();
    if (m_previewPanel) {
        m_previewPanel->hide();
        delete m_previewPanel;
    }
    m_previewPanel = nullptr;
}

void StatusStripView::mouseMoveEvent(QMouseEvent* event)
{
    hover(event->position());
    QWidget::mouseMoveEvent(event);
}

void StatusStripView::leaveEvent(QEvent* event)
{
    hover(std::nullopt);
    QWidget::leaveEvent(event);
}

qreal StatusStripView::scaleFor(PopoverTextSize size)
{
    switch (size) {
    case PopoverTextSize::standard:
        return 1.0;
    case PopoverTextSize::large:
        return 1.15;
    case PopoverTextSize::extraLarge:
        return 1.3;
    }
    return 1.0;
}

void StatusStripView::showPopover(Kind kind)
{
    // A preview does not open over the IP details. The timer can also fire after a layout has
    // dropped the segment, which the next check catches, along with a strip that is itself the
    // window and so has no host for the panel.
    if (ipDetails && ipDetails->isShown())
        return;
    if (!m_segmentFrames.contains(kind) || window() == this)
        return;
    const qreal panelWidth = m_capsuleWidth > 0 ? m_capsuleWidth : 520;
    const qreal scale = previewScale ? previewScale() : 1.0;
    // The content is laid out at the unscaled width and then enlarged to span the capsule: a
    // capsule of 460 at scale 1.15 gives content 400 wide, and a content height of 100 becomes
    // 115.
    const qreal contentWidth = panelWidth / scale;
    // Null means there is no tile for this segment or no data for it, and the text preview takes
    // its place.
    PreviewController* controller = widgetController(kind, contentWidth);
    if (!controller)
        controller = textController(kind, contentWidth);
    const QSize content = controller->preferredContentSize();
    const QSize size(int(std::lround(panelWidth)), int(std::lround(scale * content.height())));

    closePreview();
    auto* panel = new PreviewPanel(size, window());
    panel->setContentController(controller, scale);
    const QRectF capsule((width() - panelWidth) / 2, 0, panelWidth, height());
    const QRectF segment = m_segmentFrames.value(kind);
    // Placement works in screen coordinates, so the capsule and the segment are both moved by the
    // strip's position on the screen. Without a known screen no visible area is passed.
    const QPointF offset = mapToGlobal(QPointF(0, 0));
    std::optional<QRectF> visible;
    if (QScreen* screen = this->screen())
        visible = QRectF(screen->availableGeometry());
    const QPointF origin = PreviewPanel::placement(capsule.translated(offset),
                                                   segment.translated(offset), size, visible);
    panel->move(origin.toPoint());
    panel->show();
    m_previewPanel = panel;
}

// City and time get a tile whenever there is a status, even without weather. Temperature, moon and
// air need their own data, and the network never has a tile; in those cases the result is null and
// the caller falls back on textController().
PreviewController* StatusStripView::widgetController(Kind kind, qreal width) const
{
    if (!m_status)
        return nullptr;
    const HeaderStatus& status = *m_status;
    TileView* tile = nullptr;
    switch (kind) {
    case Kind::city:
        tile = new PlaceDaylightTile(status.weather, status.air, status.placeName, status.latitude,
                                     status.longitude);
        break;
    case Kind::time: {
        tile = new ClockTile(clockConfig, status.weather ? status.weather->sunrise : std::nullopt,
                             status.weather ? status.weather->sunset : std::nullopt,
                             weatherTimeZone(status.weather));
        break;
    }
    case Kind::temp:
        if (status.weather)
            tile = new WeatherTile(*status.weather, status.placeName);
        break;
    case Kind::moon:
        if (status.moon)
            tile = new MoonTile(*status.moon, moonConfig);
        break;
    case Kind::aqi:
        if (status.air)
            tile = new AirQualityTile(*status.air, status.placeName);
        break;
    case Kind::network:
        break;
    }
    if (!tile)
        return nullptr;
    tile->enablePreviewMode();
    const QSize size(int(std::lround(width)), int(std::lround(tile->fixedHeight())));
    auto* background = new PopoverBackgroundView;
    background->setShowsArrow(false);
    background->setArrowHeight(0);
    background->resize(size);
    // The tile was made without a parent. From here the background owns it and deletes it along
    // with itself.
    tile->setParent(background);
    tile->setGeometry(QRect(QPoint(0, 0), size));
    auto* controller = new PreviewController;
    controller->chrome = background;
    controller->setContentView(background, size);
    return controller;
}

// Stacks a title, a body and a footer from detailText() in a column. The network gets larger type
// and wider margins because text is its regular preview; the other segments come here when their
// data is missing.
PreviewController* StatusStripView::textController(Kind kind, qreal width) const
{
    const Detail detail = detailText(kind);
    const bool network = kind == Kind::network;
    const qreal margin = network ? 18 : 14;
    const int spacing = network ? 7 : 4;
    const bool dark = Palette::isDark();
    auto labelColor = [dark](qreal alpha) {
        QColor color = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
        color.setAlphaF(float(alpha));
        return color;
    };
    struct Line {
        QString text;
        QFont font;
        QColor color;
    };
    const Line lines[] = {
        {detail.title, plainFont(network ? 16 : 13, QFont::DemiBold), labelColor(0.85)},
        {detail.body, plainFont(network ? 13 : 11, QFont::Normal), labelColor(0.55)},
        {detail.footer, plainFont(network ? 11.5 : 10, network ? QFont::Medium : QFont::Normal),
         labelColor(network ? 0.55 : 0.3)},
    };

    auto* background = new PopoverBackgroundView;
    background->setShowsArrow(false);
    background->setArrowHeight(0);
    const int innerWidth = int(std::max(width - 2 * margin, 0.0));
    qreal y = margin;
    bool first = true;
    for (const Line& line : lines) {
        // The label belongs to the background. Word wrap and font are set before its height is
        // asked for, since heightForWidth() depends on both.
        auto* text = new QLabel(line.text, background);
        text->setWordWrap(true);
        text->setFont(line.font);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, line.color);
        text->setPalette(palette);
        // An empty line keeps the height of one line of its font.
        const int height = line.text.isEmpty() ? int(std::ceil(lineHeight(line.font)))
                                               : text->heightForWidth(innerWidth);
        if (!first)
            y += spacing;
        first = false;
        text->setGeometry(int(margin), int(y), innerWidth, height);
        y += height;
    }
    // The bottom margin is added once after the last line, and 76 is the least height. Lines of
    // 14, 12 and 11 with margins of 14 and gaps of 4 come to 73 and are raised to 76.
    const QSize size(int(std::lround(width)), int(std::max(std::ceil(y + margin), 76.0)));
    background->resize(size);
    auto* controller = new PreviewController;
    controller->chrome = background;
    controller->setContentView(background, size);
    return controller;
}

StatusStripView::Detail StatusStripView::detailText(Kind kind) const
{
    const QString unavailable = QStringLiteral("Unavailable");
    if (!m_status)
        return {unavailable, {}, {}};
    const HeaderStatus& status = *m_status;
    switch (kind) {
    case Kind::temp:
        if (!status.weather)
            return {QStringLiteral("Temperature"), {}, unavailable};
        break;
    case Kind::moon:
        if (!status.moon)
            return {QStringLiteral("Moon"), {}, unavailable};
        break;
    case Kind::aqi:
        if (!status.air)
            return {QStringLiteral("Air Quality"), {}, unavailable};
        break;
    case Kind::network: {
        if (!status.network)
            return {QStringLiteral("Network"), QStringLiteral("Waiting for a latency sample"),
                    QStringLiteral("Check target ") + checkTarget()};
        const NetworkSnapshot& n = *status.network;
        // Reads like "24 ms · Online", or "— · Offline" without a latency. Unlike the strip's
        // label, the body shows the provider's name in full, including what follows a comma.
        const QString title = latencyText(n.latency) + joiner +
                              (n.online ? QStringLiteral("Online") : QStringLiteral("Offline"));
        const QString body = (n.isp.isEmpty() ? QStringLiteral("Unknown provider") : n.isp) +
                             joiner +
                             (n.publicIP.isEmpty() ? QStringLiteral("IP unavailable") : n.publicIP);
        const QString footer = QString::number(n.loss, 'f', 1) + QStringLiteral("% loss · ") +
                               QString::number(n.jitter, 'f', 1) + QStringLiteral(" ms jitter · ") +
                               n.connection;
        return {title, body, footer};
    }
    case Kind::city:
    case Kind::time:
        break;
    }
    // Every other case has a tile to show instead.
    return {unavailable, {}, {}};
}

// ---------------------------------------------------------------- menus and clicks

std::optional<QString> StatusStripView::publicIP() const
{
    // A result here means that the status and its network are present and the address is not
    // empty. showIPDetails() relies on this when it dereferences both.
    const std::optional<QString> address = addressOf(m_status);
    if (!address || address->isEmpty())
        return std::nullopt;
    return address;
}

QMenu* StatusStripView::makeContextMenu(bool includesIP)
{
    auto* menu = new QMenu(this);
    // The items open a window or a popover: each waits until the menu has closed.
    QAction* customize = PopupMenus::addCallback(menu, QStringLiteral("Customize Header…"), this,
                                                 &StatusStripView::onCustomize);
    // Whether an item is enabled is settled when the menu is built. The address can disappear
    // while the menu is open, so showIPDetails() and copyIP() check it again when they run.
    customize->setEnabled(bool(onCustomize));
    if (includesIP) {
        menu->addSeparator();
        const bool hasAddress = publicIP().has_value();
        QAction* details = PopupMenus::addItem(menu, QStringLiteral("IP Details…"), this,
                                               [this] { showIPDetails(); });
        details->setEnabled(hasAddress && ipDetails);
        QAction* copy =
            PopupMenus::addItem(menu, QStringLiteral("Copy IP"), this, [this] { copyIP(); });
        copy->setEnabled(hasAddress);
    }
    return menu;
}

void StatusStripView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<Kind> kind = kindAt(event->pos());
    // The first five segments offer only the header's settings; the network segment and the
    // capsule's margins offer the address too.
    const bool includesIP = !kind || *kind == Kind::network;
    PopupMenus::popUpOnce(makeContextMenu(includesIP), event->globalPos());
}

void StatusStripView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isOverNetworkViews(event->position())) {
        showIPDetails();
        // Accepting keeps the click from passing on to the parent. Other presses go to QWidget,
        // which ignores them so that the parent can have them.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

bool StatusStripView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPointF point = help->pos();
        // The labels are painted and are not widgets with tooltips of their own, so the strip
        // finds out itself what lies under the pointer. Visibility is checked first because hidden
        // labels keep their old frames.
        const bool overLabels =
            m_networkDotVisible && (text(Text::network).frame.contains(point) ||
                                    text(Text::networkSecondary).frame.contains(point));
        if (overLabels)
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("Click for IP owner and location details"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void StatusStripView::showIPDetails()
{
    if (!publicIP() || !ipDetails)
        return;
    m_hoverTimer->stop();
    // Forgetting the hovered segment removes its highlight with the repaint below, and the next
    // move over a segment counts as a new entry.
    m_hoveredKind.reset();
    closePreview();
    QWidget::update();
    ipDetails->show(*m_status->network, this);
}

void StatusStripView::copyIP()
{
    // Without an address the clipboard keeps what it holds.
    if (const std::optional<QString> address = publicIP())
        QGuiApplication::clipboard()->setText(*address);
}
