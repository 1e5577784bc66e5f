/*
 * Gives tile tests a controlled look, clock and URL opener, sample data, synthetic input,
 * rendering and geometry checks. Each look is set before its tile is built; the tile is then
 * painted, checked and written as a PNG, and destroyed before the look is cleared. Rendering lends
 * the tile to a temporary host and takes it back, while the geometry helpers gather named boxes
 * and compare them with the bounds and each other. The overrides are process-wide, so the fixtures
 * and scope objects clear them when they end.
 */
#include "TileTesting.h"

#include "TestOutput.h"

#include "look/BackgroundView.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/TileShadow.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"
#include "tiles/TileClock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QPointingDevice>
#include <QScreen>

#include <algorithm>
#include <cmath>

void TileTest::SetUp()
{
    // Captures the fixture, not a value, so a test can flip `dark` midway and the next query sees
    // it. TearDown must therefore clear the provider before the fixture is destroyed.
    Palette::setDarkProvider([this] { return dark; });
}

void TileTest::TearDown()
{
    Palette::setDarkProvider({});
    Typography::setOffsetOverride(std::nullopt);
}

void TimeTileTest::SetUp()
{
    Fonts::registerFamilies();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TileClock::setZoneForTesting(london());
    setNow(at(10, 30, 15));
}

void TimeTileTest::TearDown()
{
    TileClock::setNowForTesting({});
    TileClock::setZoneForTesting(std::nullopt);
    QLocale::setDefault(QLocale::system());
    Typography::setOffsetOverride(std::nullopt);
    Palette::setDarkProvider({});
}

QDateTime TimeTileTest::at(int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 3, 14), QTime(hour, minute, second), london());
}

void TimeTileTest::setNow(const QDateTime& moment)
{
    // `now` is a record for the test; the clock answers from the copy in the lambda, so time moves
    // only through another call of this method.
    now = moment;
    TileClock::setNowForTesting([moment] { return moment; });
}

namespace TileTesting {

Appearance::Appearance(bool dark, int offset)
{
    Palette::setDarkProvider([dark] { return dark; });
    Typography::setOffsetOverride(offset);
}

// Clears the overrides instead of restoring earlier ones, so an inner Appearance that ends also
// ends the look of one around it.
Appearance::~Appearance()
{
    Palette::setDarkProvider({});
    Typography::setOffsetOverride(std::nullopt);
}

// Unlike Appearance, this passes the offset through the stored preference. The temporary home is
// created in the initialiser, so it exists before the preference is written.
Look::Look(bool dark, int offset) : m_home(std::make_unique<TempHome>())
{
    UserDefaults::standard().setInteger(PreferenceKeys::widgetTextOffset, offset);
    Palette::setDarkProvider([dark] { return dark; });
}

Look::~Look()
{
    Palette::setDarkProvider({});
}

QString Look::name(bool dark, int offset)
{
    return QString::fromLatin1(dark ? "dark-" : "light-") + QString::number(offset);
}

FakeOpener::FakeOpener()
{
    // The lambda writes into this object, which must therefore stay at its address until the
    // destructor removes the opener.
    UrlOpener::setOpenerForTesting([this](const QUrl& url) { opened.push_back(url); });
}

FakeOpener::~FakeOpener()
{
    UrlOpener::setOpenerForTesting({});
}

WeatherSnapshot sampleWeather()
{
    WeatherSnapshot s;
    s.temp = 21;
    s.feels = 20;
    s.code = 2;
    s.high = 24;
    s.low = 15;
    s.humidity = 62;
    s.windValue = 14;
    s.windUnit = QStringLiteral("km/h");
    s.uvIndex = 3;
    const int codes[7] = {2, 0, 61, 3, 95, 71, 1};
    const int highs[7] = {24, 26, 19, 21, 18, 12, 22};
    const int lows[7] = {15, 16, 13, 14, 11, 4, 13};
    // The days run from 10 to 16 June, and the first repeats the current code, high and low. Times
    // are UTC while the zone is Lisbon, an hour ahead in June, so the sunrise at 5:12 is 6:12
    // there.
    for (int i = 0; i < 7; ++i)
        s.days.push_back({utc(2024, 6, 10 + i), codes[i], highs[i], lows[i]});
    s.sunrise = utc(2024, 6, 10, 5, 12);
    s.sunset = utc(2024, 6, 10, 20, 5);
    s.timeZoneIdentifier = QStringLiteral("Europe/Lisbon");
    s.updated = utc(2024, 6, 10, 13, 30);
    return s;
}

// Builds a smooth wave without gaps: each close uses the sine of i + 1, which is the next candle's
// open. With base 1000, the first candle opens at 1000, closes near 1079.5 and reaches from 940 to
// about 1139.5. Candles are 300 seconds apart, and the last value cycles from 10 to 40 every seven
// candles. A count of zero gives an empty list.
std::vector<CryptoCandle> cryptoCandles(int count, double base, const QDateTime& start)
{
    std::vector<CryptoCandle> result;
    for (int i = 0; i < count; ++i) {
        const double open = base + 400 * std::sin(i / 5.0);
        const double close = base + 400 * std::sin((i + 1) / 5.0);
        result.push_back({start.addSecs(300 * i), open, std::max(open, close) + 60,
                          std::min(open, close) - 60, close, 10.0 + 5 * (i % 7)});
    }
    return result;
}

namespace {

// Delivers the event directly, so the widget's handlers have run on return. A move names no
// causing button; a press or release names the left one, while `buttons` says what is held
// afterwards.
void send(QWidget* widget, QEvent::Type type, const QPointF& point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, widget->mapTo(widget->window(), point),
                      widget->mapToGlobal(point),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(widget, &event);
}

} // namespace

void press(QWidget* widget, const QPointF& point)
{
    send(widget, QEvent::MouseButtonPress, point, Qt::LeftButton);
}

void release(QWidget* widget, const QPointF& point)
{
    send(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
}

void moveMouse(QWidget* widget, const QPointF& point)
{
    // No button is held, so the widget sees a hover and not a drag.
    send(widget, QEvent::MouseMove, point, Qt::NoButton);
}

// Both events go to the same widget even if the release point lies outside it, which lets a test
// press inside and let go elsewhere.
void click(QWidget* widget, const QPointF& pressAt, const QPointF& releaseAt)
{
    press(widget, pressAt);
    release(widget, releaseAt);
}

void click(QWidget* widget, const QPointF& point)
{
    click(widget, point, point);
}

void click(QWidget* widget)
{
    // The floating-point rectangle gives the true middle: 50 for a width of 100, where the integer
    // QRect centre would be 49.
    click(widget, QRectF(widget->rect()).center());
}

void enter(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent event(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

bool activate(QWidget* widget)
{
    QWidget* window = widget->window();
    window->show();
    window->activateWindow();
    QElapsedTimer clock;
    clock.start();
    // Activation depends on the window system and arrives through the event loop, so events are
    // pumped until it happens or a second has passed. On a timeout the result is false, which
    // callers need to check before relying on focus.
    while (!window->isActiveWindow() && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window->isActiveWindow();
}

void settle(QWidget* host)
{
    host->show();
    // Handling one event can post others, such as a layout followed by a repaint, so a single turn
    // may not be enough.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

void layOut(QWidget* widget, const QSize& size)
{
    // Rendering is used for its layout effect; the image is dropped.
    RenderHelper::render(widget, size);
}

QColor TileHost::at(const QImage& image, QPointF tilePoint)
{
    const QPointF p = tilePoint + QPointF(origin);
    // Floor, unlike a plain cast, keeps -0.5 at -1 and so outside the image. With an origin of
    // (24, 24), tile point (10.7, 3.2) reads pixel (34, 27). This assumes one image pixel per
    // point.
    return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

void TileHost::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::bgTop());
    // Children paint after their parent, so shadows drawn here end up beneath the tiles.
    TileShadow::paintUnderTiles(painter, this, event->rect());
}

namespace {

// A plain holder in the window's colour that draws its tiles' shadows, as a board does.
class ShadowHost : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::window());
        TileShadow::paintUnderTiles(painter, this, event->rect());
    }
};

// The board's background under its tiles' shadows.
class BackgroundHost : public BackgroundView {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base paints first, or its background would cover the shadows. The second painter
        // opens after it returns, since a widget can have only one active painter.
        BackgroundView::paintEvent(event);
        QPainter painter(this);
        TileShadow::paintUnderTiles(painter, this, event->rect());
    }
};

} // namespace

QImage renderTile(TileView* tile, int width)
{
    // On a plain host filled with the window's colour, as on a board: the card's shadow falls
    // under its translucent parts too.
    constexpr int margin = 24;
    ShadowHost host;
    QWidget* parent = tile->parentWidget();
    tile->setParent(&host);
    const QSize size(width, int(std::ceil(tile->fixedHeight())));
    tile->setGeometry(QRect(QPoint(margin, margin), size));
    const QImage image = RenderHelper::render(&host, size + QSize(2 * margin, 2 * margin))
                             .copy(QRect(QPoint(margin, margin), size));
    // The tile must leave the stack-allocated host before that is destroyed and deletes its
    // children. Its geometry is not put back: it keeps the rendered size and the margin offset.
    tile->setParent(parent);
    return image;
}

// Paints the tile without a shadow host or margin, so the picture shows the card alone over the
// window's colour.
QImage renderCard(TileView* tile, int width)
{
    return RenderHelper::renderOver(tile, Palette::window(),
                                    QSize(width, int(std::ceil(tile->fixedHeight()))));
}

QRegion changedPixels(const QImage& before, const QImage& after, const QWidget* window,
                      const QWidget* view)
{
    EXPECT_EQ(before.size(), after.size());
    // Moves the difference from window to view coordinates: for a view at (40, 30), a changed
    // pixel at (45, 32) becomes (5, 2). Both images must therefore cover the whole window.
    return differingPixels(before, after).translated(-view->mapTo(window, QPoint(0, 0)));
}

QImage onScreen(QWidget* window)
{
    // Reads what the screen displays instead of asking the widget to paint, so the window has to
    // be showing already.
    return window->screen()->grabWindow(window->winId()).toImage();
}

void writePng(const QImage& image, const QString& name)
{
    const QString path =
        TestOutput::path(QStringLiteral("tiles-png/") + name + QStringLiteral(".png"));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

void writeImage(QWidget* tile, int width, const QString& name)
{
    BackgroundHost host;
    const int height = int(std::ceil(static_cast<TileView*>(tile)->fixedHeight()));
    QWidget* oldParent = tile->parentWidget();
    const QRect oldGeometry = tile->geometry();
    tile->setParent(&host);
    tile->setGeometry(24, 24, width, height);
    const QImage image = RenderHelper::render(&host, QSize(width + 48, height + 48));
    tile->setParent(oldParent);
    tile->setGeometry(oldGeometry);
    // Unlike renderTile, nothing is cropped: the picture keeps the 24-point border with the
    // background and shadow around the tile.
    writePng(image, name);
}

namespace {

void eachLook(const QString& name, int width,
              const std::function<std::unique_ptr<TileView>()>& make,
              QImage (*render)(TileView*, int),
              const std::function<void(TileView&, const QString&, const QImage&)>& check)
{
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 2}) {
            // Declared before the tile, so it is destroyed after it and the look holds for the
            // tile's whole life.
            const Appearance appearance(dark, offset);
            const std::unique_ptr<TileView> tile = make();
            const QString look = name +
                                 (dark ? QStringLiteral("-dark-") : QStringLiteral("-light-")) +
                                 QString::number(offset);
            const QImage image = render(tile.get(), width);
            // The check runs on the tile as rendered. Failed expectations inside it do not stop
            // the picture from being written, so a failing look can still be inspected.
            check(*tile, look, image);
            writePng(image, look);
        }
    }
}

} // namespace

void reviewTile(const QString& name, int width,
                const std::function<std::unique_ptr<TileView>()>& make,
                const std::function<void(TileView&, const QString& look)>& check)
{
    eachLook(name, width, make, renderTile,
             [&](TileView& tile, const QString& look, const QImage&) {
                 if (check)
                     check(tile, look);
             });
}

void writePngs(const QString& name, int width,
               const std::function<std::unique_ptr<TileView>()>& make,
               const std::function<void(TileView&, const QString& look)>& check)
{
    eachLook(name, width, make, renderCard,
             [&](TileView& tile, const QString& look, const QImage& image) {
                 // Samples the middle of the card 8 pixels down, (150, 8) at width 300, to prove
                 // that the picture is opaque there.
                 EXPECT_EQ(image.pixelColor(width / 2, 8).alpha(), 255) << look.toStdString();
                 if (check)
                     check(tile, look);
             });
}

// The values are the slack at the bounds, the overlap allowed, and whether empty parts are
// skipped. `review` is tighter on overlaps than the two point variants, and `exact` leaves room
// only for floating-point error.
const Slack Slack::point{1, 1, true};
const Slack Slack::pointEveryPart{1, 1, false};
const Slack Slack::review{1, 0.5, false};
const Slack Slack::exact{0.01, 0.01, true};

namespace {

QString describe(const QRectF& r)
{
    return QLatin1Char('(') + QString::number(r.x()) + QStringLiteral(", ") +
           QString::number(r.y()) + QStringLiteral(", ") + QString::number(r.width()) +
           QStringLiteral(" x ") + QString::number(r.height()) + QLatin1Char(')');
}

} // namespace

std::vector<QString> placementProblems(const Parts& parts, const QRectF& bounds, const Slack& slack)
{
    std::vector<QString> problems;
    const QRectF allowed = bounds.adjusted(-slack.edge, -slack.edge, slack.edge, slack.edge);
    Parts shown;
    for (const auto& [name, rect] : parts) {
        // When empty parts are not skipped, one without width or height is reported as leaving the
        // bounds, because QRectF::contains is false for it.
        if (slack.skipEmpty && rect.isEmpty())
            continue;
        if (!allowed.contains(rect))
            problems.push_back(name + QStringLiteral(" ") + describe(rect) +
                               QStringLiteral(" leaves ") + describe(bounds));
        // A part outside the bounds is still kept for the overlap check, so it can be reported
        // twice.
        shown.emplace_back(name, rect);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QRectF overlap = shown[i].second.intersected(shown[j].second);
            // Both directions must exceed the slack, so parts that merely share an edge pass. With
            // 0.5 allowed, an overlap of 8 by 0.5 passes and 8 by 0.6 does not.
            if (overlap.width() > slack.overlap && overlap.height() > slack.overlap)
                problems.push_back(shown[i].first + QStringLiteral(" ") +
                                   describe(shown[i].second) + QStringLiteral(" overlaps ") +
                                   shown[j].first + QStringLiteral(" ") +
                                   describe(shown[j].second));
        }
    }
    return problems;
}

void expectInsideAndDisjoint(const Parts& parts, const QRectF& bounds, const Slack& slack,
                             const QString& context)
{
    const std::vector<QString> problems = placementProblems(parts, bounds, slack);
    EXPECT_TRUE(problems.empty()) << context.toStdString() << ":\n" << describe(problems);
}

std::string describe(const std::vector<QString>& problems)
{
    std::string text;
    for (const QString& problem : problems)
        text += problem.toStdString() + "\n";
    return text;
}

QRectF inkRect(const QFont& font, const QString& text, const QRectF& lineBox,
               Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const QRectF glyphs = metrics.tightBoundingRect(text);
    // Right alignment goes by the advance width, so the ink itself may stop just short of the
    // edge. Any alignment without the right flag, centred included, starts at the left.
    const qreal x = alignment & Qt::AlignRight ? lineBox.right() - metrics.horizontalAdvance(text)
                                               : lineBox.left();
    return glyphs.translated(x, lineBox.top() + metrics.ascent());
}

QRectF inkBox(const PaintedText& label)
{
    // Drawn vertically centred in the frame: the line's ascent and descent around the centre.
    const QFontMetricsF metrics(label.font);
    const QString shown = label.shownText();
    const qreal width = std::min(textWidth(label.font, shown), label.frame.width());
    qreal x = label.frame.left();
    if (label.alignment & Qt::AlignRight)
        x = label.frame.right() - width;
    else if (label.alignment & Qt::AlignHCenter)
        x = label.frame.center().x() - width / 2;
    // Centres the line's full height, not the ink: a frame centre of 20, height 18 and ascent 14
    // put the baseline at 20 - 9 + 14 = 25.
    const qreal baseline = label.frame.center().y() - metrics.height() / 2 + metrics.ascent();
    return metrics.tightBoundingRect(shown).translated(x, baseline);
}

Parts labelBoxes(const QString& prefix, const std::vector<const PaintedText*>& labels)
{
    Parts boxes;
    for (const PaintedText* label : labels) {
        // Hidden and empty labels draw nothing, so they get no box that could collide with
        // another.
        if (label->visible && !label->text.isEmpty())
            boxes.emplace_back(prefix + QStringLiteral(" \"") + label->text + u'"', inkBox(*label));
    }
    return boxes;
}

Part childBox(const QString& name, const QWidget* child, const QWidget* tile)
{
    // mapTo needs the tile to be an ancestor of the child; the child may be nested deeper than one
    // level.
    return {name, QRectF(QRect(child->mapTo(tile, QPoint(0, 0)), child->size()))};
}

std::vector<QString> layoutProblems(const QRectF& content, const Parts& boxes,
                                    const std::vector<const PaintedText*>& labels)
{
    std::vector<QString> problems;
    for (const PaintedText* label : labels) {
        if (label->shownText() != label->text)
            problems.push_back(QStringLiteral("cut short: ") + label->text);
    }
    // A point of slack for glyph edges and the rounding of child frames.
    for (const QString& problem : placementProblems(boxes, content, Slack::review))
        problems.push_back(problem);
    return problems;
}

int colourDistance(const QColor& a, const QColor& b)
{
    // The largest difference in any one channel, alpha included: (10, 20, 30) against (12, 15, 30)
    // at equal alpha gives 5. Zero means equal 8-bit channels.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
}

QRectF mapped(const QWidget* from, const QWidget* to, const QRectF& rect)
{
    return rect.translated(QPointF(from->mapTo(to, QPoint(0, 0))));
}

Part text(const QString& name, const PaintedText& label, const QWidget* from, const QWidget* to)
{
    if (label.visible && !label.text.isEmpty()) {
        // A frame lower than the text needs would clip it. The 0.01 absorbs rounding: 15.995
        // passes for a natural height of 16, 15.98 fails.
        EXPECT_GE(label.frame.height() + 0.01, label.naturalHeight()) << name.toStdString();
    }
    const QRectF rect = label.textRect();
    // Without both widgets the rectangle stays in the label's own coordinates, so it should be
    // compared only with parts in that same system.
    return {name, from && to ? mapped(from, to, rect) : rect};
}

Part text(const QString& name, const TileRichText& label)
{
    // Here the height is checked unconditionally, whether or not the label has any text.
    EXPECT_GE(label.frame.height() + 0.01, label.naturalHeight()) << name.toStdString();
    return {name, label.textRect()};
}

} // namespace TileTesting
