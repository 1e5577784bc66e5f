/*
 * Turns one quote into a painted card. layout() works out strings, fonts, boxes and colours from
 * the quote, the size and the public settings, and both paintEvent and showQuote go through it, so
 * the area marked for repainting matches what is drawn. The free functions for colours, sparkline
 * and text areas keep no state and serve the spotlight list as well. Writing quote, period,
 * baseCode or compact directly does not repaint, so whoever does it has to call update() too.
 */
#include "CurrencyHeroView.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "model/CurrencyCatalog.h"
#include "tiles/PaintedText.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Changes smaller than this in size count as no move for the figure's colour.
constexpr double significantPercent = 0.0001;

} // namespace

QString unknownCurrencyFlag()
{
    return QStringLiteral("\U0001F3F3\uFE0F");
}

QString currencyPeriodPhrase(CurrencyPeriod period)
{
    switch (period) {
    case CurrencyPeriod::day:
        return QStringLiteral("today");
    case CurrencyPeriod::week:
        return QStringLiteral("this week");
    case CurrencyPeriod::month:
        return QStringLiteral("this month");
    }
    return {};
}

// noChange stands for missing data, not for a change of zero: 0.00005 percent gives the secondary
// text colour, 0.0002 the up colour and -0.0002 the down colour.
QColor currencyChangeColor(const std::optional<CurrencyChange>& change, QColor noChange)
{
    if (!change)
        return noChange;
    if (std::abs(change->percent) < significantPercent)
        return Palette::textSecondary();
    return change->percent > 0 ? Palette::up() : Palette::down();
}

// Zero counts as up here, so a figure in the secondary colour can stand beside a line in the up
// colour; drawCurrencySparkline turns the line neutral only when the rates themselves are flat.
QColor currencySparklineColor(const std::optional<CurrencyChange>& change)
{
    if (!change)
        return Palette::textTertiary();
    return change->percent >= 0 ? Palette::up() : Palette::down();
}

// Gives one point per rate, spaced evenly by position in the series and not by time, with the
// lowest rate at the bottom. An empty result, for no rates or a rectangle of 2 points or less
// either way, tells the caller to draw nothing.
std::vector<QPointF> currencySparklinePoints(const std::vector<CurrencyRatePoint>& series,
                                             const QRectF& rect)
{
    std::vector<QPointF> points;
    if (series.empty() || rect.width() <= 2 || rect.height() <= 2)
        return points;
    const auto [low, high] = std::minmax_element(
        series.begin(), series.end(),
        [](const CurrencyRatePoint& a, const CurrencyRatePoint& b) { return a.rate < b.rate; });
    const double lo = low->rate, hi = high->rate;
    const double raw = hi - lo;
    // Keeps tiny moves from looking like swings, and the divisor above zero. Rates 100.00 and
    // 100.02 differ by 0.02 while the floor is about 0.1, so the line climbs only a fifth of the
    // height.
    const double floor = std::max(0.000001, 0.001 * std::abs(hi));
    const double span = raw <= floor ? floor : raw;
    // Leaves room for half of the 1.6 wide stroke, which the clip to the full rectangle would
    // otherwise shave off at the peaks and ends.
    const QRectF area = rect.adjusted(1, 2, -1, -2);
    const std::size_t n = series.size();
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A single rate sits in the middle, which also avoids dividing by n - 1 = 0; three rates
        // fall at 0, 0.5 and 1.
        const double t = n == 1 ? 0.5 : double(i) / double(n - 1);
        points.emplace_back(area.left() + t * area.width(),
                            area.bottom() - (series[i].rate - lo) / span * area.height());
    }
    return points;
}

void drawCurrencySparkline(QPainter& painter, const std::vector<CurrencyRatePoint>& series,
                           const QRectF& rect, const QColor& color)
{
    const std::vector<QPointF> points = currencySparklinePoints(series, rect);
    if (points.empty())
        return;
    const auto [low, high] = std::minmax_element(
        series.begin(), series.end(),
        [](const CurrencyRatePoint& a, const CurrencyRatePoint& b) { return a.rate < b.rate; });
    const QColor ink = high->rate - low->rate < 0.000000001 ? Palette::textTertiary() : color;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect, Qt::IntersectClip);

    // The fill goes down to the rectangle's own bottom, 2 points below the lowest point of the
    // line, so even a flat series has a band of tint under it.
    QPainterPath area;
    area.moveTo(points.front().x(), rect.bottom());
    for (const QPointF& point : points)
        area.lineTo(point);
    area.lineTo(points.back().x(), rect.bottom());
    area.closeSubpath();
    painter.fillPath(area, withAlpha(ink, 0.12));

    QPainterPath line;
    line.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        line.lineTo(points[i]);
    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);

    // A path of one moveTo strokes nothing, so a lone rate is shown as a dot.
    if (points.size() == 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(points.front(), 1.75, 1.75);
    }
    painter.restore();
}

CurrencyHeroView::CurrencyHeroView(QWidget* parent) : QWidget(parent) {}

std::optional<CurrencyHeroView::Layout> CurrencyHeroView::layout(const QSizeF& size) const
{
    const qreal W = size.width(), H = size.height();
    if (!quote || W <= 20 || H <= 20)
        return std::nullopt;
    const QRectF b(QPointF(0, 0), size);
    Layout out;
    const auto info = CurrencyCatalog::info(quote->code);
    out.flag = info ? info->flag : unknownCurrencyFlag();
    out.code = quote->code;
    out.name = info ? info->name : quote->code;
    // Half of the 1.5 wide outline lies outside its path; the inset of 0.75 keeps it within the
    // widget.
    out.card = b.adjusted(0.75, 0.75, -0.75, -0.75);

    const qreal pad = compact ? 12 : 15;
    const qreal top = b.top() + (compact ? 9 : 11);
    out.flagFont = Fonts::withFlags(Fonts::font(FontDesign::plain, compact ? 16 : 19));
    out.codeFont = Typography::display(compact ? 14.5 : 16, QFont::DemiBold);
    const qreal gap = compact ? 5 : 7;
    const qreal codeY = top + (compact ? 1 : 0.5);
    out.nameFont = Typography::body(compact ? 12.5 : 13.5, QFont::Medium);
    const qreal nameY = top + (compact ? 1.5 : 1);
    const qreal S = compact ? 40 : 56;
    const qreal L = top + (compact ? 24 : 46);
    const qreal pillHeight = compact ? 20 : 22;
    out.pillFont = Typography::digits(compact ? 10.5 : 11, QFont::DemiBold);

    const qreal flagWidth = textWidth(out.flagFont, out.flag);
    out.flagRect = QRectF(b.left() + pad, top, flagWidth, lineHeight(out.flagFont));
    const qreal codeX = b.left() + pad + flagWidth + gap;
    const qreal codeWidth = textWidth(out.codeFont, out.code);
    out.codeRect = QRectF(codeX, codeY, codeWidth, lineHeight(out.codeFont));

    const qreal nameX = codeX + codeWidth + 6;
    const qreal available = b.right() - pad - nameX;
    // With 24 points or less the box stays unset, and painting and showQuote both skip the name.
    if (available > 24)
        out.nameRect = QRectF(nameX, nameY, available, lineHeight(out.nameFont));

    // Compact cards set this width aside for the sparkline: at W = 300 it is 90, and the rate has
    // 300 - 24 - 90 - 12 = 174 points. The full card puts the sparkline underneath and gives the
    // rate all 270.
    const qreal reserve = std::min(std::max(0.3 * W, qreal(86)), qreal(150));
    const qreal room = compact ? W - 2 * pad - reserve - 12 : W - 2 * pad;

    if (!compact) {
        out.caption = QStringLiteral("1 ") + baseCode + QStringLiteral(" =");
        out.captionFont = Fonts::font(FontDesign::plain, 10, QFont::DemiBold);
        out.captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        out.captionRect =
            QRectF(b.left() + pad + 1, top + 31, textWidth(out.captionFont, out.caption),
                   lineHeight(out.captionFont));
    }

    out.rate = CurrencyFormat::rate(quote->rate);
    out.rateFont = Typography::display(S, QFont::Bold);
    qreal rateWidth = textWidth(out.rateFont, out.rate);
    // Width grows roughly with type size, so one proportional step will do: 232 points at size 40
    // with 174 of room gives size 30. The text is measured again because glyph widths need not
    // scale exactly. The size stops at 18, also when a narrow card makes room negative.
    if (rateWidth > room && rateWidth > 0) {
        out.rateFont = Typography::display(std::max(room * S / rateWidth, qreal(18)), QFont::Bold);
        rateWidth = textWidth(out.rateFont, out.rate);
    }
    const qreal rateHeight = lineHeight(out.rateFont);
    out.rateRect = QRectF(b.left() + pad, L - 0.08 * rateHeight, rateWidth, rateHeight);

    const auto change = quote->change(period);
    out.pill = change ? CurrencyFormat::percent(change->percent) + QLatin1Char(' ') +
                            currencyPeriodPhrase(period)
                      : QStringLiteral("No change data");
    // The full card's pill starts 4 points below the rate's box, whose bottom is L + 0.92 *
    // rateHeight, so it moves up when the rate shrinks. The compact pill is pinned to the bottom
    // edge instead.
    const qreal pillY = compact ? b.bottom() - 31 : L + 0.92 * rateHeight + 4;
    out.pillRect = QRectF(b.left() + pad + 1, pillY,
                          std::ceil(textWidth(out.pillFont, out.pill)) + 18, pillHeight);
    out.changeColor = currencyChangeColor(change, Palette::textSecondary());
    out.sparkColor = currencySparklineColor(change);

    if (compact) {
        const qreal width = reserve;
        const qreal height = std::max(std::min(H - 60, qreal(58)), qreal(22));
        out.sparkRect =
            QRectF(b.right() - pad - width, b.center().y() - height / 2 + 6, width, height);
    } else {
        const qreal y = pillY + 33;
        out.sparkRect = QRectF(b.left() + pad + 1, y, std::max(W - 2 * pad - 2, qreal(20)),
                               std::max(b.bottom() - pad - y, qreal(22)));
    }
    return out;
}

QRectF currencyTextArea(const QRectF& box, const QFont& font, const QString& text, bool elided)
{
    const QFontMetricsF metrics(font);
    const QString shown = elided ? metrics.elidedText(text, Qt::ElideRight, box.width()) : text;
    // A null rectangle adds nothing to a union, so a text that appears or goes counts with one
    // side only.
    if (shown.isEmpty())
        return {};
    // tightBoundingRect measures from the baseline, so glyph tops are negative. With the box at
    // 20, an ascent of 12 and a glyph top at -9, the area starts at 23, or 21 with the margin.
    return metrics.tightBoundingRect(shown)
        .translated(box.left(), box.top() + metrics.ascent())
        .adjusted(-2, -2, 2, 2);
}

// Lays out with the old quote, swaps, lays out again and collects the differences. A change of
// size, period, baseCode or compact is not noticed here and needs a full update().
void CurrencyHeroView::showQuote(const CurrencyQuote& next)
{
    const std::optional<Layout> before = layout(size());
    const std::vector<CurrencyRatePoint> seriesBefore =
        quote ? quote->series(period) : std::vector<CurrencyRatePoint>{};
    quote = next;
    const std::optional<Layout> after = layout(size());
    // The size is the same on both sides, so a single missing layout means that this is the first
    // quote and the whole card has to appear.
    if (!before || !after) {
        if (before || after)
            update();
        return;
    }
    QRegion changed;
    // Colours are not compared, as these texts are painted in fixed ones. toAlignedRect rounds
    // outwards, so partly covered pixels are included.
    const auto text = [&changed](const QRectF& was, const QRectF& now, const QFont& wasFont,
                                 const QFont& nowFont, const QString& wasText,
                                 const QString& nowText, bool elided = false) {
        if (was == now && wasFont == nowFont && wasText == nowText)
            return;
        changed += (currencyTextArea(was, wasFont, wasText, elided) |
                    currencyTextArea(now, nowFont, nowText, elided))
                       .toAlignedRect();
    };
    const Layout &b = *before, &a = *after;
    text(b.flagRect, a.flagRect, b.flagFont, a.flagFont, b.flag, a.flag);
    text(b.codeRect, a.codeRect, b.codeFont, a.codeFont, b.code, a.code);
    // A name without a box is passed as an empty text. The box matters even when the name is the
    // same, since its width decides where the text is cut.
    if (b.nameRect || a.nameRect)
        text(b.nameRect.value_or(QRectF()), a.nameRect.value_or(QRectF()), b.nameFont, a.nameFont,
             b.nameRect ? b.name : QString(), a.nameRect ? a.name : QString(), true);
    if (b.captionRect || a.captionRect)
        text(b.captionRect.value_or(QRectF()), a.captionRect.value_or(QRectF()), b.captionFont,
             a.captionFont, b.caption, a.caption);
    text(b.rateRect, a.rateRect, b.rateFont, a.rateFont, b.rate, a.rate);
    // Fill, outline and text of the pill all take changeColor, so a new colour alone repaints the
    // whole of it.
    if (b.pillRect != a.pillRect || b.pill != a.pill || b.pillFont != a.pillFont ||
        b.changeColor != a.changeColor)
        changed += (b.pillRect | a.pillRect).adjusted(-2, -2, 2, 2).toAlignedRect();
    if (b.sparkRect != a.sparkRect || b.sparkColor != a.sparkColor ||
        seriesBefore != quote->series(period))
        changed += (b.sparkRect | a.sparkRect).adjusted(-2, -2, 2, 2).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
}

void CurrencyHeroView::paintEvent(QPaintEvent*)
{
    const auto parts = layout(size());
    if (!parts)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath card;
    card.addRoundedRect(parts->card, 14, 14);
    painter.fillPath(card, Palette::controlFill());
    painter.setPen(QPen(withAlpha(Palette::currency(), 0.42), 1.5));
    painter.drawPath(card);

    const auto text = [&painter](const QRectF& rect, const QFont& font, const QColor& color,
                                 const QString& string, bool elide) {
        painter.setFont(font);
        painter.setPen(color);
        const QString shown =
            elide ? QFontMetricsF(font).elidedText(string, Qt::ElideRight, rect.width()) : string;
        // Unclipped: a rate still too wide at the smallest size runs on rather than vanish.
        painter.drawText(QRectF(rect.topLeft(), QSizeF(rect.width() + 1, rect.height())),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, shown);
    };
    text(parts->flagRect, parts->flagFont, Palette::textPrimary(), parts->flag, false);
    text(parts->codeRect, parts->codeFont, Palette::textPrimary(), parts->code, false);
    if (parts->nameRect)
        text(*parts->nameRect, parts->nameFont, Palette::textSecondary(), parts->name, true);
    if (parts->captionRect)
        text(*parts->captionRect, parts->captionFont, Palette::textTertiary(), parts->caption,
             false);
    text(parts->rateRect, parts->rateFont, Palette::textPrimary(), parts->rate, false);

    const qreal radius = parts->pillRect.height() / 2;
    QPainterPath pill;
    pill.addRoundedRect(parts->pillRect, radius, radius);
    painter.fillPath(pill, withAlpha(parts->changeColor, 0.12));
    painter.setPen(QPen(withAlpha(parts->changeColor, 0.2), 1));
    painter.drawPath(pill);
    painter.setFont(parts->pillFont);
    painter.setPen(parts->changeColor);
    painter.drawText(parts->pillRect, Qt::AlignCenter, parts->pill);

    // quote is set here, because layout() gives nothing without one.
    drawCurrencySparkline(painter, quote->series(period), parts->sparkRect, parts->sparkColor);
}

// Colours are fetched anew by each layout() and paint, so a repaint is enough to follow a new
// palette or style.
void CurrencyHeroView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
