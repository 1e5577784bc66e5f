/*
 * Draws the next-launch tile: a banner picture, five texts and, for a launch with an allowed
 * webcast link, a Watch button. The constructor builds the texts, layoutContent gives them their
 * frames and paintEvent draws them, while the banner and the button are child widgets. A
 * one-second timer rewrites the countdown; the visibility monitor and the show and hide events
 * switch it through setTicking. New data comes in through showSnapshot, which either updates
 * everything in place or refuses before it has changed anything.
 */
#include "NextLaunchTile.h"

#include "look/AccessibleRole.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/ChromeButton.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"
#include "tiles/TileClock.h"
#include "widgets/sky/SkyPainting.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace {

const QString minus = QStringLiteral("T− ");

QString two(qint64 value)
{
    // Pads with a zero to two digits, 5 to "05"; longer numbers are not cut.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

LaunchBannerView::LaunchBannerView(const std::optional<QByteArray>& bytes, QWidget* parent)
    : QWidget(parent), m_bytes(bytes), m_picture(bytes)
{
    // Clicks on the banner go to the tile beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::Graphic);
    setAccessibleName(QStringLiteral("Launch image"));
}

void LaunchBannerView::setPicture(const std::optional<QByteArray>& bytes)
{
    if (bytes == m_bytes)
        return;
    // The raw bytes are kept beside the picture so that the test above can compare them without
    // decoding.
    m_bytes = bytes;
    m_picture = ShownPicture(bytes);
    // New bytes bring no resize event, so the decoding has to be started here.
    m_picture.prepare(shownPixels());
    update();
}

QSize LaunchBannerView::shownPixels() const
{
    // A banner of 300 by 92 on a screen with a ratio of 2 asks for 600 by 184 pixels.
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

// The size is known before the first paint: the picture is decoded meanwhile on a worker.
void LaunchBannerView::resizeEvent(QResizeEvent*)
{
    m_picture.prepare(shownPixels());
}

void LaunchBannerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // The clip rounds the picture's corners. It is undone before the border is stroked, or it
    // would cut off the border's outer half.
    p.save();
    p.setClipPath(SkyPainting::cardPath(bounds, 12));
    const QImage& picture = m_picture.covering(shownPixels());
    if (!picture.isNull()) {
        SkyPainting::drawFilling(p, picture, bounds);
    } else {
        SkyPainting::fillVertical(
            p, bounds, {SkyPainting::withAlpha(m_launch.resolve(), 0.3), m_fill.resolve()});
        // At the layout's least banner height of 92 this is 34.96, so the cap of 34 holds; the
        // symbol shrinks only in a banner lower than about 89.
        const qreal size = std::min(bounds.height() * 0.38, qreal(34));
        Symbols::paint(p, QRectF(bounds.center() - QPointF(17, 17), QSizeF(34, 34)),
                       QStringLiteral("rocket.fill"), size, QFont::Thin, m_launch.resolve());
    }
    p.restore();
    SkyPainting::strokeCard(p, bounds, 12, m_stroke.resolve());
}

NextLaunchTile::NextLaunchTile(const LaunchSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::nextLaunch, QStringLiteral("Next Launch"), QStringLiteral("rocket.fill"),
               QStringLiteral("Orbital"), PaletteToken::launch,
               TileMetrics::height(WidgetKind::nextLaunch), parent),
      m_snapshot(snapshot)
{
    using T = PaletteToken;
    // The dash only stands in until updateCountdown runs further down.
    m_countdown = PaintedText(minus + QStringLiteral("—"), Typography::display(28, QFont::DemiBold),
                              T::launch);
    m_status = PaintedText(snapshot.status.toUpper(), Typography::body(9, QFont::DemiBold),
                           T::textTertiary);
    m_name =
        PaintedText::atTop(snapshot.name, Typography::body(15, QFont::DemiBold), T::textPrimary);
    m_name.maxLines = 2;
    m_meta = PaintedText(joined(snapshot.provider, snapshot.rocket),
                         Typography::body(10, QFont::Medium), T::textSecondary);
    m_pad =
        PaintedText(joined(snapshot.pad, snapshot.location), Typography::body(9), T::textTertiary);
    m_banner = new LaunchBannerView(snapshot.patch, this);

    // Only a web link gets a button: anything else would open nothing.
    if (snapshot.webcast && UrlOpener::isAllowed(*snapshot.webcast)) {
        m_watch = new ChromeButton(QStringLiteral("Watch"), QStringLiteral("play.fill"), this);
        // The handler holds its own copy of the link and so does not depend on the snapshot, which
        // showSnapshot replaces.
        const QUrl link = *snapshot.webcast;
        m_watch->onClick = [link] { UrlOpener::open(link); };
    }
    // Sets the real text at once: the timer has only its interval so far and is started by
    // setTicking.
    updateCountdown();
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { updateCountdown(); });
    m_monitor = std::make_unique<AnimationVisibilityMonitor>(
        this, [this](bool visible) { setTicking(visible); });
}

// Defined here, where AnimationVisibilityMonitor is a complete type: the header only declares it,
// and the unique_ptr must be able to delete it.
NextLaunchTile::~NextLaunchTile() = default;

QString NextLaunchTile::countdown(const std::optional<QDateTime>& net, const QDateTime& now)
{
    if (!net || !net->isValid())
        return QStringLiteral("TBD");
    const qint64 e = now.msecsTo(*net) / 1000; // toward zero
    const qint64 ms = now.msecsTo(*net);
    // Runs from the launch time itself to just under two hours after it; at exactly two hours the
    // next branch takes over.
    if (ms <= 0 && ms > -7'200'000)
        return QStringLiteral("LIFTOFF");
    if (ms <= 0)
        return minus + QStringLiteral("00:00");
    // 183845 seconds give 2 days, then 11045 left over for 3 hours, 245 for 4 minutes, and 5
    // seconds: "T− 2d 03h 04m", as the seconds are dropped once there are days.
    const qint64 days = e / 86400, hours = e % 86400 / 3600, minutes = e % 3600 / 60,
                 seconds = e % 60;
    if (days > 0)
        return minus + QString::number(days) + QStringLiteral("d ") + two(hours) +
               QStringLiteral("h ") + two(minutes) + QStringLiteral("m");
    if (hours > 0)
        return minus + two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') +
               two(seconds);
    // In the last second before launch the whole seconds are 0, so this reads "T− 00:00" until
    // "LIFTOFF" follows.
    return minus + two(minutes) + QLatin1Char(':') + two(seconds);
}

QString NextLaunchTile::joined(const QString& first, const QString& second)
{
    // An empty part takes its separator with it: "A" and "" give "A", and two empty parts give an
    // empty text.
    QStringList parts;
    for (const QString& part : {first, second}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

bool NextLaunchTile::showSnapshot(const LaunchSnapshot& s)
{
    // The same test as in the constructor, which alone creates the button. It comes before any
    // change, so after false the tile still shows its old data whole.
    const bool watches = s.webcast && UrlOpener::isAllowed(*s.webcast);
    if (watches != (m_watch != nullptr))
        return false;
    // Copies, taken before any text or frame changes, to be compared with the labels after the
    // layout.
    const std::array<PaintedText, 5> before{m_countdown, m_status, m_name, m_meta, m_pad};
    m_snapshot = s;
    m_status.text = s.status.toUpper();
    m_name.text = s.name;
    m_meta.text = joined(s.provider, s.rocket);
    m_pad.text = joined(s.pad, s.location);
    m_countdown.text = countdown(s.net, TileClock::now());
    m_banner->setPicture(s.patch);
    if (m_watch) {
        // The old handler still holds the former link, so it is replaced even though the button
        // stays.
        const QUrl link = *s.webcast;
        m_watch->onClick = [link] { UrlOpener::open(link); };
    }
    // The name's lines place the texts under it, and the countdown's width its type size.
    layoutContent(contentRect());
    // The order must be that of the copies above, since the two are compared index by index.
    const std::array<const PaintedText*, 5> after{&m_countdown, &m_status, &m_name, &m_meta,
                                                  &m_pad};
    QRegion changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += changedArea(before[i], *after[i]).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
    return true;
}

void NextLaunchTile::updateCountdown()
{
    m_status.text = m_snapshot.status.toUpper();
    const QString text = countdown(m_snapshot.net, TileClock::now());
    // With days left the text changes once a minute, so most ticks paint nothing. Font and frame
    // stay as layoutContent set them.
    if (text != m_countdown.text) {
        m_countdown.text = text;
        update(m_countdown.frame.toAlignedRect());
    }
}

void NextLaunchTile::setTicking(bool on)
{
    // Several callers may ask for the same state; a running timer is left alone, as starting it
    // again would put off its next tick. The text is refreshed first because that tick is a second
    // away.
    if (on && !m_timer.isActive()) {
        updateCountdown();
        m_timer.start();
    } else if (!on) {
        m_timer.stop();
    }
}

void NextLaunchTile::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    // Being shown is not enough to start: the monitor's test must agree, and otherwise its
    // callback can start the timer later.
    if (AnimationVisibilityMonitor::isVisible(this))
        setTicking(true);
}

void NextLaunchTile::hideEvent(QHideEvent* event)
{
    setTicking(false);
    TileView::hideEvent(event);
}

void NextLaunchTile::layoutContent(QRect rect)
{
    const QRectF r(rect);
    // 30 percent of the width, kept between 92 and 120: a width of 350 gives 105, 300 gives 92 and
    // 500 gives 120.
    const qreal bh = std::min(std::max(r.width() * 0.3, qreal(92)), qreal(120));
    const QRectF banner(r.left(), r.top(), r.width(), bh);
    m_banner->setGeometry(banner.toRect());
    // From here each text hangs from the frame above it, so the frames must be set in this order.
    m_status.frame = QRectF(r.left(), banner.bottom() + 12, r.width(), m_status.naturalHeight());
    const qreal nh = SkyPainting::wrappedHeight(m_name, r.width(), 42);
    m_name.frame = QRectF(r.left(), m_status.frame.bottom() + 4, r.width(), nh);
    m_meta.frame = QRectF(r.left(), m_name.frame.bottom() + 4, r.width(), m_meta.naturalHeight());
    m_pad.frame = QRectF(r.left(), m_meta.frame.bottom() + 2, r.width(), m_pad.naturalHeight());

    const qreal bw = m_watch ? std::ceil(m_watch->titleWidth()) + 40 : 0;
    // The countdown gets what the button and a gap of 12 leave, or the whole width without a
    // button.
    const qreal cw = std::max(m_watch ? r.width() - bw - 12 : r.width(), qreal(0));
    m_countdown.font = Typography::display(cw >= 220 ? 28 : cw >= 175 ? 24 : 20, QFont::DemiBold);
    // The longest countdown ("T− 12d 23h 59m") never loses its minutes on a narrow tile.
    const QString widest =
        countdown(TileClock::now().addSecs(12 * 86400 + 23 * 3600 + 59 * 60), TileClock::now());
    // Each turn tests the font set so far and only then steps down. A countdown too wide at 28
    // goes straight to 18, and 12 is used without a further test. The current text is measured
    // too, as it can be wider than the sample, for example with three-digit days.
    for (qreal points : {18.0, 16.0, 14.0, 12.0}) {
        if (textWidth(m_countdown.font, widest) <= cw &&
            textWidth(m_countdown.font, m_countdown.text) <= cw)
            break;
        m_countdown.font = Typography::display(points, QFont::DemiBold);
    }
    const qreal ch = m_countdown.naturalHeight();
    // Placed up from the bottom edge, whatever height the texts above take; the button is then
    // centred on the same line.
    m_countdown.frame = QRectF(r.left(), r.bottom() - ch, cw, ch);
    if (m_watch)
        m_watch->setGeometry(
            QRectF(r.right() - bw, r.bottom() - ch + (ch - 28) * 0.5, bw, 28).toRect());
}

void NextLaunchTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first so that the texts lie on top of it.
    TileView::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (const PaintedText* text : {&m_status, &m_name, &m_meta, &m_pad, &m_countdown})
        text->paint(p);
}
