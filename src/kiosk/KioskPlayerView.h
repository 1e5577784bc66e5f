#pragma once

#include "model/KioskConfig.h"
#include "model/WidgetSpecification.h"

#include <QEasingCurve>
#include <QRectF>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnimationVisibilityMonitor;
class KioskBackdropView;
class KioskControlsView;
class KioskProgressView;
class KioskTileHost;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class TileView;

// The slideshow: the widgets of a kiosk board one at a time, each a large scaled copy of its
// live tile on a drawn backdrop, with a caption, a counter, a progress bar, a key hint and a
// capsule of controls that fades while the pointer rests. Each panel stays for its own time,
// then the next comes in with the board's transition; at the end the playlist starts over
// when the board loops, else it stops on the last panel.
//
// Time comes from an injectable clock and moves on in tick(). While the player can be seen, a
// single-shot timer of the panel waits for what is left of the panel's time and then moves on;
// a second timer calls tick() for frames only while something animates (transitions, the
// capsule's fades), else as often as the progress bar gains a device pixel, and not at all
// while the panel stands paused. A test moves its clock and calls tick() instead of waiting.
// Main thread only.
class KioskPlayerView : public QWidget {
    Q_OBJECT
public:
    // A fresh, passive tile of one panel from the store's current data.
    using TileProvider = std::function<TileView*(const WidgetSpec&)>;
    // Seconds on a steady clock.
    using Clock = std::function<double()>;
    static Clock steadyClock();

    static constexpr int frameIntervalMs = 50;
    static constexpr double maximumStep = 0.25;
    static constexpr double transitionSeconds = 0.58;
    static constexpr double controlsFadeInSeconds = 0.18;
    static constexpr double controlsFadeOutSeconds = 0.45;
    static constexpr double firstControlsDelay = 4.0;
    static constexpr double controlsDelay = 2.8;

    KioskPlayerView(std::vector<WidgetSpec> panels, KioskConfig config, TileProvider tileProvider,
                    Clock clock = steadyClock(), QWidget* parent = nullptr);
    ~KioskPlayerView() override;

    // The user asks to leave (exit button, Escape), or start() found no panels.
    std::function<void()> onClose;

    // Shows the first panel and starts the clock; with no panels it only calls onClose.
    void start();
    // Ends the timer and the pending fade of the controls; the owner discards the view.
    void stop();
    // New data for these widgets: the panel on show is built anew when it is among them. During
    // a transition the change waits for its end and reaches the panel then shown.
    void refreshData(const QSet<QUuid>& ids);

    void next();
    void previous();
    void togglePause();
    void showControlsTemporarily(bool initial);
    // One frame: the clock's step (at most 0.25 s), the animations and the panel's time.
    void tick();
    // What the panel timer calls when the panel's time should be up: the time since the last
    // frame counts (all of the wait when no frames came between), then the player moves on, or
    // waits again for what is still left.
    void panelTimeUp();

    // The timer's interval while only the progress bar moves: one step per device pixel of the
    // bar over the panel's time, no faster than a frame and no slower than the clock's step.
    static int progressIntervalMs(double panelSeconds, qreal barDevicePixels);
    int timerInterval() const { return m_timer.interval(); }
    bool isPanelTimerRunning() const { return m_panelTimer.isActive(); }
    int panelTimerInterval() const { return m_panelTimer.interval(); }

    const std::vector<WidgetSpec>& panels() const { return m_panels; }
    const KioskConfig& config() const { return m_config; }
    int currentIndex() const { return m_currentIndex; }
    double elapsed() const { return m_elapsed; }
    bool isPaused() const { return m_paused; }
    bool isTransitioning() const { return m_transition != nullptr; }
    bool isTimerRunning() const { return m_timer.isActive(); }
    KioskTileHost* currentHost() const { return m_currentHost; }
    KioskTileHost* incomingHost() const;
    QGraphicsView* stage() const { return m_stage; }
    KioskBackdropView* backdrop() const { return m_backdrop; }
    KioskProgressView* progressView() const { return m_progress; }
    KioskControlsView* controls() const { return m_controls; }
    QString titleText() const;
    QString counterText() const;
    QString hintText() const;

    // The panel's base width: the width its kind is laid out at, at most 1040.
    static qreal tileWidth(WidgetKind kind);
    // The tile's scale for the player's size: the room left around the caption and the
    // controls over the base size, within 0.55 ... 2.0 full screen (1.75 otherwise), and never
    // so large that the tile reaches into the margins of tileFrame.
    static qreal kioskScale(QSizeF baseSize, QSizeF playerSize, bool fullScreen);
    // Centred, 6 points below the middle, at least 108 above the bottom (clear of the control
    // capsule and the hint) and 84 below the top (clear of the caption).
    static QRectF tileFrame(QSizeF tileSize, QSizeF playerSize);
    static constexpr qreal tileTopMargin = 84;
    static constexpr qreal tileBottomMargin = 108;
    // A data widget's definition title ("Data Widget" when it is gone), else the kind's title.
    static QString displayTitle(const WidgetSpec& spec);
    // The player's window covers its screen.
    bool isFullScreenPresentation() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Transition;
    struct Fade {
        double from = 0;
        double to = 1;
        double startedAt = 0;
        double seconds = 0;
        QEasingCurve curve;
        bool hideAtEnd = false;
    };

    bool isValidIndex(int index) const;
    double panelDuration() const;
    void advance(int step);
    void transition(int index, int direction);
    void stepTransition(double now);
    void finishTransition();
    void install(int index);
    void beginPanel();
    KioskTileHost* makeManagedHost(const WidgetSpec& spec);
    void placeHost(KioskTileHost* host);
    void discardHost(KioskTileHost* host);
    void updateChrome();
    void updateProgress();
    void setBar(double value);
    void layoutViews();
    void showControls(bool animated);
    void fadeControls();
    void stepControls(double now);
    void setPlayButton();
    void step(double allowance);
    void schedule();

    std::vector<WidgetSpec> m_panels;
    KioskConfig m_config;
    TileProvider m_tileProvider;
    Clock m_clock;

    KioskBackdropView* m_backdrop;
    QGraphicsView* m_stage;
    QGraphicsScene* m_scene;
    KioskProgressView* m_progress;
    QLabel* m_tagLabel;
    QLabel* m_titleLabel;
    QLabel* m_counterLabel;
    QLabel* m_hintLabel;
    KioskControlsView* m_controls;

    int m_currentIndex = 0;
    KioskTileHost* m_currentHost = nullptr;
    double m_elapsed = 0;
    bool m_paused = false;
    std::unique_ptr<Transition> m_transition;
    QSet<QUuid> m_pendingRefresh;
    QTimer m_timer;
    QTimer m_panelTimer;
    double m_panelWait = 0; // seconds the panel timer was last set to wait
    bool m_live = false;    // started, not stopped, and seen
    bool m_stepping = false;
    double m_lastTick = 0;
    std::optional<double> m_hideControlsAt;
    std::optional<Fade> m_controlsFade;
    bool m_started = false;
    bool m_stopped = false;
    std::unique_ptr<AnimationVisibilityMonitor> m_visibility;
};
