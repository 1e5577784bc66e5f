#include "Symbols.h"

#include "look/Fonts.h"
#include "look/SymbolView.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>

namespace {

struct Entry {
    const char* name;
    char32_t codePoint;
};

// Every symbol name the interface draws, to its Material Design Icons glyph (the icon's own
// name follows each line). Several names share a glyph where the font has no closer one.
const Entry table[] = {
    {"8.circle.fill", 0xF3B9}, // numeric-8-box
    {"airplane", 0xF01D},      // airplane
    // The dotted blur glyph smears at header sizes: air as wind-swept cloud instead.
    {"aqi.medium", 0xF59E},                              // weather-windy-variant
    {"arrow.clockwise", 0xF450},                         // refresh
    {"arrow.counterclockwise", 0xF465},                  // rotate-left
    {"arrow.down", 0xF045},                              // arrow-down
    {"arrow.right", 0xF054},                             // arrow-right
    {"arrow.up", 0xF05D},                                // arrow-up
    {"arrow.up.right", 0xF05C},                          // arrow-top-right
    {"backward.fill", 0xF45F},                           // rewind
    {"bell.fill", 0xF09A},                               // bell
    {"bitcoinsign.circle.fill", 0xF1AC},                 // currency-btc
    {"bolt", 0xF241},                                    // flash
    {"bolt.fill", 0xF241},                               // flash
    {"book", 0xF0BA},                                    // book
    {"book.closed", 0xF0BF},                             // book-variant
    {"book.closed.fill", 0xF0BA},                        // book
    {"brain.head.profile", 0xF644},                      // face-profile
    {"calendar", 0xF0ED},                                // calendar
    {"calendar.badge.plus", 0xF0F3},                     // calendar-plus
    {"capsule.fill", 0xF402},                            // pill
    {"chart.bar.fill", 0xF128},                          // chart-bar
    {"chart.line.uptrend.xyaxis", 0xF12A},               // chart-line
    {"chart.xyaxis.line", 0xF127},                       // chart-areaspline
    {"checklist", 0xF5C7},                               // playlist-check
    {"checkmark", 0xF12C},                               // check
    {"checkmark.circle", 0xF5E1},                        // check-circle-outline
    {"chevron.down", 0xF140},                            // chevron-down
    {"chevron.left", 0xF141},                            // chevron-left
    {"chevron.left.forwardslash.chevron.right", 0xF174}, // code-tags
    {"chevron.right", 0xF142},                           // chevron-right
    {"chevron.up", 0xF143},                              // chevron-up
    {"circle.dashed", 0xF130},                           // checkbox-blank-circle-outline
    {"circle.hexagongrid.fill", 0xF2D8},                 // hexagon
    {"clock.arrow.circlepath", 0xF2DA},                  // history
    {"clock.fill", 0xF150},                              // clock
    {"cloud.bolt.rain.fill", 0xF593},                    // weather-lightning
    {"cloud.drizzle.fill", 0xF597},                      // weather-rainy
    {"cloud.fill", 0xF590},                              // weather-cloudy
    {"cloud.fog.fill", 0xF591},                          // weather-fog
    {"cloud.heavyrain.fill", 0xF596},                    // weather-pouring
    {"cloud.rain.fill", 0xF596},                         // weather-pouring
    {"cloud.snow.fill", 0xF598},                         // weather-snowy
    {"cloud.sun.fill", 0xF595},                          // weather-partlycloudy
    {"crown", 0xF1A5},                                   // crown
    {"cup.and.saucer.fill", 0xF176},                     // coffee
    {"curlybraces", 0xF169},                             // code-braces
    {"desktopcomputer", 0xF379},                         // monitor
    {"desktopcomputer.and.arrow.down", 0xF1C5},          // desktop-tower
    {"doc.on.doc", 0xF18F},                              // content-copy
    {"dollarsign.circle.fill", 0xF1B3},                  // currency-usd
    {"dot.radiowaves.left.and.right", 0xF002},           // access-point
    {"drop", 0xF58C},                                    // water
    {"drop.fill", 0xF58C},                               // water
    // Three dots in a row blur into a dash at button sizes, next to the text-size minus: the
    // options menus use the upright dots that Linux desktops use for them.
    {"ellipsis", 0xF1D9},                      // dots-vertical
    {"envelope.fill", 0xF1EE},                 // email
    {"exclamationmark.triangle", 0xF02A},      // alert-outline
    {"exclamationmark.triangle.fill", 0xF026}, // alert
    {"eye.fill", 0xF208},                      // eye
    {"figure.stand", 0xF2E6},                  // human
    {"figure.walk", 0xF583},                   // walk
    {"flame", 0xF238},                         // fire
    {"flame.fill", 0xF238},                    // fire
    {"forward.fill", 0xF211},                  // fast-forward
    {"gauge", 0xF29A},                         // gauge
    {"gearshape", 0xF493},                     // settings
    {"gearshape.fill", 0xF493},                // settings
    {"globe", 0xF59F},                         // web
    {"globe.americas.fill", 0xF1E7},           // earth
    {"heart", 0xF2D5},                         // heart-outline
    {"key.fill", 0xF306},                      // key
    {"leaf", 0xF32A},                          // leaf
    {"lightbulb", 0xF336},                     // lightbulb-outline
    {"link", 0xF339},                          // link-variant
    {"location.circle.fill", 0xF1A4},          // crosshairs-gps
    {"location.fill", 0xF390},                 // navigation
    {"lock.fill", 0xF33E},                     // lock
    {"lock.shield.fill", 0xF483},              // security
    {"magnifyingglass", 0xF349},               // magnify
    {"mappin", 0xF34E},                        // map-marker
    {"mappin.and.ellipse", 0xF352},            // map-marker-radius
    {"minus", 0xF374},                         // minus
    {"moon", 0xF594},                          // weather-night
    {"moon.stars", 0xF594},                    // weather-night
    {"moon.stars.fill", 0xF594},               // weather-night
    {"music.note", 0xF387},                    // music-note
    {"network", 0xF317},                       // lan
    {"newspaper", 0xF395},                     // newspaper
    {"newspaper.fill", 0xF395},                // newspaper
    {"paintbrush.pointed.fill", 0xF0E3},       // brush
    {"paintpalette.fill", 0xF3D8},             // palette
    {"pause.fill", 0xF3E4},                    // pause
    {"pawprint", 0xF3E9},                      // paw
    {"pawprint.fill", 0xF3E9},                 // paw
    {"photo", 0xF2E9},                         // image
    {"photo.artframe", 0xF2F4},                // image-filter-frames
    {"play.fill", 0xF40A},                     // play
    {"play.rectangle.fill", 0xF40B},           // play-box-outline
    {"plus", 0xF415},                          // plus
    {"plus.circle.fill", 0xF417},              // plus-circle
    {"plus.forwardslash.minus", 0xF0EC},       // calculator
    {"plus.square.on.square", 0xF334},         // library-plus
    {"questionmark.circle", 0xF625},           // help-circle-outline
    {"rectangle.split.1x2", 0xF56A},           // view-agenda
    {"rectangle.stack.fill", 0xF328},          // layers
    {"rocket.fill", 0xF463},                   // rocket
    {"safari", 0xF18B},                        // compass
    {"scalemass", 0xF5D1},                     // scale-balance
    {"shield", 0xF499},                        // shield-outline
    {"shield.fill", 0xF498},                   // shield
    {"skull", 0xF2A0},                         // ghost
    {"slider.horizontal.3", 0xF62E},           // tune
    {"sparkles", 0xF068},                      // auto-fix
    {"sparkles.rectangle.stack.fill", 0xF638}, // cards
    {"speaker.slash.fill", 0xF581},            // volume-off
    {"speaker.wave.1.fill", 0xF57F},           // volume-low
    {"speaker.wave.2.fill", 0xF580},           // volume-medium
    {"speaker.wave.3.fill", 0xF57E},           // volume-high
    {"square.grid.2x2", 0xF570},               // view-grid
    {"square.grid.2x2.fill", 0xF570},          // view-grid
    {"square.grid.3x3.fill", 0xF03B},          // apps
    {"square.stack.3d.up.fill", 0xF328},       // layers
    {"star", 0xF4D2},                          // star-outline
    {"stop.fill", 0xF4DB},                     // stop
    {"sun.horizon.fill", 0xF59A},              // weather-sunset
    {"sun.max", 0xF5A8},                       // white-balance-sunny
    // This font's weather-sunny is a ring of triangles that reads as a snowflake when tinted.
    {"sun.max.fill", 0xF5A8},         // white-balance-sunny
    {"sun.min.fill", 0xF5A8},         // white-balance-sunny
    {"sunrise.fill", 0xF59C},         // weather-sunset-up
    {"sunset.fill", 0xF59B},          // weather-sunset-down
    {"thermometer.medium", 0xF50F},   // thermometer
    {"thermometer.sun.fill", 0xF510}, // thermometer-lines
    {"timer", 0xF51B},                // timer
    {"trumpet", 0xF0E6},              // bullhorn
    {"wand.and.stars", 0xF068},       // auto-fix
    {"waveform.path.ecg", 0xF430},    // pulse
    {"wind", 0xF59D},                 // weather-windy
    {"xmark", 0xF156},                // close
    {"xmark.circle.fill", 0xF159},    // close-circle
};

const QHash<QString, char32_t>& codePoints()
{
    static const auto byName = [] {
        QHash<QString, char32_t> hash;
        for (const Entry& entry : table)
            hash.insert(QString::fromLatin1(entry.name), entry.codePoint);
        return hash;
    }();
    return byName;
}

// The glyph source, read once from the font's file at a fixed size and scaled as asked.
constexpr qreal rawPixelSize = 240;

// A glyph's outline at rawPixelSize and its advance.
struct Glyph {
    QPainterPath raw;
    qreal advance = 0;
};

// Every glyph of the table with the font's measures, read once from the font's file on
// whichever thread asks first (the start asks on a thread of its own), and never changed after:
// painting needs no font of its own on any thread.
struct Glyphs {
    qreal ascent = 0;
    qreal em = 0;
    QHash<char32_t, Glyph> byCodePoint;
};

const Glyphs& glyphs()
{
    static const Glyphs read = [] {
        Glyphs out;
        const QString file = Fonts::symbolFontFile();
        if (file.isEmpty())
            return out;
        const QRawFont font(file, rawPixelSize);
        if (!font.isValid())
            return out;
        out.ascent = font.ascent();
        out.em = font.ascent() + font.descent();
        for (const Entry& entry : table) {
            if (out.byCodePoint.contains(entry.codePoint))
                continue;
            const auto indexes = font.glyphIndexesForString(QString::fromUcs4(&entry.codePoint, 1));
            if (indexes.size() != 1 || indexes.first() == 0)
                continue;
            QPainterPath raw = font.pathForGlyph(indexes.first());
            if (raw.isEmpty())
                continue;
            const auto advances = font.advancesForGlyphIndexes(indexes);
            out.byCodePoint.insert(entry.codePoint,
                                   {std::move(raw), advances.isEmpty() ? out.em : advances.first().x()});
        }
        return out;
    }();
    return read;
}

// The glyph outline filling a square of the given side, its em box centred; empty when the
// name is not in the table or the font lacks the glyph.
QPainterPath glyphPath(const QString& name, qreal side)
{
    const auto codePoint = Symbols::codePoint(name);
    if (!codePoint)
        return {};
    const Glyphs& font = glyphs();
    const auto glyph = font.byCodePoint.constFind(*codePoint);
    if (glyph == font.byCodePoint.constEnd())
        return {};
    const qreal scale = font.em > 0 ? side / font.em : side / rawPixelSize;
    QTransform transform;
    transform.translate((side - glyph->advance * scale) / 2, 0);
    transform.scale(scale, scale);
    transform.translate(0, font.ascent);
    return transform.map(glyph->raw);
}

// The font has one weight; heavier weights are drawn by outlining the glyph as well.
qreal strokeFraction(QFont::Weight weight)
{
    if (weight >= QFont::Black)
        return 0.075;
    if (weight >= QFont::ExtraBold)
        return 0.06;
    if (weight >= QFont::Bold)
        return 0.045;
    if (weight >= QFont::DemiBold)
        return 0.03;
    if (weight >= QFont::Medium)
        return 0.015;
    return 0;
}

} // namespace

void Symbols::readGlyphs()
{
    glyphs();
}

bool Symbols::isKnown(const QString& name)
{
    return codePoints().contains(name);
}

std::optional<char32_t> Symbols::codePoint(const QString& name)
{
    const auto& hash = codePoints();
    const auto it = hash.constFind(name);
    if (it == hash.constEnd())
        return std::nullopt;
    return *it;
}

QStringList Symbols::names()
{
    QStringList all;
    for (const Entry& entry : table)
        all.append(QString::fromLatin1(entry.name));
    return all;
}

qreal Symbols::side(qreal pointSize)
{
    // The icons fill about five sixths of their em box: this makes the drawn shape about as
    // tall as the point size asks.
    return std::max(qreal(0), pointSize * 1.2);
}

QSize Symbols::imageSize(qreal pointSize)
{
    const int s = int(std::ceil(side(pointSize)));
    return {s, s};
}

bool Symbols::paint(QPainter& painter, const QRectF& rect, const QString& name, qreal pointSize,
                    QFont::Weight weight, const QColor& tint)
{
    const qreal natural = side(pointSize);
    if (natural <= 0 || rect.isEmpty())
        return false;
    // Proportionally up or down into the rectangle, centred.
    const qreal fitted = std::min(rect.width(), rect.height());
    const QPainterPath path = glyphPath(name, natural);
    if (path.isEmpty())
        return false;
    const qreal scale = fitted / natural;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center().x() - fitted / 2, rect.center().y() - fitted / 2);
    painter.scale(scale, scale);
    painter.fillPath(path, tint);
    if (const qreal stroke = strokeFraction(weight) * natural; stroke > 0) {
        painter.setPen(QPen(tint, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
    return true;
}

QImage Symbols::image(const QString& name, qreal pointSize, QFont::Weight weight,
                      const QColor& tint, qreal devicePixelRatio)
{
    if (!isKnown(name))
        return {};
    const QSize size = imageSize(pointSize);
    if (size.isEmpty())
        return {};
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), name, pointSize, weight, tint))
        return {};
    return image;
}

SymbolView* makeSymbol(const QString& name, qreal size, QFont::Weight weight, const QColor& tint,
                       QWidget* parent)
{
    auto* view = new SymbolView(parent);
    view->setSymbol(name, size, weight);
    view->setTint(tint);
    return view;
}
