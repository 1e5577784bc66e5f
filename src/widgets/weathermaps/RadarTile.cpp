/*
 * Shows a looping radar map: it loads a manifest of past frames, turns each frame into a picture,
 * plays or scrubs through them and schedules the next load. A load runs load(), applyManifest(),
 * fetchOthers(), finishLoad(), or ends early in failLoad(). Slow work runs on radarPool() with
 * copied values, and its continuations return to the tile's own thread, so the tile's members need
 * no lock. Each continuation first compares the generation number it was started with, which is
 * how stop() and newer requests drop late results. The only state shared between threads here is
 * the picture store behind readPicture(), guarded by its own mutex.
 */
#include "RadarTile.h"

#include "RadarBaseMapService.h"
#include "RadarViews.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/Palette.h"
#include "look/ShortTime.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "platform/ShutdownFlag.h"
#include "services/WorkerPools.h"

#include <QFontMetricsF>
#include <QFuture>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <exception>
#include <future>
#include <map>
#include <mutex>

namespace {

// From the map's centre to the top of the status text: the place marker's halo is 8 points
// round.
constexpr double markerClearance = 12;

// Frame downloads and the base map run here, apart from the store's loads.
QThreadPool& radarPool()
{
    // One pool for all tiles, made on the first call.
    static QThreadPool* const pool = WorkerPools::makePool(6);
    return *pool;
}

QString timeText(const QDateTime& date)
{
    // Frame dates may be in UTC, so they are converted before the clock time is taken.
    return ShortTime::text(date.toLocalTime().time());
}

// Empty when the fetch threw. The worker returns this rather than let the exception out, because
// an exception in the future would skip the plain continuation and the load would never end.
struct ManifestOutcome {
    std::optional<RadarManifest> manifest;
};

// The pictures made of the provider's frames, shared by tiles that show the same loop at the
// same size. A picture that no tile holds any more goes when the next one is stored. Tiles
// that ask for one while it is being made wait for that one rather than make their own.
struct SharedPictures {
    // Guards both maps. It must not be held while waiting for a picture, since the maker needs it
    // to store its result.
    std::mutex lock;
    std::map<QString, RadarFramePicture> pictures;
    // Results still being worked on, under the same keys as pictures. An empty result tells the
    // waiters that the read failed.
    std::map<QString, std::shared_future<std::optional<RadarFramePicture>>> making;
};

SharedPictures& sharedPictures()
{
    static SharedPictures shared;
    return shared;
}

// Crop and ratio are rounded to whole numbers so that tiny floating-point differences do not split
// equal requests: a 512 by 300 panel with crop 0.55 and ratio 1.5 ends in "|512x300|5500|150". The
// arg() calls apply to the literal alone, so percent escapes in the address are left as they are.
QString pictureKey(const QUrl& url, const QSize& panel, double crop, qreal ratio)
{
    return url.toString(QUrl::FullyEncoded) + QStringLiteral("|%1x%2|%3|%4")
                                                  .arg(panel.width())
                                                  .arg(panel.height())
                                                  .arg(std::lround(crop * 10000))
                                                  .arg(std::lround(ratio * 100));
}

} // namespace

// The child views and the label have the tile as parent and are deleted with it. Nothing is loaded
// here; the first showEvent() starts that.
RadarTile::RadarTile(const RadarConfig& config, const Place& place, QWidget* parent)
    : TileView(WidgetKind::radar, QStringLiteral("Radar"),
               QStringLiteral("dot.radiowaves.left.and.right"), place.name,
               Palette::token(PaletteToken::weather), TileMetrics::height(WidgetKind::radar),
               parent),
      m_config(config), m_place(place), m_mapView(new RadarMapView(this)),
      m_timeline(new RadarTimelineView(this)), m_attribution(new RadarAttributionView(this)),
      m_statusLabel(new QLabel(this))
{
    m_mapView->showsRings = config.showsRings;
    m_mapView->showsLegend = config.showsLegend;
    // Local shares zoom 7 with the other ranges that are not wide, so this crop is what sets its
    // view apart.
    m_mapView->cropFraction = config.range == RadarRange::local ? 0.55 : 1.0;
    m_mapView->brightness = config.mapBrightness;

    // The views keep these callbacks, so they hold a guarded pointer and do nothing once the tile
    // has gone.
    QPointer<RadarTile> self = this;
    m_timeline->onTogglePlay = [self] {
        if (!self)
            return;
        if (self->m_isPlaying)
            self->pause();
        else
            self->play();
    };
    m_timeline->onScrub = [self](int index) {
        if (!self)
            return;
        // Pausing comes first, or the next tick would move on from the frame the user picked.
        self->pause();
        self->showFrame(index);
    };

    QFont font = Typography::body(10.5);
    m_statusLabel->setFont(font);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setWordWrap(true);
    QPalette labelPalette = m_statusLabel->palette();
    labelPalette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.66f));
    m_statusLabel->setPalette(labelPalette);
    // The label lies over the map; clicks on it pass through to what is below.
    m_statusLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_timeline->hide();
    m_attribution->hide();
    m_statusLabel->hide();

    // Single shot: finishLoad() and failLoad() arm it again, so the wait counts from the end of a
    // load and a slow load is not overtaken by its own refresh. The forced load skips the
    // manifest's reuse period.
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { load(true); });
    m_playbackTimer.setInterval(tickMilliseconds);
    connect(&m_playbackTimer, &QTimer::timeout, this, [this] { tick(); });
    // Each start() begins the 160 ms again, so a drag of the window's edge leads to one request
    // after the size has rested that long.
    m_baseDebounce.setSingleShot(true);
    m_baseDebounce.setInterval(160);
    connect(&m_baseDebounce, &QTimer::timeout, this, [this] {
        const double aspect = m_baseAspect;
        const int token = ++m_baseGeneration;
        QPointer<RadarTile> tile = this;
        // Drawn at the panel's size in device pixels, so that the panel draws it unscaled.
        const QSize pixels = m_mapView->devicePanel();
        // Place and settings are captured by value, as the worker must not touch the tile.
        QtConcurrent::run(&radarPool(), [place = m_place, config = m_config, aspect, pixels] {
            return RadarBaseMapService::snapshot(place, config.range, config.mapBrightness, aspect,
                                                 pixels);
        }).then(this, [tile, token](const std::optional<QImage>& image) {
            // An older snapshot may end after a newer one was asked for; its token no longer
            // matches and it is dropped.
            if (!tile || token != tile->m_baseGeneration)
                return;
            if (!image) {
                tile->m_baseAspect = 0; // the next layout pass asks again
                return;
            }
            tile->m_mapView->baseImage = *image;
            tile->m_mapView->updatePanel();
        });
    });
    // A resize makes the frames' pictures again once, when the size has settled.
    m_pictureDebounce.setSingleShot(true);
    m_pictureDebounce.setInterval(160);
    connect(&m_pictureDebounce, &QTimer::timeout, this, [this] { remakeFramePictures(); });
}

RadarTile::~RadarTile()
{
    // Raising the numbers marks the work still under way as outdated.
    ++m_generation;
    ++m_baseGeneration;
}

// The tile is returned without a parent, so the caller owns it. The flag has to be set before the
// tile is first shown, because load() reads it to choose drawn frames over the provider's.
RadarTile* RadarTile::sample(const RadarConfig& config, const Place& place)
{
    auto* tile = new RadarTile(config, place);
    tile->m_sample = true;
    return tile;
}

// Uses only local and constant data, so it can run on a worker thread, as it does when pictures
// are made again after a resize.
QImage RadarTile::sampleFrame(int index, int count)
{
    // A few rain cells drifting east across the frame, light at the edges, heavy at the core.
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Runs from 0 for the first frame to 1 for the last; a single frame counts as the last, which
    // also avoids dividing by zero. With 13 frames, index 6 gives 0.5 and puts the first cell at
    // (105, 113), halfway from (70, 120) to (140, 106).
    const double t = count > 1 ? double(index) / (count - 1) : 1.0;
    struct Cell {
        double x, y, radius, heavy;
    };
    static const Cell cells[] = {
        {70, 120, 46, 0.9}, {40, 170, 30, 0.5}, {120, 80, 26, 0.6}, {20, 90, 22, 0.4}};
    for (const Cell& c : cells) {
        const QPointF centre(c.x + 70 * t, c.y - 14 * t);
        QRadialGradient gradient(centre, c.radius);
        gradient.setColorAt(0, QColor::fromRgbF(0.94f, 0.35f, 0.30f, float(0.85 * c.heavy)));
        gradient.setColorAt(0.3, QColor::fromRgbF(0.95f, 0.80f, 0.32f, 0.8f));
        gradient.setColorAt(0.6, QColor::fromRgbF(0.32f, 0.82f, 0.54f, 0.75f));
        gradient.setColorAt(0.85, QColor::fromRgbF(0.30f, 0.72f, 0.95f, 0.55f));
        gradient.setColorAt(1, Qt::transparent);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, c.radius, c.radius * 0.78);
    }
    return image;
}

void RadarTile::loadSample()
{
    const qint64 step = 600;
    // Whole division rounds down to a full ten minutes: 12:07 becomes 12:00. The frames then step
    // back from there, with the newest last, as in a real manifest.
    const qint64 newest = QDateTime::currentSecsSinceEpoch() / step * step;
    m_frames.clear();
    m_images.clear();
    const PictureTarget target = pictureTarget();
    for (int i = 0; i < maxFrames; ++i) {
        const RadarFrame frame{
            QDateTime::fromSecsSinceEpoch(newest - step * (maxFrames - 1 - i), QTimeZone::utc()),
            QString()};
        m_frames.push_back(frame);
        // The drawn frames are small: made here, at once, for the preview to play.
        FrameImage image;
        image.sampleIndex = i;
        // An empty picture stands in when readPicture() gives nothing, as it does during shutdown.
        image.picture = readPicture(QUrl(), i, target).value_or(RadarFramePicture());
        m_images[frame.date] = image;
    }
    m_selectedIndex = maxFrames - 1;
    m_lastUpdate = m_frames.back().date;
    m_timeline->show();
    m_mapView->show();
    // The frames are ours: no provider to name or to open.
    m_attribution->hide();
    // No work is pending here, so the load ends at once under the current generation.
    finishLoad(m_generation);
}

int RadarTile::zoom(RadarRange range)
{
    return range == RadarRange::wide ? 6 : 7;
}

QString RadarTile::statusText() const
{
    // isHidden() reports only the label's own state, so the text is still given while the tile as
    // a whole is not on screen.
    return m_statusLabel->isHidden() ? QString() : m_statusLabel->text();
}

// Null for an index out of range or a frame without a picture. The pointer leads into m_images, so
// it must not be kept across a load, which may drop the entry.
const RadarFramePicture* RadarTile::picture(int index) const
{
    if (index < 0 || std::size_t(index) >= m_frames.size())
        return nullptr;
    const auto it = m_images.find(m_frames[std::size_t(index)].date);
    return it == m_images.end() ? nullptr : &it->second.picture;
}

std::optional<int> RadarTile::refreshInterval() const
{
    if (!m_refreshTimer.isActive())
        return std::nullopt;
    // This is the full interval the timer was started with, not the time left.
    return m_refreshTimer.interval() / 1000;
}

void RadarTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    // The timeline takes 30 and the gap 10; the map gets the rest but at least 140. A height of
    // 300 gives a map of 260 and a timeline from 270 to 300.
    const double h = std::max(140.0, r.height() - 30 - 10);
    const QRectF map(r.left(), r.top(), r.width(), h);
    m_mapView->setGeometry(map.toRect());
    m_timeline->setGeometry(QRectF(r.left(), r.top() + h + 10, r.width(), 30).toRect());
    // The source chip sits in the lower right corner, raised above the legend when a narrow
    // map leaves no room beside it.
    const QSizeF chip = RadarAttributionView::chipSize();
    QRectF source(map.right() - chip.width() - 10, map.bottom() - chip.height() - 10, chip.width(),
                  chip.height());
    // The legend's place is worked out from the map's size alone, so it is moved by the map's
    // corner before it is compared with the chip, which is in the tile's coordinates.
    const QRectF legend = RadarMapView::legendRect(map.size()).translated(map.topLeft());
    if (m_config.showsLegend && source.left() < legend.right() + 8)
        source.moveBottom(legend.top() - 6);
    m_attribution->setGeometry(source.toAlignedRect());
    // Room for two lines: a narrow map wraps the message rather than cut it. The place marker
    // sits at the map's centre, so the message goes just below it rather than under it.
    const double statusHeight = 2 * std::ceil(QFontMetricsF(m_statusLabel->font()).lineSpacing());
    const double statusTop = m_config.showsRings ? map.center().y() + markerClearance
                                                 : map.center().y() - statusHeight / 2;
    m_statusLabel->setGeometry(
        QRectF(map.left() + 12, statusTop, map.width() - 24, statusHeight).toRect());
    // Both requests depend on the geometry set above, so they come last. They return at once while
    // the tile is not started.
    requestBaseMap();
    requestFramePictures();
}

// Reads widgets, so it is called on the tile's thread and the result is handed to the workers by
// value.
RadarTile::PictureTarget RadarTile::pictureTarget() const
{
    return {m_mapView->devicePanel(), m_mapView->cropFraction, m_mapView->devicePixelRatioF()};
}

// Blocks on a download or on another thread's work. A sampleIndex of 0 or more means a drawn
// frame, which needs no address and bypasses the shared store. An empty result means failure or
// shutdown.
std::optional<RadarFramePicture> RadarTile::readPicture(const QUrl& url, int sampleIndex,
                                                        const PictureTarget& target)
{
    // Quitting: no frame is fetched or drawn any more.
    if (ShutdownFlag::stopRequested())
        return std::nullopt;
    if (sampleIndex >= 0)
        return RadarFramePicture::make(sampleFrame(sampleIndex, maxFrames), target.panel,
                                       target.cropFraction, target.ratio);
    SharedPictures& shared = sharedPictures();
    const QString key = pictureKey(url, target.panel, target.cropFraction, target.ratio);
    std::promise<std::optional<RadarFramePicture>> made;
    std::shared_future<std::optional<RadarFramePicture>> other;
    {
        // Lookup and registration happen under one lock, so of several threads asking for the same
        // key exactly one becomes the maker.
        std::lock_guard guard(shared.lock);
        const auto it = shared.pictures.find(key);
        if (it != shared.pictures.end())
            return it->second;
        const auto pending = shared.making.find(key);
        if (pending != shared.making.end())
            other = pending->second;
        else
            shared.making[key] = made.get_future().share();
    }
    // Waiting happens after the lock is released and before the semaphore, so a waiter neither
    // blocks the maker from finishing nor takes one of the two places.
    if (other.valid())
        return other.get(); // being made on another of the radar's threads
    std::optional<RadarFramePicture> picture;
    // A frame in the making holds its file, the decoded frame and the picture at once: two at
    // a time, not one per thread of the pool, keeps a load's peak of memory down.
    static QSemaphore making(2);
    // Gives the place back when the function returns, on failure too, so it is held until the
    // picture is stored and the waiters have their answer.
    const QSemaphoreReleaser done(making);
    making.acquire();
    try {
        const QImage frame = RadarService::image(url);
        // The download may have taken long, so shutdown is checked again before the picture is
        // made.
        if (!frame.isNull() && !ShutdownFlag::stopRequested())
            picture =
                RadarFramePicture::make(frame, target.panel, target.cropFraction, target.ratio);
    } catch (const std::exception&) {
        picture.reset();
    }
    std::lock_guard guard(shared.lock);
    // Dry pictures go to the caller and the waiters but are not stored.
    if (picture && !picture->isDry()) {
        std::erase_if(shared.pictures,
                      [](const auto& entry) { return entry.second.isHeldHereOnly(); });
        shared.pictures[key] = *picture;
    }
    // Storing, answering and removing the entry share one lock, so a later caller finds either the
    // stored picture or the pending one. After a failure it finds neither and tries again.
    made.set_value(picture);
    shared.making.erase(key);
    return picture;
}

void RadarTile::requestFramePictures()
{
    const PictureTarget target = pictureTarget();
    if (!m_started || target.panel.isEmpty())
        return;
    // Only looks for a picture that no longer fits and leaves the work to the debounce, so a run
    // of layout passes costs little.
    const bool stale = std::any_of(m_images.begin(), m_images.end(), [&target](const auto& entry) {
        return !entry.second.picture.fits(target.panel, target.cropFraction);
    });
    if (stale)
        m_pictureDebounce.start();
}

void RadarTile::remakeFramePictures()
{
    const PictureTarget target = pictureTarget();
    if (!m_started || target.panel.isEmpty())
        return;
    // Counted apart from m_generation, so a resize does not cancel a load, and a load does not
    // cancel the pictures being made again.
    const int token = ++m_pictureGeneration;
    QPointer<RadarTile> self = this;
    for (const auto& [time, image] : m_images) {
        if (image.picture.fits(target.panel, target.cropFraction))
            continue;
        QtConcurrent::run(&radarPool(), [url = image.url, sample = image.sampleIndex,
                                         target] { return readPicture(url, sample, target); })
            .then(this, [self, token, time,
                         url = image.url](const std::optional<RadarFramePicture>& picture) {
                if (!self || token != self->m_pictureGeneration || !picture)
                    return; // a failed read keeps the old picture, drawn scaled
                const auto it = self->m_images.find(time);
                // A load may have dropped the frame or given it a new address meanwhile; then this
                // picture belongs to neither.
                if (it == self->m_images.end() || it->second.url != url)
                    return;
                it->second.picture = *picture;
                // The selection has not changed, so only the picture is drawn again.
                self->showPicture();
            });
    }
}

void RadarTile::requestBaseMap()
{
    const double w = m_mapView->width(), h = m_mapView->height();
    if (w <= 20 || h <= 20 || !m_started)
        return;
    // Small changes of shape keep the present map: from 400 by 260 to 410 by 260 the ratio moves
    // by about 0.038 and nothing is asked, while 420 by 260 moves it by about 0.077 and asks
    // again.
    if (std::abs(w / h - m_baseAspect) <= 0.04)
        return;
    // Noted before the snapshot exists, so further layout passes at this shape do not ask twice. A
    // failed snapshot and stop() set it back to 0.
    m_baseAspect = w / h;
    m_baseDebounce.start();
}

void RadarTile::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    if (m_started)
        return;
    // Has to be set before the calls below, since requestBaseMap() does nothing without it.
    m_started = true;
    if (!m_monitor) {
        // Made once and kept over later hides. Visibility only starts or stops the timer;
        // m_isPlaying stays, so a covered loop goes on when it is seen again.
        m_monitor = std::make_unique<AnimationVisibilityMonitor>(this, [this](bool visible) {
            m_visible = visible;
            setPlaybackRunning(m_isPlaying && visible);
        });
    }
    load(false);
    requestBaseMap();
}

void RadarTile::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    stop();
}

// Ends timers and playback and outdates all work under way, so a load cut off here emits no
// loadEnded(). Frames and images stay for the next show, which can reuse them.
void RadarTile::stop()
{
    m_started = false;
    m_refreshTimer.stop();
    m_playbackTimer.stop();
    m_baseDebounce.stop();
    m_pictureDebounce.stop();
    m_baseAspect = 0;
    ++m_generation;
    ++m_baseGeneration;
    ++m_pictureGeneration;
    m_isPlaying = false;
    m_timeline->playing = false;
    m_timeline->update();
}

void RadarTile::setPlaybackRunning(bool running)
{
    // A running timer is left alone, because starting it again would lengthen the current frame's
    // time.
    if (running && !m_playbackTimer.isActive())
        m_playbackTimer.start();
    else if (!running)
        m_playbackTimer.stop();
}

// Every load ends once: loadEnded() follows the frames and images, or the failure, unless a
// newer load or stop() has superseded it.
void RadarTile::load(bool force)
{
    if (m_sample) {
        ++m_generation;
        loadSample();
        return;
    }
    const int generation = ++m_generation;
    // Only a tile with nothing to show gets the message; during a refresh the old loop stays in
    // view.
    if (m_frames.empty()) {
        m_statusLabel->setText(QStringLiteral("Fetching radar…"));
        m_statusLabel->show();
    }
    setStale(std::nullopt);
    QPointer<RadarTile> self = this;
    QtConcurrent::run(&radarPool(), [force] {
        ManifestOutcome outcome;
        try {
            outcome.manifest = RadarService::manifest(force);
        } catch (const std::exception&) {
            outcome.manifest.reset();
        }
        return outcome;
    }).then(this, [self, generation](const ManifestOutcome& outcome) {
        if (!self || generation != self->m_generation)
            return;
        if (!outcome.manifest || (outcome.manifest->staleSince && !self->m_frames.empty())) {
            // A stand-in manifest is a failed refresh: the loop stays, marked stale.
            if (outcome.manifest)
                self->m_lastUpdate = *outcome.manifest->staleSince;
            self->failLoad(generation);
            return;
        }
        self->m_staleManifest = outcome.manifest->staleSince;
        self->applyManifest(*outcome.manifest, generation);
    });
}

void RadarTile::failLoad(int generation)
{
    if (generation != m_generation)
        return;
    if (m_frames.empty()) {
        m_statusLabel->setText(QStringLiteral("Radar unavailable · retrying"));
        m_statusLabel->show();
        setTrailing(QStringLiteral("Radar · offline"));
    } else {
        m_statusLabel->clear();
        m_statusLabel->hide();
        setStale(m_lastUpdate.value_or(QDateTime::currentDateTime()));
    }
    scheduleRefresh(retrySeconds);
    emit loadEnded();
}

void RadarTile::applyManifest(const RadarManifest& manifest, int generation)
{
    std::vector<RadarFrame> frames = manifest.frames;
    // Frames are oldest first, so the surplus is cut from the front: with two too many, the first
    // two go.
    if (frames.size() > std::size_t(maxFrames))
        frames.erase(frames.begin(), frames.end() - maxFrames);
    if (frames.empty()) {
        failLoad(generation);
        return;
    }
    // Taken as a date before m_frames is replaced, since the same index can mean another time in
    // the new list.
    std::optional<QDateTime> remembered;
    if (m_selectedIndex >= 0 && std::size_t(m_selectedIndex) < m_frames.size())
        remembered = m_frames[std::size_t(m_selectedIndex)].date;
    m_frames = std::move(frames);
    m_lastUpdate = m_staleManifest.value_or(QDateTime::currentDateTime());
    // Frames that left the loop are never shown again: their images go.
    for (auto it = m_images.begin(); it != m_images.end();) {
        const bool listed = std::any_of(m_frames.begin(), m_frames.end(),
                                        [&it](const RadarFrame& f) { return f.date == it->first; });
        it = listed ? std::next(it) : m_images.erase(it);
    }
    m_selectedIndex = int(m_frames.size()) - 1;
    if (remembered) {
        for (std::size_t i = 0; i < m_frames.size(); ++i) {
            // The first frame at or after the remembered time is chosen. If 12:10 was selected and
            // the new loop starts at 12:20, index 0 is taken; if all frames are older, the newest
            // stays selected.
            if (m_frames[i].date >= *remembered) {
                m_selectedIndex = int(i);
                break;
            }
        }
    }
    m_timeline->count = int(m_frames.size());
    m_timeline->selected = m_selectedIndex;
    m_timeline->update();
    m_timeline->show();
    m_attribution->show();
    m_mapView->show();

    // The newest frame is read alone and first, so that the map has something to show soon. The
    // others follow whether this read succeeds or not.
    const RadarFrame newest = m_frames.back();
    const QUrl url = RadarService::frameUrl(manifest, newest, zoom(m_config.range),
                                            m_place.latitude, m_place.longitude);
    if (!url.isValid()) {
        fetchOthers(manifest, generation);
        return;
    }
    if (hasImage(newest.date, url)) {
        // Kept from an earlier load: the same address gives the same picture.
        showFrame(m_selectedIndex);
        m_statusLabel->clear();
        m_statusLabel->hide();
        fetchOthers(manifest, generation);
        return;
    }
    QPointer<RadarTile> self = this;
    const PictureTarget target = pictureTarget();
    QtConcurrent::run(&radarPool(), [url, target] { return readPicture(url, -1, target); })
        .then(this, [self, generation, manifest, time = newest.date,
                     url](const std::optional<RadarFramePicture>& picture) {
            if (!self || generation != self->m_generation)
                return;
            if (picture) {
                self->storeImage(time, {url, -1, *picture});
                self->showFrame(self->m_selectedIndex);
                self->m_statusLabel->clear();
                self->m_statusLabel->hide();
            }
            self->fetchOthers(manifest, generation);
        });
}

// Needs a non-empty m_frames, which applyManifest() has made sure of. Frames whose picture is
// already held under the same address are not read again.
void RadarTile::fetchOthers(const RadarManifest& manifest, int generation)
{
    const QDateTime newest = m_frames.back().date;
    std::vector<std::pair<QDateTime, QUrl>> wanted;
    for (const RadarFrame& frame : m_frames) {
        if (frame.date == newest)
            continue;
        const QUrl url = RadarService::frameUrl(manifest, frame, zoom(m_config.range),
                                                m_place.latitude, m_place.longitude);
        if (url.isValid() && !hasImage(frame.date, url))
            wanted.emplace_back(frame.date, url);
    }
    // Counted in full first: a read that has already ended when its continuation is attached
    // runs that continuation at once, and must not find the count at zero on the way.
    m_pending = int(wanted.size());
    QPointer<RadarTile> self = this;
    for (const auto& want : wanted) {
        const QDateTime date = want.first;
        const QUrl url = want.second;
        QtConcurrent::run(&radarPool(),
                          [url, target = pictureTarget()] { return readPicture(url, -1, target); })
            .then(this, [self, generation, time = date,
                         url](const std::optional<RadarFramePicture>& picture) {
                // Results of an older load leave before the count below, so they cannot lower the
                // newer load's m_pending.
                if (!self || generation != self->m_generation)
                    return;
                if (picture) {
                    self->storeImage(time, {url, -1, *picture});
                    const int index = self->m_selectedIndex;
                    if (index >= 0 && std::size_t(index) < self->m_frames.size() &&
                        self->m_frames[std::size_t(index)].date == time)
                        self->showFrame(index);
                }
                // Failed reads count as well, so a loop with gaps still finishes.
                if (--self->m_pending == 0)
                    self->finishLoad(generation);
            });
    }
    // Without any read there is no continuation to end the load, so it ends here.
    if (wanted.empty())
        finishLoad(generation);
}

void RadarTile::storeImage(const QDateTime& time, const FrameImage& image)
{
    m_images[time] = image;
    // Made for a size the panel has left since: made again once.
    const PictureTarget target = pictureTarget();
    if (!image.picture.fits(target.panel, target.cropFraction))
        requestFramePictures();
}

bool RadarTile::hasImage(const QDateTime& time, const QUrl& url) const
{
    const auto it = m_images.find(time);
    return it != m_images.end() && it->second.url == url;
}

void RadarTile::finishLoad(int generation)
{
    if (generation != m_generation)
        return;
    m_statusLabel->clear();
    m_statusLabel->hide();
    setTrailing(m_place.name + QStringLiteral(" · 2H"));
    setLastUpdated(m_lastUpdate);
    m_timeline->count = int(m_frames.size());
    m_timeline->selected = m_selectedIndex;
    m_timeline->update();
    // The first load starts playback if the settings ask for it; later ones carry on only a loop
    // that is still playing, so a refresh does not undo the user's pause.
    if (m_config.autoPlays && (m_isPlaying || !m_hasLoaded)) {
        m_hasLoaded = true;
        play();
    } else {
        m_hasLoaded = true;
        pause();
        showFrame(std::min(int(m_frames.size()) - 1, m_selectedIndex));
    }
    if (m_staleManifest) {
        setStale(m_staleManifest);
        scheduleRefresh(retrySeconds);
    } else if (!m_sample) { // a drawn loop has nothing to refresh
        scheduleRefresh(refreshSeconds);
    }
    emit loadEnded();
}

void RadarTile::scheduleRefresh(int seconds)
{
    // Starting again replaces a wait already running, so at most one refresh is due.
    m_refreshTimer.start(seconds * 1000);
}

void RadarTile::play()
{
    // A loop needs two frames and two pictures; with fewer, the newest frame is shown instead.
    if (m_frames.size() >= 2 && m_images.size() >= 2) {
        m_isPlaying = true;
        m_timeline->playing = true;
        m_timeline->update();
        if (m_selectedIndex >= int(m_frames.size()) - 1)
            m_selectedIndex = 0;
        m_holdTicks = 0;
        showFrame(m_selectedIndex);
        // Stopped first so that the frame just shown gets a full interval. If the tile is not
        // visible the timer stays off, and the monitor starts it later because m_isPlaying is set.
        m_playbackTimer.stop();
        setPlaybackRunning(m_visible || !m_monitor);
        return;
    }
    showFrame(m_frames.empty() ? 0 : int(m_frames.size()) - 1);
}

void RadarTile::pause()
{
    m_isPlaying = false;
    m_timeline->playing = false;
    m_timeline->update();
    m_playbackTimer.stop();
}

void RadarTile::tick()
{
    if (!m_isPlaying || m_frames.size() < 2)
        return;
    if (m_selectedIndex < int(m_frames.size()) - 1) {
        ++m_selectedIndex;
        // The newest frame is held for six ticks: five only count, and the sixth goes back to the
        // first frame.
        m_holdTicks = 0;
    } else if (++m_holdTicks >= 6) {
        m_holdTicks = 0;
        m_selectedIndex = 0;
    } else {
        return;
    }
    showFrame(m_selectedIndex);
}

QString RadarTile::caption(const std::vector<RadarFrame>& frames, int index)
{
    if (frames.empty())
        return {};
    const RadarFrame& frame = frames[std::size_t(std::clamp(index, 0, int(frames.size()) - 1))];
    const bool latest = std::size_t(index) == frames.size() - 1;
    if (latest)
        return QStringLiteral("LATEST · ") + timeText(frame.date);
    // Whole minutes, rounded: a frame 24 minutes 40 seconds before the newest reads "25 MIN AGO".
    // The age is measured from the newest frame, not from the present time.
    const double minutes = frame.date.secsTo(frames.back().date) / 60.0;
    const qint64 shown = std::max<qint64>(0, std::llround(minutes));
    return QString::number(shown) + QStringLiteral(" MIN AGO · ") + timeText(frame.date);
}

// Both playback and scrubbing pass through here. The index is clamped before it is stored, so a
// position outside the loop ends on its nearest frame.
void RadarTile::showFrame(int index)
{
    if (m_frames.empty())
        return;
    const int count = int(m_frames.size());
    index = std::clamp(index, 0, count - 1);
    m_selectedIndex = index;
    m_timeline->selected = index;
    const bool latest = index == count - 1;
    m_timeline->timeText =
        latest ? QStringLiteral("NOW") : timeText(m_frames[std::size_t(index)].date);
    m_timeline->updateSelection();
    showPicture();
    if (trailingText() != m_place.name + QStringLiteral(" · 2H"))
        setTrailing(m_place.name + QStringLiteral(" · 2H"));
}

void RadarTile::showPicture()
{
    if (m_frames.empty())
        return;
    const int count = int(m_frames.size());
    const int index = std::clamp(m_selectedIndex, 0, count - 1);
    const FrameImage* image = nullptr;
    const auto imageAt = [this](int i) -> const FrameImage* {
        const auto it = m_images.find(m_frames[std::size_t(i)].date);
        return it == m_images.end() ? nullptr : &it->second;
    };
    image = imageAt(index);
    // A frame without a picture borrows the closest earlier one, then the closest later one. With
    // pictures at 1 and 4, frame 3 shows 1 and frame 0 also shows 1. The caption still tells the
    // time of the selected frame.
    for (int i = index - 1; i >= 0 && !image; --i)
        image = imageAt(i);
    for (int i = index + 1; i < count && !image; ++i)
        image = imageAt(i);
    m_mapView->image = image ? image->picture : RadarFramePicture();
    m_mapView->isLatest = index == count - 1;
    m_mapView->relativeText = caption(m_frames, index);
    m_mapView->updateFrame();
}
