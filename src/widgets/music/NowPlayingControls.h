#pragma once

#include "look/HoverButton.h"
#include "look/TileInteractive.h"
#include "look/TintColor.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

// The clock the now-playing animations run on, in milliseconds; tests set their own. Empty:
// a monotonic clock.
namespace NowPlayingClock {
qint64 now();
void setForTesting(std::function<qint64()> clock);
// How often an animated view redraws while it moves.
constexpr int frameMilliseconds = 50;
} // namespace NowPlayingClock

// The cover as a square sleeve with a record beside it, whose round label shows the cover and
// turns once every 24 seconds while the track plays (15 degrees per second of playback, so a
// paused record stands at the angle of its position). It moves only while animating is
// allowed (the tile is on screen).
class RecordSleeveView : public QWidget {
    Q_OBJECT
public:
    RecordSleeveView(const std::optional<QImage>& image, TintColor tint, QWidget* parent = nullptr);

    bool playing = false;
    double playbackPosition = 0; // seconds
    // Starts or stops the turn from `playing` and `playbackPosition`.
    void updateRotation();
    void setAnimationAllowed(bool allowed);

    // The label's angle now, in degrees from 0 to 360.
    double rotationDegrees() const;
    bool isTurning() const { return m_timer.isActive(); }
    bool hasCover() const { return !m_cover.isNull(); }

    // The parts for a height and width.
    struct Geometry {
        QRectF disc, label, hole, sleeve;
        qreal grooveStep = 0;
    };
    static Geometry parts(qreal width, qreal height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncTimer();

    QImage m_cover;
    TintColor m_tint;
    double m_baseDegrees = 0;
    qint64 m_startedAt = 0;
    bool m_allowed = true;
    QTimer m_timer;
};

// The round play/pause button inside a progress ring.
class PlayPauseButton : public HoverButton {
    Q_OBJECT
public:
    explicit PlayPauseButton(TintColor accent, QWidget* parent = nullptr);

    void setProgress(double progress);
    double progress() const { return m_progress; }
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TintColor m_accent;
    double m_progress = 0;
    bool m_playing = false;
};

// The small round previous and next buttons.
class MediaControlButton : public HoverButton {
    Q_OBJECT
public:
    MediaControlButton(const QString& symbol, const QString& label, QWidget* parent = nullptr);
    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};

// A control dragged with the mouse: every step of a drag previews its value, the release
// commits it.
class DragControl : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    std::function<void(double)> onPreview;
    std::function<void(double)> onCommit;

    bool isDragging() const { return m_dragging; }
    bool isHovering() const { return m_hovering; }

protected:
    explicit DragControl(QWidget* parent);

    // The value a point of the drag stands for, and taking it.
    virtual double valueAt(const QPointF& point) const = 0;
    virtual void takeValue(double value) = 0;
    // A press that is no drag (the fader's speaker); true when it was handled.
    virtual bool handlesPress(const QPointF& point)
    {
        Q_UNUSED(point);
        return false;
    }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double step(const QPointF& point);

    bool m_dragging = false;
    bool m_hovering = false;
};

// The vertical volume fader with the speaker as its mute area at the foot.
class VolumeFaderView : public DragControl {
    Q_OBJECT
public:
    explicit VolumeFaderView(TintColor accent, QWidget* parent = nullptr);

    std::function<void()> onMute;

    void setVolume(double volume);
    double volume() const { return m_volume; }

    QRectF trackRect() const;
    QRectF muteRect() const;
    static QString speakerSymbol(double volume);

protected:
    void paintEvent(QPaintEvent* event) override;
    double valueAt(const QPointF& point) const override;
    void takeValue(double value) override { setVolume(value); }
    bool handlesPress(const QPointF& point) override;

private:
    TintColor m_accent;
    double m_volume = 50;
};

// The horizontal track position slider.
class ScrubberView : public DragControl {
    Q_OBJECT
public:
    ScrubberView(TintColor accent, const QString& label, QWidget* parent = nullptr);

    // Redraws unless the user is dragging.
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent* event) override;
    double valueAt(const QPointF& point) const override;
    void takeValue(double value) override;

private:
    TintColor m_accent;
    double m_fraction = 0;
};

// Five bars that bounce while music plays and rest short and faint otherwise.
class EqualizerView : public QWidget {
    Q_OBJECT
public:
    explicit EqualizerView(TintColor tint, QWidget* parent = nullptr);

    bool isPlaying = false;
    void updateAnimations();
    void setAnimationAllowed(bool allowed);
    bool isMoving() const { return m_timer.isActive(); }

    // Bar i's height as a share of the view's (0.25 to 1 while playing, 0.35 at rest).
    double barScale(int index) const;
    static constexpr int barCount = 5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncTimer();

    TintColor m_tint;
    qint64 m_startedAt = 0;
    bool m_allowed = true;
    QTimer m_timer;
};

// The tint fading from the top of the tile.
class NowPlayingWashView : public QWidget {
    Q_OBJECT
public:
    explicit NowPlayingWashView(TintColor tint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TintColor m_tint;
};
