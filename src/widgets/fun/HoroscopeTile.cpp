/*
 * Shows one sign's reading with its glyph, ruler, moon and weekday planet, each in a text view of
 * its own. The constructor sets the parts that depend on the sign and leaves the daily lines blank
 * for setValues, which showSnapshot calls again when a new day's data arrives for the same sign.
 * Layout works from both ends and gives the reading the space left in the middle.
 */
#include "HoroscopeTile.h"

#include "FunViews.h"

#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "model/JsonCoder.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace {

using T = PaletteToken;

PaintedText line(const QString& text, const QFont& font, TintColor color)
{
    return PaintedText(text, font, color);
}

// The positions after each user-perceived character, up to `limit` of them.
QList<qsizetype> characterEnds(const QString& text, int limit)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (ends.size() <= limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        // Offsets count UTF-16 units, so an emoji made of several units still adds one entry. The
        // loop gathers one entry beyond `limit`, which is how excerpt tells a longer text from one
        // that just fits.
        ends << next;
    }
    return ends;
}

} // namespace

QString HoroscopeTile::excerpt(const QString& text, int limit)
{
    const QString trimmed = text.trimmed();
    const QList<qsizetype> ends = characterEnds(trimmed, std::max(limit, 0));
    if (ends.size() <= limit)
        return trimmed;
    // With limit 8, "Rest. Act now" gives the prefix "Rest. Ac" and, cut after its last full stop,
    // "Rest.". With limit 4 the prefix "Rest" has no stop and becomes "Rest…".
    const QString prefix = trimmed.left(limit > 0 ? ends.at(limit - 1) : 0);
    const qsizetype stop = prefix.lastIndexOf(QLatin1Char('.'));
    if (stop >= 0)
        return prefix.left(stop + 1);
    QString cut = prefix;
    // Drops spaces at the cut, so "Rest now" at limit 5 ends as "Rest…" and not "Rest …".
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + QStringLiteral("\u2026");
}

qint64 HoroscopeTile::percent(double illumination)
{
    // NaN and infinities have no meaningful percentage. A finite share is scaled and rounded:
    // 0.125 gives 12.5 and so 13.
    if (!std::isfinite(illumination))
        return 0;
    // Clamped before the conversion, which is undefined outside the integer's range.
    return qint64(std::round(std::clamp(illumination, -1e6, 1e6) * 100));
}

QString HoroscopeTile::element(ZodiacSign sign)
{
    static const QString elements[] = {QStringLiteral("Fire"), QStringLiteral("Earth"),
                                       QStringLiteral("Air"), QStringLiteral("Water")};
    // The elements repeat every four signs, which relies on the enum running in zodiac order from
    // Aries at 0. Virgo at 5 gives 5 % 4 = 1, Earth.
    return elements[int(sign) % 4];
}

QString HoroscopeTile::capitalised(ZodiacSign sign)
{
    const QString raw = json::enumName(sign);
    return raw.left(1).toUpper() + raw.mid(1);
}

HoroscopeTile::HoroscopeTile(const HoroscopeSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::horoscope, QStringLiteral("Horoscope"), QStringLiteral("sparkles"),
               capitalised(snapshot.sign) + QStringLiteral(" \u00b7 daily"), T::horoscope,
               TileMetrics::height(WidgetKind::horoscope), parent),
      m_zodiac(snapshot.sign)
{
    m_glyph = new FunTextView(
        line(zodiacGlyph(snapshot.sign), Typography::display(50), T::horoscope), this);
    m_sign = new FunTextView(
        line(capitalised(snapshot.sign), Typography::display(24, QFont::DemiBold), T::textPrimary),
        this);
    m_detail = new FunTextView(line(element(snapshot.sign) + QStringLiteral(" \u00b7 ruled by ") +
                                        zodiacRuler(snapshot.sign),
                                    Typography::body(10, QFont::Medium), T::textTertiary),
                               this);
    PaintedText reading =
        PaintedText::atTop(QString(), Typography::body(14.5), T::textSecondary);
    // High enough that the view's height, not this limit, decides how many lines of the reading
    // appear.
    reading.maxLines = 1000;
    m_reading = new FunTextView(reading, this);
    // FunTextView lets the mouse through by default. The reading has to receive it, or its tooltip
    // would not show.
    m_reading->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_cosmic = new FunTextView(line(QStringLiteral("COSMIC WEATHER"),
                                    Typography::body(9.5, QFont::DemiBold), T::textTertiary),
                               this);
    m_moon = new FunTextView(
        line(QString(), Typography::body(11.5, QFont::Medium), T::textSecondary), this);
    m_day = new FunTextView(
        line(QString(), Typography::body(11.5, QFont::Medium), T::textSecondary), this);
    // Needs the reading, moon and day views to exist, so it comes last.
    setValues(snapshot);
}

void HoroscopeTile::setValues(const HoroscopeSnapshot& s)
{
    const std::pair<FunTextView*, QString> lines[] = {
        {m_reading, excerpt(s.text, 440)},
        {m_moon, QStringLiteral("Moon \u00b7 ") + s.moonName + QStringLiteral(" \u00b7 ") +
                     QString::number(percent(s.moonIllumination)) + QStringLiteral("%")},
        {m_day, s.planetaryDay + QStringLiteral(" day \u00b7 ") + s.planetaryTheme},
    };
    for (const auto& [view, text] : lines) {
        // Copies the view's current text to keep its font, colour and line limit, and swaps only
        // the words.
        PaintedText shown = view->text();
        shown.text = text;
        view->showText(shown);
    }
    // Carries the whole text, since the view may show just an excerpt of it.
    m_reading->setToolTip(s.text);
    setAccessibleName(QStringLiteral("Horoscope. ") + capitalised(s.sign) + QStringLiteral(". ") +
                      s.text);
}

bool HoroscopeTile::showSnapshot(const HoroscopeSnapshot& snapshot)
{
    // Glyph, name and detail are set only in the constructor, so another sign cannot be shown in
    // place. The caller gets false with nothing changed.
    if (snapshot.sign != m_zodiac)
        return false;
    // The lines keep their places whatever they say: no layout moves.
    setValues(snapshot);
    return true;
}

void HoroscopeTile::layoutContent(QRect rect)
{
    const QRectF r(rect);
    const qreal w = r.width();
    const auto h = [](const FunTextView* v) { return std::ceil(v->text().naturalHeight()); };
    m_glyph->setGeometry(QRectF(r.left(), r.top() - 15, 56, h(m_glyph)).toRect());
    const QRectF sign(r.left() + 62, r.top() - 2, w - 62, h(m_sign));
    m_sign->setGeometry(sign.toRect());
    const QRectF detail(r.left() + 62, sign.bottom(), w - 62, h(m_detail));
    m_detail->setGeometry(detail.toRect());
    // The lower lines are stacked upwards from the bottom edge: day, then moon, then the caption.
    // Each needs the top of the one before it, so the order matters.
    const QRectF day(r.left(), r.bottom() - h(m_day), w, h(m_day));
    m_day->setGeometry(day.toRect());
    const QRectF moon(r.left(), day.top() - 1 - h(m_moon), w, h(m_moon));
    m_moon->setGeometry(moon.toRect());
    const QRectF cosmic(r.left(), moon.top() - 5 - h(m_cosmic), w, h(m_cosmic));
    m_cosmic->setGeometry(cosmic.toRect());
    // The reading fills the gap between detail and caption, less 10 on either side. With detail
    // ending at 50 and the caption starting at 200 it runs from 60 for 130. Below 120 the minimum
    // wins and the reading may reach into the lines beneath.
    const qreal top = detail.bottom() + 10;
    m_reading->setGeometry(
        QRectF(r.left(), top, w, std::max(cosmic.top() - 10 - top, qreal(120))).toRect());
}
