/*
 * Paints a network lookup: a result card, a row of three stat tiles, and a placeholder with a
 * spinner for the idle, loading and failure states. Each update() branches on the variant it is
 * given and stores display texts; the views that place their own texts then compute frames in
 * relayout(), and paintEvent() draws from those stored frames. So a change of text, size or panel
 * setting has to go through relayout() before it shows properly. The names update() here hide
 * QWidget::update(), which is why repaints are requested with the qualified call. Clicks leave
 * through std::function members such as onClick and onOpenRDAP.
 */
#include "GeoIPViews.h"

#include "GeoIPMapView.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/ShortTime.h"
#include "look/Symbols.h"
#include "look/Typography.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const QString dash = QStringLiteral("—");

// Multiplies the colour's own alpha instead of replacing it, so a palette colour that is already
// translucent gets fainter still: 0.5 scaled by 0.35 gives 0.175.
QColor alpha(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// Only a missing value becomes the dash; a value that is present but empty stays empty.
QString orDash(const std::optional<QString>& text)
{
    return text ? *text : dash;
}

QString present(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

// A pen 1 wide is centred on its path, so an outline on the widget's very edge would lose half its
// width to clipping. Moving each side in by half a pixel keeps the whole stroke inside.
QRectF inset(const QRectF& rect)
{
    return rect.adjusted(0.5, 0.5, -0.5, -0.5);
}

QFont labelFont(qreal base, QFont::Weight weight)
{
    return Typography::body(base, weight);
}

} // namespace

// The copy button ---------------------------------------------------------------------------

GeoIPSymbolButton::GeoIPSymbolButton(const QString& symbol, QWidget* parent)
    : HoverButton(parent), m_symbol(symbol)
{
    setCursor(Qt::PointingHandCursor);
}

void GeoIPSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::controlFillHover());
        painter.drawRoundedRect(inset(rect()), 5, 5);
    }
    // The margin of 4 on each side leaves a 12 by 12 box for the symbol in the card's 20 by 20
    // button.
    Symbols::paint(painter, QRectF(rect()).adjusted(4, 4, -4, -4), m_symbol, 11, QFont::Medium,
                   Palette::textSecondary());
}

// The result card -------------------------------------------------------------------------

GeoIPResultView::GeoIPResultView(QWidget* parent) : QWidget(parent)
{
    m_mapView = new GeoIPMapView(this);
    m_orbitView = new GeoIPOrbitView(this);
    m_flag = {QStringLiteral("🌐"), Fonts::font(FontDesign::plain, 27, QFont::Medium)};
    m_context = {QString(), labelFont(8, QFont::DemiBold), PaletteToken::textTertiary};
    m_title = {QString(), labelFont(21, QFont::DemiBold), PaletteToken::textPrimary};
    m_subtitle = {QString(), labelFont(10.5, QFont::Normal), PaletteToken::textSecondary};
    m_copyButton = new GeoIPSymbolButton(QStringLiteral("doc.on.doc"), this);
    m_copyButton->setToolTip(QStringLiteral("Copy value"));
    m_copyButton->setAccessibleName(QStringLiteral("Copy"));
    m_copyButton->onClick = [this] { copyValueAction(); };
    for (Fact& fact : m_facts) {
        fact.caption = {QString(), labelFont(7.5, QFont::DemiBold), PaletteToken::textTertiary};
        fact.value = {QString(), labelFont(10, QFont::Medium), PaletteToken::textPrimary};
    }
    // Needs both panels to exist, as it sets the visibility of each. With no result yet it hides
    // both.
    updateVisibility();
}

// Takes 44% of the card, held between 180 and 272: a card of 500 gives 220, one of 400 would give
// 176 and gets 180, one of 700 would give 308 and gets 272.
qreal GeoIPResultView::panelWidth(qreal cardWidth, bool showsMap)
{
    return showsMap ? std::min(std::max(0.44 * cardWidth, qreal(180)), qreal(272)) : 0;
}

// For a card of 500 with the map, the column starts at 10 + 220 + 16 = 246 and is 500 - 246 - 14 =
// 240 wide. It reckons with the full panel width, while relayout() does its own sum with the
// fitted one.
std::pair<qreal, qreal> GeoIPResultView::textColumn(qreal cardWidth, bool showsMap)
{
    const qreal x0 = showsMap ? 10 + panelWidth(cardWidth, true) + 16 : 16;
    return {x0, std::max(cardWidth - x0 - 14, qreal(120))};
}

// The day is taken after the change to local time, so a moment at 23:30 UTC on Jan 5 reads as Jan
// 6 two hours east. The locale supplies the month's name, but the order of the parts is fixed.
QString GeoIPResultView::dateText(const QDateTime& date)
{
    return QLocale().toString(date.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

void GeoIPResultView::setShowsMap(bool shows)
{
    if (shows == m_showsMap)
        return;
    m_showsMap = shows;
    updateVisibility();
    relayout();
}

// Every branch sets the flag, context, title, subtitle and all four facts, so nothing of an
// earlier result of another kind stays on the card. A new branch must do the same, and must come
// before the last one, where std::get throws for any type but a domain.
void GeoIPResultView::update(const GeoIPResult& result)
{
    m_result = result;
    m_copyValue = result.identifier();
    m_copyButton->setAccessibleName(QStringLiteral("Copy ") + m_copyValue);

    std::array<std::pair<QString, QString>, 4> facts;
    if (const auto* ip = std::get_if<GeoIPIPResult>(&result.value)) {
        // The ISP steps in only when the organization is missing, not when it is empty. The same
        // text serves the subtitle and the first fact.
        const QString organization = ip->organization ? *ip->organization : present(ip->isp);
        m_flag.text = ip->flag ? *ip->flag : QStringLiteral("🌐");
        m_context.text = NetworkText::joined({present(ip->country), present(ip->region)}).toUpper();
        // The whole identifier is kept apart from m_title.text, which relayout() may shorten to
        // fit.
        m_fullTitle = ip->ip;
        m_subtitle.text = NetworkText::joined({present(ip->city), organization});
        facts = {
            {{QStringLiteral("ASN / ISP"), NetworkText::joined({present(ip->asn), organization})},
             {QStringLiteral("NETWORK"), ip->rdap ? orDash(ip->rdap->range) : dash},
             {QStringLiteral("REGISTRY"), ip->rdap ? orDash(ip->rdap->registry) : dash},
             {QStringLiteral("TIMEZONE"), orDash(ip->timezoneID)}}};
        m_mapView->update(*ip);
    } else if (const auto* asn = std::get_if<GeoIPASNResult>(&result.value)) {
        m_flag.text = QStringLiteral("🛰️");
        m_context.text = asn->announced ? QStringLiteral("ANNOUNCED · GLOBAL FOOTPRINT")
                                        : QStringLiteral("GLOBAL FOOTPRINT");
        m_fullTitle = asn->asn;
        m_subtitle.text = asn->holder ? *asn->holder : QStringLiteral("Autonomous system");
        facts = {{{QStringLiteral("BLOCK"), orDash(asn->block)},
                  {QStringLiteral("PREFIXES"), QString::number(asn->totalPrefixes)},
                  {QStringLiteral("IPv4"), QString::number(asn->ipv4Count)},
                  {QStringLiteral("IPv6"), QString::number(asn->ipv6Count)}}};
        m_orbitView->title = asn->asn;
        m_orbitView->detail = QString::number(asn->totalPrefixes) + QStringLiteral(" prefixes");
        // One node for every 20 IPv4 prefixes, between 5 and 14: 60 prefixes give 3 and are raised
        // to 5, 200 give 10, 1000 give 50 and are cut to 14. Clamping in 64 bits comes before the
        // narrowing to int, so a huge count cannot wrap.
        m_orbitView->nodes = int(std::clamp<qint64>(asn->ipv4Count / 20, 5, 14));
        m_orbitView->accent = PaletteToken::air;
        m_orbitView->QWidget::update();
    } else {
        const auto& domain = std::get<GeoIPDomainResult>(result.value);
        const auto servers = qint64(domain.nameservers.size());
        m_flag.text = QStringLiteral("🌐");
        m_context.text = QStringLiteral("DOMAIN REGISTRATION");
        m_fullTitle = domain.domain;
        m_subtitle.text =
            domain.registrar ? *domain.registrar : QStringLiteral("Registration data");
        // A domain without name servers reads "0 · —" in the last fact, since front() may not be
        // called on an empty list.
        facts = {
            {{QStringLiteral("REGISTRAR"), orDash(domain.registrar)},
             {QStringLiteral("CREATED"), domain.registered ? dateText(*domain.registered) : dash},
             {QStringLiteral("EXPIRES"), domain.expires ? dateText(*domain.expires) : dash},
             {QStringLiteral("NAMESERVERS"),
              QString::number(servers) + QStringLiteral(" · ") +
                  (domain.nameservers.empty() ? dash : domain.nameservers.front())}}};
        m_orbitView->title = domain.domain;
        m_orbitView->detail =
            QString::number(servers) + QStringLiteral(" NS · ") +
            QString::number(domain.resolvedIPv4.size() + domain.resolvedIPv6.size()) +
            QStringLiteral(" IPs");
        // One node for each name server, but at least 4 and at most 12, so a domain with two
        // servers still gets four.
        m_orbitView->nodes = int(std::clamp<qint64>(servers, 4, 12));
        m_orbitView->accent = PaletteToken::weather;
        m_orbitView->QWidget::update();
    }
    for (std::size_t i = 0; i < facts.size(); ++i) {
        // Captions are capitalised here, so the "IPv4" given above is shown as "IPV4".
        m_facts[i].caption.text = facts[i].first.toUpper();
        m_facts[i].value.text = facts[i].second;
    }
    updateVisibility();
    // Comes after the texts are in place, because title size, line counts and row heights are all
    // measured from them.
    relayout();
}

// The room for a panel is the card less 240: margins and gap of 40 and a text column of 200. A
// card of 500 has room for its full 220; one of 400 has 160, so its panel of 180 shrinks to that;
// one of 370 has only 130, less than smallestPanel, and goes without.
qreal GeoIPResultView::fittedPanelWidth(qreal cardWidth, bool showsMap)
{
    const qreal full = panelWidth(cardWidth, showsMap);
    if (full <= 0)
        return 0;
    // Beside the panel the text column must hold an address, a zone or a name server in each
    // of its two fact columns: a narrower card narrows the panel, then leaves it out.
    const qreal room = cardWidth - 10 - 16 - 14 - readableColumn;
    if (full <= room)
        return full;
    return room >= smallestPanel ? room : 0;
}

bool GeoIPResultView::showsPanel() const
{
    return m_showsMap && fittedPanelWidth(width(), true) > 0;
}

// At most one panel is visible: the map for an address, the orbit for an AS number or domain, and
// neither without a result or where the card is too narrow.
void GeoIPResultView::updateVisibility()
{
    const bool ip = m_result && std::holds_alternative<GeoIPIPResult>(m_result->value);
    m_mapView->setVisible(m_result && ip && showsPanel());
    m_orbitView->setVisible(m_result && !ip && showsPanel());
}

void GeoIPResultView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Tries layouts from the most to the least readable and stops at the first that fits, leaving the
// font, line count and frame of that attempt in the fact. The argument bottom limits attempts with
// two or three lines; a single line is accepted whatever its height.
void GeoIPResultView::fitFact(Fact& fact, QPointF origin, qreal width, qreal bottom)
{
    // Facts are addresses, ranges, registrars and name servers: a narrow card draws them a
    // little smaller, then over two or three lines as the room to the next row allows (a long
    // name broken where it must), and never below
    // the size of their caption, before anything is cut.
    const QFont base = labelFont(10, QFont::Medium);
    const qreal floor = labelFont(7.5, QFont::Medium).pointSizeF();
    const qreal oneLineFloor = labelFont(8.5, QFont::Medium).pointSizeF();
    fact.value.fromTop = true;
    // Applies one attempt to the fact and tells whether it fits. The fact is changed even when the
    // answer is no, so the last call made decides what is painted.
    const auto place = [&](const QFont& font, int lines) {
        fact.value.font = font;
        fact.value.maxLines = lines;
        const qreal lineHeight = std::max(qreal(14), fact.value.naturalHeight());
        const qreal step = QFontMetricsF(font).lineSpacing();
        // The first line counts at least 14 and each further one adds the font's line spacing:
        // with a first line of 14 and a spacing of 12, three lines take 38.
        fact.value.frame = QRectF(origin.x(), origin.y(), width, lineHeight + (lines - 1) * step);
        // A last line ending in an ellipsis (U+2026) is read as cut text, and no lines at all
        // count as a misfit too. The font, line count and frame must be set before this, as they
        // are what the lines are broken by.
        const QStringList shown = fact.value.shownLines();
        return !shown.isEmpty() && !shown.back().endsWith(QChar(0x2026)) &&
               (lines == 1 || fact.value.frame.bottom() <= bottom);
    };
    const auto sized = [&](qreal points) {
        QFont font = base;
        font.setPointSizeF(points);
        return font;
    };
    // Goes down in quarter points. The small tolerance keeps the floor size itself among the
    // attempts when the sizes are not exact in floating point.
    for (qreal points = base.pointSizeF(); points >= oneLineFloor - 0.001; points -= 0.25)
        if (place(sized(points), 1))
            return;
    // Every size is tried on two lines before any on three, so a smaller font is preferred to a
    // third line.
    for (const int lines : {2, 3})
        for (qreal points = base.pointSizeF(); points >= floor - 0.001; points -= 0.25)
            if (place(sized(points), lines))
                return;
    // Nothing fitted: the smallest size on three lines is kept even if it is cut or passes the
    // bottom. relayout() then starts the next row below it.
    place(sized(floor), 3);
}

// Works from the top down, since later parts depend on earlier ones: the panel fixes the text
// column, the column fixes the title's size and the facts' widths, and the first row of facts
// fixes where the second starts.
void GeoIPResultView::relayout()
{
    updateVisibility();
    const qreal W = width(), H = height();
    const qreal P = showsPanel() ? fittedPanelWidth(W, true) : 0;
    const QRect panelFrame = QRectF(10, 10, P, std::max(H - 20, qreal(0))).toRect();
    m_mapView->setGeometry(panelFrame);
    m_orbitView->setGeometry(panelFrame);
    const qreal x0 = P > 0 ? 10 + P + 16 : 16;
    // The column never gets wider than the card.
    const qreal C = std::max(W - x0 - 14, qreal(0));
    // The button sits at the right end of the column, level with the title, which gives up 26 for
    // it: 20 for the button and 6 of space.
    m_copyButton->setGeometry(QRectF(x0 + C - 20, 40, 20, 20).toRect());
    // Without a result the card draws no text: nothing to measure or fit until one comes.
    if (!m_result) {
        QWidget::update();
        return;
    }
    m_flag.frame = QRectF(x0, 8, 40, 34);
    m_context.frame = QRectF(x0 + 42, 11, std::max(C - 66, qreal(0)), m_context.naturalHeight());
    // A context too long for its line ("DOMAIN REGISTRATION" in a narrow card) takes a second
    // one beside the flag, above the title.
    m_context.fromTop = true;
    m_context.maxLines =
        textWidth(m_context.font, m_context.text) > m_context.frame.width() ? 2 : 1;
    // The title starts at 38 and this line at 11, so a height of at most 27 keeps a second line of
    // context off the title.
    m_context.frame.setHeight(
        std::min(m_context.maxLines * QFontMetricsF(m_context.font).lineSpacing(), 38.0 - 11));
    const qreal titleWidth = std::max(C - 26, qreal(0));
    // The identifier is the card's key value: it gets smaller before it is cut, and then keeps
    // both ends (an address or a long domain is cut in the middle).
    QFont titleFont = labelFont(21, QFont::DemiBold);
    // Drops a point at a time until the title fits or its size has come down to 9. It starts again
    // from the full size on each layout, so a widened card gets its large title back.
    while (titleFont.pointSizeF() > 9 && textWidth(titleFont, m_fullTitle) > titleWidth)
        titleFont.setPointSizeF(titleFont.pointSizeF() - 1);
    m_title.font = titleFont;
    m_title.maxLines = 1;
    m_title.fromTop = true;
    // An earlier layout may have left a shortened text here, so the whole identifier is put back
    // before measuring.
    m_title.text = m_fullTitle;
    m_title.frame = QRectF(x0, 38, titleWidth, m_title.naturalHeight());
    if (textWidth(titleFont, m_fullTitle) > titleWidth) {
        // A long address takes two lines above the subtitle before it is cut in the middle.
        m_title.maxLines = 2;
        // The subtitle starts at 66 and the title at 38, which leaves 28 for both lines.
        m_title.frame.setHeight(std::min(2 * QFontMetricsF(titleFont).lineSpacing(), 28.0));
        const QStringList lines = m_title.shownLines();
        // Two lines were not enough either, so the title goes back to one line, with the middle
        // taken out of the text itself.
        if (lines.isEmpty() || lines.back().endsWith(QChar(0x2026))) {
            m_title.maxLines = 1;
            m_title.frame.setHeight(m_title.naturalHeight());
            m_title.text =
                QFontMetricsF(titleFont).elidedText(m_fullTitle, Qt::ElideMiddle, titleWidth);
        }
    }
    m_subtitle.frame = QRectF(x0, 66, C, m_subtitle.naturalHeight());
    // Two columns with 12 between them: a text column of 240 gives facts 114 wide, and the
    // narrowest beside a panel, 200, gives 94.
    const qreal F = (C - 12) / 2;
    // The second row moves down where a fact of the first needed its third line.
    qreal rowTop = 98;
    for (int row = 0; row < 2; ++row) {
        // A row reaches at least 44 down, so the second normally starts at 98 + 44 + 2 = 144. If a
        // value in the first row ends at 150 instead, the second starts at 152.
        qreal rowBottom = rowTop + 46 - 2;
        // Facts 0 and 1 make the first row, 2 and 3 the second; i % 2 picks the column.
        for (int i = 2 * row; i < 2 * row + 2; ++i) {
            const qreal x = x0 + (i % 2) * (F + 12);
            m_facts[i].caption.frame =
                QRectF(x, rowTop, F, std::max(qreal(11), m_facts[i].caption.naturalHeight()));
            // The caption's frame must be set first, because the value starts one pixel below its
            // measured height.
            fitFact(m_facts[i], QPointF(x, rowTop + m_facts[i].caption.frame.height() + 1), F,
                    rowTop + 46 - 2);
            rowBottom = std::max(rowBottom, m_facts[i].value.textRect().bottom());
        }
        rowTop = rowBottom + 2;
    }
    QWidget::update();
}

void GeoIPResultView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath card;
    card.addRoundedRect(inset(bounds), 16, 16);
    QLinearGradient fill(0, 0, 0, bounds.height());
    fill.setColorAt(0, alpha(Palette::air(), 0.10));
    fill.setColorAt(1, alpha(Palette::controlFill(), 0.35));
    painter.fillPath(card, fill);
    painter.strokePath(card, QPen(Palette::controlStroke(), 1));
    // A highlight one pixel high along the top edge, fading to the right. It starts and ends 16
    // in, the corner radius, so it stays on the straight part of the outline.
    QLinearGradient sheen(16, 0, bounds.width() - 16, 0);
    sheen.setColorAt(0, QColor(255, 255, 255, 61));
    sheen.setColorAt(1, QColor(255, 255, 255, 5));
    painter.fillRect(QRectF(16, 1, std::max(bounds.width() - 32, qreal(0)), 1), sheen);

    // The empty card is still drawn without a result; only its texts are left out.
    if (!m_result)
        return;
    m_flag.paint(painter);
    m_context.paint(painter);
    m_title.paint(painter);
    m_subtitle.paint(painter);
    for (const Fact& fact : m_facts) {
        fact.caption.paint(painter);
        fact.value.paint(painter);
    }
}

// Copies the result's identifier rather than the title on screen, so an address shortened in the
// middle is still copied whole.
void GeoIPResultView::copyValueAction()
{
    if (m_copyValue.isEmpty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(m_copyValue);
    }
    m_copyButton->setToolTip(QStringLiteral("Copied"));
}

// The stats row --------------------------------------------------------------------------

GeoIPStatView::GeoIPStatView(QWidget* parent) : HoverButton(parent) {}

void GeoIPStatView::setLink(bool link)
{
    m_link = link;
    setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(link ? QStringLiteral("Open RDAP record") : QString());
    // Caption and value are plain fields that ask for no repaint when written.
    // GeoIPStatsView::update() sets them first and relies on this call to show them.
    QWidget::update();
}

void GeoIPStatView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width();
    QPainterPath shape;
    shape.addRoundedRect(inset(rect()), 10, 10);
    painter.fillPath(shape, isHovering() ? Palette::controlFillHover() : Palette::controlFill());
    painter.strokePath(shape, QPen(Palette::controlStroke(), 1));
    QFont captionFont = Fonts::font(FontDesign::plain, 7.2, QFont::DemiBold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    PaintedText top(caption, captionFont, PaletteToken::textTertiary);
    PaintedText bottom(value, Fonts::font(FontDesign::plain, 10, QFont::Medium),
                       m_link ? PaletteToken::air : PaletteToken::textPrimary);
    // The height alone chooses the form: stacked rows are 26 high and tiles side by side 42, on
    // either side of the limit of 36.
    if (isSingleLine()) {
        // A row of a stacked stats view: the caption at the left, the value at the right.
        bottom.alignment = Qt::AlignRight;
        bottom.frame = QRectF(10, 0, std::max(W - 20, qreal(0)), height());
        // The value is measured first and the caption gets what is left, 8 apart. In a row 400
        // wide with a value of 120, the caption runs from 10 to 262 and the value from 270 to 390.
        const qreal valueWidth = std::min(bottom.naturalWidth(), bottom.frame.width());
        top.frame = QRectF(10, 0, std::max(W - 28 - valueWidth, qreal(0)), height());
    } else {
        top.frame = QRectF(10, 6, std::max(W - 20, qreal(0)), 12);
        bottom.frame = QRectF(10, 19, std::max(W - 20, qreal(0)), 16);
    }
    top.paint(painter);
    bottom.paint(painter);
}

GeoIPStatsView::GeoIPStatsView(QWidget* parent) : QWidget(parent)
{
    for (auto& stat : m_stats) {
        stat = new GeoIPStatView(this);
        // The lambda copies the tile's pointer, so it does not depend on the loop variable. Link
        // state and callback are looked up at the click, which lets the owner set onOpenRDAP after
        // construction.
        stat->onClick = [this, stat] {
            if (stat->isLink() && onOpenRDAP)
                onOpenRDAP();
        };
    }
}

// A zone is taken by its time zone identifier: at 12:00 UTC, "Asia/Tokyo" gives 21:00.
QString GeoIPStatsView::localTime(const std::optional<QString>& zone, const QDateTime& now)
{
    if (!zone || zone->isEmpty())
        return dash;
    const QTimeZone timeZone(zone->toUtf8());
    if (!timeZone.isValid())
        return dash;
    return ShortTime::text(now.toTimeZone(timeZone).time());
}

// The local time belongs to the moment passed in as now and stays as it is until the next call.
void GeoIPStatsView::update(const GeoIPResult& result, const QDateTime& now)
{
    std::array<std::pair<QString, QString>, 3> tiles;
    if (const auto* ip = std::get_if<GeoIPIPResult>(&result.value)) {
        // Coordinates need both halves; with only one of them the tile shows the dash. 48.8566 and
        // 2.3522 read "48.86, 2.35".
        tiles = {
            {{QStringLiteral("COORDINATES"),
              ip->latitude && ip->longitude
                  ? QString::asprintf("%.2f, %.2f", *ip->latitude, *ip->longitude)
                  : dash},
             {QStringLiteral("LOCAL TIME"), localTime(ip->timezoneID, now)},
             {QStringLiteral("RDAP"),
              ip->rdap && ip->rdap->registry ? *ip->rdap->registry : QStringLiteral("Open ↗")}}};
    } else if (const auto* asn = std::get_if<GeoIPASNResult>(&result.value)) {
        tiles = {{{QStringLiteral("ANNOUNCED"),
                   asn->announced ? QStringLiteral("Yes") : QStringLiteral("No")},
                  {QStringLiteral("BLOCK"), orDash(asn->block)},
                  {QStringLiteral("RIPESTAT"), QStringLiteral("Open ↗")}}};
    } else {
        const auto& domain = std::get<GeoIPDomainResult>(result.value);
        // The first IPv4 address is preferred, then the first IPv6 one.
        const QString resolves = !domain.resolvedIPv4.empty()   ? domain.resolvedIPv4.front()
                                 : !domain.resolvedIPv6.empty() ? domain.resolvedIPv6.front()
                                                                : QStringLiteral("No A/AAAA");
        tiles = {
            {{QStringLiteral("RESOLVES TO"), resolves},
             {QStringLiteral("STATUS"), domain.statuses.empty() ? dash : domain.statuses.front()},
             {QStringLiteral("RDAP"), QStringLiteral("Open ↗")}}};
    }
    for (std::size_t i = 0; i < m_stats.size(); ++i) {
        m_stats[i]->caption = tiles[i].first;
        m_stats[i]->value = tiles[i].second;
        // Only the third tile is a link, so each branch above must put its "open" tile last.
        m_stats[i]->setLink(i == 2);
    }
}

// Stacked at a height of 86, each row is (86 - 8) / 3 = 26 high, at 0, 30 and 60. Side by side at
// a width of 436, each tile is (436 - 16) / 3 = 140 wide, at 0, 148 and 296.
void GeoIPStatsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() < stackedWidth) {
        // Too narrow for three tiles side by side: three rows, each value whole.
        const qreal T = (height() - 8) / 3.0;
        for (int i = 0; i < 3; ++i)
            m_stats[i]->setGeometry(QRectF(0, i * (T + 4), width(), T).toRect());
        return;
    }
    const qreal T = (width() - 16) / 3.0;
    for (int i = 0; i < 3; ++i)
        m_stats[i]->setGeometry(QRectF(i * (T + 8), 0, T, height()).toRect());
}

// Uses the same limit as resizeEvent(), and the two must stay in step: a width of 419 needs 86 for
// its rows, while 420 is already laid out side by side at 42.
int GeoIPStatsView::heightFor(int width)
{
    return width < stackedWidth ? 3 * 26 + 8 : 42;
}

// The spinner ----------------------------------------------------------------------------

GeoIPSpinnerView::GeoIPSpinnerView(QWidget* parent) : QWidget(parent)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 50 ms make a turn in about 0.6 seconds. The remainder
        // keeps the angle between 0 and 330.
        m_angle = (m_angle + 30) % 360;
        QWidget::update();
    });
    // The timer is created before the monitor because this callback reaches it through sync().
    m_monitor = new AnimationVisibilityMonitor(
        this,
        [this](bool visible) {
            m_seen = visible;
            sync();
        },
        AnimationVisibilityMonitor::defaultInterval, this);
}

void GeoIPSpinnerView::start()
{
    m_spinning = true;
    show();
    sync();
}

// The angle is not reset, so the next start() goes on from where the arc stood.
void GeoIPSpinnerView::stop()
{
    m_spinning = false;
    hide();
    sync();
}

// Differs from isSpinning(), which tells only that start() was called: a spinner that is started
// but out of sight is spinning without turning.
bool GeoIPSpinnerView::isTurning() const
{
    return m_timer->isActive();
}

// The timer runs only while the spinner is both started and seen, so a hidden one causes no
// wake-ups. Whatever changes either flag has to call this.
void GeoIPSpinnerView::sync()
{
    if (m_spinning && m_seen)
        m_timer->start();
    else
        m_timer->stop();
}

void GeoIPSpinnerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(alpha(Palette::textTertiary(), 0.3), 2));
    painter.drawEllipse(box);
    painter.setPen(QPen(Palette::textSecondary(), 2, Qt::SolidLine, Qt::RoundCap));
    // QPainter counts arcs in sixteenths of a degree, counterclockwise from three o'clock. The
    // minus sign makes the arc turn clockwise, and 90 * 16 is a quarter of the circle.
    painter.drawArc(box, -m_angle * 16, 90 * 16);
}

// The placeholder ------------------------------------------------------------------------

GeoIPStateView::GeoIPStateView(QWidget* parent) : QWidget(parent)
{
    m_title = {QString(), labelFont(12.5, QFont::DemiBold), PaletteToken::textSecondary,
               Qt::AlignHCenter};
    m_subtitle = {QString(), labelFont(9.5, QFont::Normal), PaletteToken::textTertiary,
                  Qt::AlignHCenter};
    m_spinner = new GeoIPSpinnerView(this);
    m_spinner->hide();
    // Comes last, since update() stops the spinner and lays out both texts.
    update(Idle{});
}

// Loading leaves the icon of the mode before it in place, which does no harm because showsIcon()
// is false while the spinner is on. The other modes must stop the spinner, or their icon would not
// be painted.
void GeoIPStateView::update(const Mode& mode)
{
    if (const auto* loading = std::get_if<Loading>(&mode)) {
        m_spinner->start();
        m_title.text = QStringLiteral("Tracing ") + loading->query + QStringLiteral("…");
        m_subtitle.text = QStringLiteral("Geolocation, RDAP ownership, and DNS.");
    } else if (const auto* failure = std::get_if<Failure>(&mode)) {
        m_spinner->stop();
        m_icon = QStringLiteral("exclamationmark.triangle");
        m_iconTint = PaletteToken::warning;
        m_title.text = QStringLiteral("Couldn't complete that lookup");
        m_subtitle.text = failure->message;
    } else {
        m_spinner->stop();
        m_icon = QStringLiteral("mappin.and.ellipse");
        m_iconTint = PaletteToken::textTertiary;
        m_title.text = QStringLiteral("Look up a network");
        m_subtitle.text = QStringLiteral("Try an IP, AS number, or domain.");
    }
    relayout();
}

void GeoIPStateView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void GeoIPStateView::relayout()
{
    const qreal W = width(), H = height();
    // Centres the block of icon and texts, taken as 74 high, but never starts above 10. In a view
    // 200 high it starts at 63, the title at 99 and, under a title 18 high, the subtitle at 121.
    const qreal top = std::max((H - 74) / 2, qreal(10));
    m_iconRect = QRectF(W / 2 - 14, top, 28, 28);
    // Shares the icon's top and centre line, as only one of the two is shown at a time.
    m_spinner->setGeometry(QRectF(W / 2 - 9, top, 18, 18).toRect());
    m_title.frame = QRectF(20, top + 36, std::max(W - 40, qreal(0)),
                           std::max(qreal(18), m_title.naturalHeight()));
    m_subtitle.frame = QRectF(20, m_title.frame.bottom() + 4, std::max(W - 40, qreal(0)),
                              std::max(qreal(14), m_subtitle.naturalHeight()));
    QWidget::update();
}

void GeoIPStateView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(inset(rect()), 16, 16);
    painter.fillPath(shape, alpha(Palette::controlFill(), 0.16));
    QPen dashed(Palette::controlStroke(), 1);
    // Dash lengths are in units of the pen's width, so with a pen of 1 this is 5 on and 5 off.
    dashed.setDashPattern({5, 5});
    painter.strokePath(shape, dashed);
    if (showsIcon())
        Symbols::paint(painter, m_iconRect, m_icon, 22, QFont::Normal, Palette::color(m_iconTint));
    m_title.paint(painter);
    m_subtitle.paint(painter);
}
