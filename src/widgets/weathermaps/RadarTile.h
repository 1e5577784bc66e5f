#pragma once

#include "RadarFramePicture.h"
#include "RadarService.h"
#include "look/TileView.h"
#include "model/Place.h"
#include "model/RadarTypes.h"

#include <QImage>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

class AnimationVisibilityMonitor;
class QLabel;
class RadarAttributionView;
class RadarMapView;
class RadarTimelineView;

// The radar widget: a two-hour loop of past rain-radar frames over a toned map of the place,
// with a play/pause timeline. It loads its own data once shown, refreshes itself every four
// minutes (one after a failure) and stops everything when hidden.
class RadarTile final : public TileView {
    Q_OBJECT
public:
    RadarTile(const RadarConfig& config, const Place& place, QWidget* parent = nullptr);
    ~RadarTile() override;

    // A tile for a preview: a drawn loop of a passing shower over the place's real base map.
    // It asks no server for anything and never refreshes.
    static RadarTile* sample(const RadarConfig& config, const Place& place);
    bool isSample() const { return m_sample; }
    // One frame of the drawn shower, `index` of `count`, as a radar frame image.
    static QImage sampleFrame(int index, int count);

    static constexpr int maxFrames = 13;
    static constexpr int tickMilliseconds = 330;
    static constexpr int refreshSeconds = 240;
    static constexpr int retrySeconds = 60;

    const std::vector<RadarFrame>& frames() const { return m_frames; }
    int selectedIndex() const { return m_selectedIndex; }
    bool isPlaying() const { return m_isPlaying; }
    std::size_t imageCount() const { return m_images.size(); }
    // The picture kept of a frame of the loop, or nothing when its image has not arrived.
    const RadarFramePicture* picture(int index) const;
    QString statusText() const;
    RadarMapView* mapView() const { return m_mapView; }
    RadarTimelineView* timeline() const { return m_timeline; }
    RadarAttributionView* attribution() const { return m_attribution; }
    // Seconds until the pending refresh, or nothing.
    std::optional<int> refreshInterval() const;

    // Starts a load now (the refresh timer's action); `force` skips the manifest cache.
    void load(bool force);
    // One playback step (the playback timer's action).
    void tick();
    void play();
    void pause();
    void showFrame(int index);
    // The caption of the map's left chip for a frame of the loop.
    static QString caption(const std::vector<RadarFrame>& frames, int index);
    static int zoom(RadarRange range);

signals:
    // A load has ended: frames applied with their images, or the failure shown.
    void loadEnded();

protected:
    void layoutContent(QRect rect) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A frame received, kept only as the picture made for the panel's current size; where to
    // read it again when the panel changes size.
    struct FrameImage {
        QUrl url;             // the provider's frame
        int sampleIndex = -1; // or a frame of the drawn shower
        RadarFramePicture picture;
    };
    // What a frame picture is made for: the panel in device pixels and the crop.
    struct PictureTarget {
        QSize panel;
        double cropFraction = 1;
        qreal ratio = 1;
    };
    PictureTarget pictureTarget() const;
    // Reads a frame and makes its picture; nothing when the frame cannot be read. Blocks.
    static std::optional<RadarFramePicture> readPicture(const QUrl& url, int sampleIndex,
                                                        const PictureTarget& target);

    void stop();
    void scheduleRefresh(int seconds);
    void requestBaseMap();
    void applyManifest(const RadarManifest& manifest, int generation);
    void failLoad(int generation);
    void finishLoad(int generation);
    void storeImage(const QDateTime& time, const FrameImage& image);
    // Whether the frame is already kept from the same address.
    bool hasImage(const QDateTime& time, const QUrl& url) const;
    // After a change of the panel's size: one new set of pictures once the size settles.
    void requestFramePictures();
    void remakeFramePictures();
    // Puts the picture of the selected frame (or its nearest stand-in) on the map.
    void showPicture();
    void fetchOthers(const RadarManifest& manifest, int generation);
    void setPlaybackRunning(bool running);
    void loadSample();

    RadarConfig m_config;
    Place m_place;
    RadarMapView* m_mapView;
    RadarTimelineView* m_timeline;
    RadarAttributionView* m_attribution;
    QLabel* m_statusLabel;
    std::vector<RadarFrame> m_frames;
    std::map<QDateTime, FrameImage> m_images;
    int m_selectedIndex = 0;
    bool m_isPlaying = false;
    bool m_hasLoaded = false;
    int m_holdTicks = 0;
    int m_generation = 0;
    int m_pending = 0;
    std::optional<QDateTime> m_lastUpdate;
    std::optional<QDateTime> m_staleManifest;
    bool m_sample = false;
    bool m_started = false;
    bool m_visible = false;
    double m_baseAspect = 0;
    int m_baseGeneration = 0;
    int m_pictureGeneration = 0;
    QTimer m_refreshTimer;
    QTimer m_playbackTimer;
    QTimer m_baseDebounce;
    QTimer m_pictureDebounce;
    std::unique_ptr<AnimationVisibilityMonitor> m_monitor;
};
