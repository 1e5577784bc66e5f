/*
 * Builds the tile's child widgets from one snapshot, keeps a local copy of position, play state
 * and volume, and turns clicks and drags into player commands. User actions change the local state
 * and the widgets first and then go out through send(), so the tile reacts before the player
 * answers. A fresh reading comes in through showSnapshot(), which updates in place or returns
 * false when the track differs. The progress timer runs only while music plays, the tile is on
 * screen and the scrubber is not being dragged, and several methods share the duty of keeping it
 * so. Texts are not widgets: one transparent layer paints them above everything else.
 */
#include "NowPlayingTile.h"

#include "NowPlayingControls.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The narrowest text column, and the smallest record worth drawing.
constexpr qreal minimumColumn = 150;
constexpr qreal minimumSleeve = 64;

// One sender shared by every tile in the process, created on first use. An empty function is its
// normal state and makes send() go to the service.
NowPlayingTile::Sender& testSender()
{
    static NowPlayingTile::Sender sender;
    return sender;
}

// Missing bytes and bytes that do not decode both end as no value, so the sleeve is never handed a
// null image.
std::optional<QImage> coverImage(const NowPlayingSnapshot& snapshot)
{
    if (!snapshot.artwork)
        return std::nullopt;
    QImage image = QImage::fromData(*snapshot.artwork);
    if (image.isNull())
        return std::nullopt;
    return image;
}

// Non-finite input becomes 0 because the callers cast the result to qint64, which is undefined for
// NaN and infinity. 62.5 gives 63.
double nearestWhole(double value)
{
    return std::isfinite(value) ? std::round(value) : 0; // halves away from zero
}

} // namespace

// The texts, painted above the wash and the sleeve.
class NowPlayingTile::TextLayer final : public QWidget {
public:
    explicit TextLayer(NowPlayingTile* tile) : QWidget(tile), m_tile(tile)
    {
        // The layer spans the whole tile and lies above the buttons, so without this it would take
        // their clicks and drags.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (const PaintedText* label : {&m_tile->m_title, &m_tile->m_artist, &m_tile->m_album,
                                         &m_tile->m_elapsed, &m_tile->m_duration})
            label->paint(painter);
    }

private:
    NowPlayingTile* m_tile;
};

// Uses the snapshot's accent only when it holds at least three numbers, ignoring further ones;
// otherwise the palette's music colour. Each channel is clamped to 0..1 and a non-finite one
// counts as 0, so {1.2, 0.5, NaN} gives full red, half green and no blue.
QColor NowPlayingTile::tileColor(const NowPlayingSnapshot& snapshot)
{
    if (snapshot.accent && snapshot.accent->size() >= 3) {
        const auto channel = [&](std::size_t i) {
            const double v = (*snapshot.accent)[i];
            return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0);
        };
        return QColor::fromRgbF(channel(0), channel(1), channel(2));
    }
    return Palette::color(PaletteToken::music);
}

NowPlayingTile::NowPlayingTile(const NowPlayingSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::nowPlaying, QStringLiteral("Now Playing"), QStringLiteral("music.note"),
               snapshot.source.value_or(QStringLiteral("Nothing playing")),
               snapshot.accent && snapshot.accent->size() >= 3 ? TintColor(tileColor(snapshot))
                                                               : TintColor(PaletteToken::music),
               TileMetrics::height(WidgetKind::nowPlaying), parent),
      m_snapshot(snapshot)
{
    // The position is brought to a finite value of at least 0 here and in showSnapshot(); the
    // later arithmetic on it relies on that.
    m_position = std::isfinite(snapshot.position) ? std::max(snapshot.position, 0.0) : 0;
    m_isPlaying = snapshot.isPlaying;
    m_volume = snapshot.volume ? double(std::clamp<qint64>(*snapshot.volume, 0, 100)) : 50;
    // Kept at 1 or more, so that a tile built with volume 0 has a level above silence for mute()
    // to return to.
    m_lastVolume = snapshot.volume ? std::max(m_volume, 1.0) : 50;

    const TintColor tint = accent();
    m_wash = new NowPlayingWashView(tint, this);
    m_sleeve = new RecordSleeveView(coverImage(snapshot), tint, this);
    m_text = new TextLayer(this);

    const bool hasTrack = snapshot.hasTrack;
    m_title = PaintedText::atTop(hasTrack ? snapshot.title : QStringLiteral("Nothing playing"),
                                 Typography::body(18, QFont::DemiBold), PaletteToken::textPrimary);
    m_title.maxLines = 2;
    // A hint is never set by our service; one from an older cache still shows.
    m_artist = PaintedText::atTop(
        hasTrack ? snapshot.artist
                 : snapshot.hint.value_or(QStringLiteral("Open a music player or Spotify")),
        Typography::body(12.5, QFont::Medium), PaletteToken::textSecondary);
    m_album =
        PaintedText::atTop(snapshot.album, Typography::body(10.5), PaletteToken::textTertiary);
    m_elapsed = PaintedText::atTop(QStringLiteral("0:00"), Typography::digits(9, QFont::Medium),
                                   PaletteToken::textTertiary);
    m_duration =
        PaintedText::atTop(timeText(snapshot.duration), Typography::digits(9, QFont::Medium),
                           PaletteToken::textTertiary, Qt::AlignRight);

    m_eq = new EqualizerView(tint, this);
    m_playButton = new PlayPauseButton(tint, this);
    m_previousButton = new MediaControlButton(QStringLiteral("backward.fill"),
                                              QStringLiteral("Previous track"), this);
    m_nextButton =
        new MediaControlButton(QStringLiteral("forward.fill"), QStringLiteral("Next track"), this);
    m_scrubber = new ScrubberView(tint, QStringLiteral("Track position"), this);
    m_fader = new VolumeFaderView(tint, this);
    // Later siblings stack above earlier ones, and the controls were created after the text layer,
    // so it has to be raised again.
    m_text->raise();

    m_playButton->setPlaying(m_isPlaying);
    // The fields are plain values; the update calls after them make the sleeve and the equalizer
    // act on them, so they come last. togglePlayback() follows the same order.
    m_sleeve->playing = m_isPlaying;
    m_sleeve->playbackPosition = m_position;
    m_sleeve->updateRotation();
    m_eq->isPlaying = m_isPlaying;
    m_eq->updateAnimations();

    m_playButton->onClick = [this] { togglePlayback(); };
    // Shared by both skip buttons, each holding its own copy. The position goes to 0 at once
    // instead of waiting for the next snapshot.
    const auto skip = [this](NowPlayingService::Command command) {
        if (!m_snapshot.hasTrack)
            return;
        send(command);
        m_position = 0;
        updateTimeLabels();
        if (onCommandSent)
            onCommandSent();
    };
    m_nextButton->onClick = [skip] { skip(NowPlayingService::Command::nextTrack()); };
    m_previousButton->onClick = [skip] { skip(NowPlayingService::Command::previousTrack()); };
    // While dragging, only the labels and the local position move and no command is sent. The
    // timer stops so that a tick cannot push the position away from the pointer. A fraction of
    // 0.25 in a 200 second track shows 0:50. The negated test also turns away a NaN duration.
    m_scrubber->onPreview = [this](double fraction) {
        if (!(m_snapshot.duration > 0))
            return;
        m_position = fraction * m_snapshot.duration;
        m_progressTimer.stop();
        updateTimeLabels();
    };
    // The end of a drag sends a single seek and starts the timer again, which the preview had
    // stopped.
    m_scrubber->onCommit = [this](double fraction) {
        if (!(m_snapshot.duration > 0))
            return;
        m_position = fraction * m_snapshot.duration;
        updateTimeLabels();
        send(NowPlayingService::Command::seek(m_position));
        if (m_isPlaying)
            startProgressTimer();
        if (onCommandSent)
            onCommandSent();
    };
    // A preview changes the fader and its texts only; the player hears of the volume once, on
    // commit.
    m_fader->onPreview = [this](double value) {
        m_volume = std::clamp(value, 0.0, 100.0);
        updateVolumeUI();
    };
    m_fader->onCommit = [this](double value) {
        setVolume(value, true);
        if (onCommandSent)
            onCommandSent();
    };
    m_fader->onMute = [this] { mute(); };

    if (!hasTrack) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_playButton, m_previousButton,
                                                                m_nextButton, m_scrubber, m_fader})
            control->hide();
        m_elapsed.visible = false;
        m_duration.visible = false;
    }

    m_progressTimer.setInterval(1000);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { tick(); });
    updateTimeLabels();
    updateVolumeUI();
    if (m_isPlaying)
        startProgressTimer();
    // Created last because its callback, setOnScreen(), uses the sleeve, the equalizer, the
    // scrubber and the timer.
    m_monitor = std::make_unique<AnimationVisibilityMonitor>(
        this, [this](bool visible) { setOnScreen(visible); });
}

// Defined here and not in the header, where AnimationVisibilityMonitor is only declared: the
// unique_ptr needs the complete type to delete it.
NowPlayingTile::~NowPlayingTile() = default;

void NowPlayingTile::setSenderForTesting(Sender sender)
{
    testSender() = std::move(sender);
}

QString NowPlayingTile::timeText(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return QStringLiteral("0:00");
    // Far beyond any track; keeps the whole seconds inside 64 bits.
    const qint64 whole = qint64(std::round(std::min(seconds, 9.0e15)));
    // Rounding comes before the split, so 59.6 gives "1:00" and not "0:60". Hours are not split
    // off: 3725 gives "62:05".
    return QString::number(whole / 60) + u':' + QString::number(whole % 60).rightJustified(2, u'0');
}

// The snapshot's source goes with each command, so m_snapshot must describe the track on show when
// this is called.
void NowPlayingTile::send(const NowPlayingService::Command& command)
{
    if (const Sender& sender = testSender())
        sender(command, m_snapshot.source);
    else
        NowPlayingService::send(command, m_snapshot.source);
}

void NowPlayingTile::togglePlayback()
{
    if (!m_snapshot.hasTrack)
        return;
    // The local state flips before the command goes out. A later snapshot that agrees with it
    // finds nothing to change in showSnapshot().
    m_isPlaying = !m_isPlaying;
    m_playButton->setPlaying(m_isPlaying);
    m_sleeve->playing = m_isPlaying;
    m_sleeve->playbackPosition = m_position;
    m_sleeve->updateRotation();
    m_eq->isPlaying = m_isPlaying;
    m_eq->updateAnimations();
    send(NowPlayingService::Command::playPause());
    if (m_isPlaying)
        startProgressTimer();
    else
        m_progressTimer.stop();
    if (onCommandSent)
        onCommandSent();
}

// Stopping first makes the next tick come a full second from now. Off screen the timer stays
// stopped, and setOnScreen() starts it when the tile comes back.
void NowPlayingTile::startProgressTimer()
{
    m_progressTimer.stop();
    if (m_onScreen)
        m_progressTimer.start();
}

void NowPlayingTile::tick()
{
    if (!m_isPlaying || !m_snapshot.hasTrack)
        return;
    m_position += 1;
    // The count stops at the end of the track: 199.5 of 200 becomes 200, not 200.5. Without a
    // known duration it runs on.
    if (m_snapshot.duration > 0)
        m_position = std::min(m_position, m_snapshot.duration);
    updateTimeLabels();
}

void NowPlayingTile::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    // A tile built anew (another track) while music plays: its record and bars move on at
    // once instead of waiting for the next round of visibility checks.
    m_monitor->recheck();
}

void NowPlayingTile::setOnScreen(bool onScreen)
{
    m_onScreen = onScreen;
    m_sleeve->setAnimationAllowed(onScreen);
    m_eq->setAnimationAllowed(onScreen);
    // A timer already running is left alone, so repeated calls do not delay its next tick. During
    // a drag it stays stopped, since the scrubber's commit starts it.
    if (!onScreen)
        m_progressTimer.stop();
    else if (m_isPlaying && !m_progressTimer.isActive() && !m_scrubber->isDragging())
        m_progressTimer.start();
}

void NowPlayingTile::updateTimeLabels()
{
    // Copies of both labels from before the change, which changedArea() needs beside the new ones
    // to find what to repaint.
    const PaintedText elapsed = m_elapsed, duration = m_duration;
    m_elapsed.text = timeText(m_position);
    m_duration.text = timeText(m_snapshot.duration);
    // An unknown duration of 0 gives progress 0 instead of a division by zero.
    const double progress =
        m_snapshot.duration > 0 ? std::clamp(m_position / m_snapshot.duration, 0.0, 1.0) : 0;
    m_playButton->setProgress(progress);
    m_scrubber->setFraction(progress);
    // The text layer covers the tile: only the times that changed are painted again.
    QRegion changed;
    changed += changedArea(elapsed, m_elapsed).toAlignedRect();
    changed += changedArea(duration, m_duration).toAlignedRect();
    if (!changed.isEmpty())
        m_text->update(changed);
}

bool NowPlayingTile::showSnapshot(const NowPlayingSnapshot& s)
{
    // Another track (or its picture, colour or controls) is a tile of its own.
    const auto track = [](const NowPlayingSnapshot& n) {
        // Position, play state and the volume's value are left out, as these may change in place.
        // Whether there is a volume at all is compared, because the fader's presence and the
        // column's layout depend on it.
        return std::tuple(n.hasTrack, n.title, n.artist, n.album, n.duration, n.source,
                          n.volume.has_value(), n.artwork, n.accent, n.hint);
    };
    if (track(s) != track(m_snapshot))
        return false;
    m_snapshot = s;
    if (s.isPlaying != m_isPlaying) {
        m_isPlaying = s.isPlaying;
        m_playButton->setPlaying(m_isPlaying);
        m_sleeve->playing = m_isPlaying;
        m_sleeve->updateRotation();
        m_eq->isPlaying = m_isPlaying;
        m_eq->updateAnimations();
        // If playback begins during a scrubber drag, the timer waits: the commit handler starts it
        // once m_isPlaying is true.
        if (!m_isPlaying)
            m_progressTimer.stop();
        else if (!m_scrubber->isDragging())
            startProgressTimer();
    }
    // A drag in progress keeps what the user moves.
    if (!m_scrubber->isDragging()) {
        const double position = std::isfinite(s.position) ? std::max(s.position, 0.0) : 0;
        if (position != m_position) {
            m_position = position;
            m_sleeve->playbackPosition = m_position;
            m_sleeve->updateRotation();
            updateTimeLabels();
        }
    }
    if (s.volume && !m_fader->isDragging()) {
        const double volume = double(std::clamp<qint64>(*s.volume, 0, 100));
        if (volume != m_volume) {
            m_volume = volume;
            // After mute() the volume is already 0, so a reading of 0 does not get here and the
            // level to return to survives. A drop to 0 made elsewhere leaves 1.
            m_lastVolume = std::max(m_volume, 1.0);
            updateVolumeUI();
        }
    }
    return true;
}

void NowPlayingTile::updateVolumeUI()
{
    m_fader->setVolume(m_volume);
    const qint64 n = qint64(nearestWhole(m_volume));
    m_fader->setAccessibleDescription(QString::number(n));
    m_fader->setToolTip(QStringLiteral("Volume ") + QString::number(n) + u'%');
}

// Leaves m_lastVolume alone, which lets mute() set 0 without losing the earlier level. The exact
// value is kept locally and only the whole number is sent: 62.5 goes out as 63.
void NowPlayingTile::setVolume(double value, bool sendIt)
{
    m_volume = std::isfinite(value) ? std::clamp(value, 0.0, 100.0) : 0;
    updateVolumeUI();
    if (sendIt)
        send(NowPlayingService::Command::setVolume(qint64(nearestWhole(m_volume))));
}

// Works both ways: at 70 it remembers 70 and sends 0, and the next call sends 70 again.
void NowPlayingTile::mute()
{
    if (!m_snapshot.hasTrack)
        return;
    if (m_volume > 0) {
        m_lastVolume = m_volume;
        setVolume(0, true);
    } else {
        setVolume(m_lastVolume > 0 ? m_lastVolume : 50, true);
    }
}

// Places the sleeve at the left and the text column beside it, 16 apart. With a rect 400 wide and
// 160 high, s is 400 * 0.52 / 1.38, about 150.7, the sleeve is 208 wide and the column 176. That
// is at least 160, so a track with a volume gets its fader and the labels keep 142.
void NowPlayingTile::layoutContent(QRect rect)
{
    const QRectF r(rect);
    const qreal w = r.width(), h = r.height();
    m_wash->setGeometry(rect);
    // The layer shares the tile's origin, so the label frames below can use the same coordinates
    // as the child widgets.
    m_text->setGeometry(this->rect());

    qreal s = std::max(std::min({w * 0.52 / 1.38, h - 4, 200.0}), 112.0);
    // The track, the buttons and the times need their column: in a narrow tile the record
    // gives way, and where even a small one leaves too little room it goes.
    if (w - 1.38 * s - 16 < minimumColumn)
        s = (w - 16 - minimumColumn) / 1.38;
    const bool showsSleeve = s >= minimumSleeve;
    const QRectF sleeve(r.left(), r.top() + (h - s) / 2, showsSleeve ? 1.38 * s : 0, s);
    m_sleeve->setVisible(showsSleeve);
    if (showsSleeve)
        m_sleeve->setGeometry(sleeve.toRect());

    const qreal x = showsSleeve ? sleeve.right() + 16 : r.left();
    const qreal column = std::max(r.right() - x, 0.0);
    m_showsFader = m_snapshot.hasTrack && m_snapshot.volume && column >= 160;
    const qreal labelWidth = m_showsFader ? std::max(column - 34, 0.0) : column;

    const QFontMetricsF titleMetrics(m_title.font);
    const qreal line = std::ceil(titleMetrics.ascent() + titleMetrics.descent() +
                                 std::max<qreal>(titleMetrics.leading(), 0));
    // The 30 kept free hold the 26 wide equalizer and a gap of 4.
    const qreal titleWidth = std::max(labelWidth - 30, 0.0);
    qreal titleHeight = line;
    // A title too wide for one line gets room for two, capped at 48: a line of 22 gives 46, a line
    // of 24 gives 48 instead of 50.
    if (textWidth(m_title.font, m_title.text) > titleWidth)
        titleHeight = std::min(2 * line + 2, 48.0);
    m_title.lineStep = line;
    m_title.frame = QRectF(x, r.top(), titleWidth, titleHeight);
    m_eq->setGeometry(QRectF(x + labelWidth - 26, r.top() + 3, 26, 20).toRect());
    m_artist.frame = QRectF(x, m_title.frame.bottom() + 3, labelWidth, m_artist.naturalHeight());
    m_album.frame = QRectF(x, m_artist.frame.bottom() + 1, labelWidth, m_album.naturalHeight());

    const qreal p = std::clamp(h * 0.24, 36.0, 46.0);
    const qreal t = r.bottom() - 74;
    m_playButton->setGeometry(QRectF(x + 30, t - 2, p, p).toRect());
    // Centres the 24 high skip buttons on the play button, which starts at t - 2 and is p high.
    const qreal small = t + (p - 24) / 2 - 2;
    m_previousButton->setGeometry(QRectF(x, small, 24, 24).toRect());
    m_nextButton->setGeometry(QRectF(x + 30 + p + 6, small, 24, 24).toRect());

    if (m_showsFader) {
        // The fader grows with the tile between 64 and 104, and is 96 at height 160. It ends 14
        // above the scrubber's top.
        const qreal f = std::clamp(h - 64, 64.0, 104.0);
        m_fader->setGeometry(QRectF(r.right() - 24, r.bottom() - 38 - f, 24, f).toRect());
    }
    m_fader->setVisible(m_showsFader);

    m_scrubber->setGeometry(QRectF(x, r.bottom() - 24, column, 14).toRect());
    const qreal timeHeight = m_elapsed.naturalHeight();
    m_elapsed.frame = QRectF(x, r.bottom() - timeHeight, column / 2, timeHeight);
    m_duration.frame = QRectF(x + column / 2, r.bottom() - timeHeight, column / 2, timeHeight);
    m_text->update();
}
