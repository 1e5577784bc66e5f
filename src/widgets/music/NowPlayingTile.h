#pragma once

#include "NowPlayingService.h"
#include "look/TileView.h"
#include "model/NowPlayingTypes.h"
#include "tiles/PaintedText.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class AnimationVisibilityMonitor;
class EqualizerView;
class MediaControlButton;
class NowPlayingWashView;
class PlayPauseButton;
class RecordSleeveView;
class ScrubberView;
class VolumeFaderView;

// The now-playing tile: the cover as a record sleeve, the track, a small equalizer, the
// transport buttons, the scrubber and the volume fader, tinted with the cover's colour. It
// is built from one snapshot and replaced by the next; in between it counts the position on
// by itself once a second and turns clicks and drags into player commands. Animations and the
// position count stop while the tile is off screen.
class NowPlayingTile final : public TileView {
    Q_OBJECT
public:
    explicit NowPlayingTile(const NowPlayingSnapshot& snapshot, QWidget* parent = nullptr);
    ~NowPlayingTile() override;

    // After every command but the mute toggle; the window reloads the widget shortly after.
    std::function<void()> onCommandSent;

    // Where commands go; tests record them. Empty: the players.
    using Sender =
        std::function<void(const NowPlayingService::Command&, const std::optional<QString>&)>;
    static void setSenderForTesting(Sender sender);

    // "0:00" unless finite and above 0; whole seconds as minutes and two-digit seconds.
    static QString timeText(double seconds);
    static QColor tileColor(const NowPlayingSnapshot& snapshot);

    const NowPlayingSnapshot& snapshot() const { return m_snapshot; }
    // Takes a new reading of the same track in place: the position, whether it plays and the
    // volume, each repainted only where it changed; false for another track.
    bool showSnapshot(const NowPlayingSnapshot& snapshot);
    double position() const { return m_position; }
    bool isPlaying() const { return m_isPlaying; }
    double volume() const { return m_volume; }
    double lastVolume() const { return m_lastVolume; }
    bool isProgressTimerRunning() const { return m_progressTimer.isActive(); }
    bool showsFader() const { return m_showsFader; }

    const PaintedText& titleLabel() const { return m_title; }
    const PaintedText& artistLabel() const { return m_artist; }
    const PaintedText& albumLabel() const { return m_album; }
    const PaintedText& elapsedLabel() const { return m_elapsed; }
    const PaintedText& durationLabel() const { return m_duration; }
    RecordSleeveView* sleeve() const { return m_sleeve; }
    EqualizerView* equalizer() const { return m_eq; }
    PlayPauseButton* playButton() const { return m_playButton; }
    MediaControlButton* previousButton() const { return m_previousButton; }
    MediaControlButton* nextButton() const { return m_nextButton; }
    ScrubberView* scrubber() const { return m_scrubber; }
    VolumeFaderView* fader() const { return m_fader; }

    // One tick of the progress timer.
    void tick();

protected:
    void layoutContent(QRect rect) override;
    void showEvent(QShowEvent* event) override;

private:
    class TextLayer;

    void send(const NowPlayingService::Command& command);
    void togglePlayback();
    void updateTimeLabels();
    void updateVolumeUI();
    void startProgressTimer();
    void setVolume(double value, bool sendIt);
    void mute();
    void setOnScreen(bool onScreen);

    NowPlayingSnapshot m_snapshot;
    NowPlayingWashView* m_wash = nullptr;
    RecordSleeveView* m_sleeve = nullptr;
    TextLayer* m_text = nullptr;
    EqualizerView* m_eq = nullptr;
    PlayPauseButton* m_playButton = nullptr;
    MediaControlButton* m_previousButton = nullptr;
    MediaControlButton* m_nextButton = nullptr;
    ScrubberView* m_scrubber = nullptr;
    VolumeFaderView* m_fader = nullptr;
    PaintedText m_title, m_artist, m_album, m_elapsed, m_duration;
    double m_position = 0;
    bool m_isPlaying = false;
    double m_volume = 50;
    double m_lastVolume = 50;
    bool m_showsFader = false;
    bool m_onScreen = true;
    QTimer m_progressTimer;
    std::unique_ptr<AnimationVisibilityMonitor> m_monitor;
};
