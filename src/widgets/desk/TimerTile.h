#pragma once

#include "look/TileView.h"
#include "model/TimerTypes.h"
#include "tiles/PaintedText.h"

#include <QDateTime>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnimationVisibilityMonitor;
class TimerCelebrationView;
class TimerPresetPill;
class TimerRingView;
class TimerRoundButton;

// The focus timer: a countdown of 1 to 60 whole minutes, started, paused, reset and silenced
// on the tile or with Space and R, ending in an alarm and a confetti burst. Every change is
// handed to onChange (which stores it without rebuilding the tile) and reported to the timer
// status centre, which keeps counting and rings while no tile shows the timer.
class TimerTile final : public TileView {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const TimerConfig&)>;
    TimerTile(const QUuid& widgetID, const std::optional<QUuid>& boardID, const TimerConfig& config,
              ChangeHandler onChange, QWidget* parent = nullptr);
    ~TimerTile() override;

    enum class State { ready, running, paused, finished, ringing };
    State state() const;
    double duration() const { return m_duration; }
    double remaining() const { return m_remaining; }
    TimerConfig makeConfig() const;

    void setDuration(double seconds);
    void toggle();
    void pause();
    void reset();
    void silenceAlarm();
    // The display ticker's step (every 0.2 s while running or ringing).
    void tick();
    bool isTicking() const { return m_ticker.isActive(); }

    const PaintedText& timeLabel() const { return m_timeLabel; }
    const PaintedText& statusLabel() const { return m_statusLabel; }
    const PaintedText& lengthLabel() const { return m_lengthLabel; }
    const PaintedText& hintLabel() const { return m_hintLabel; }
    TimerRoundButton* primaryButton() const { return m_primary; }
    TimerRoundButton* resetButton() const { return m_reset; }
    TimerRoundButton* minusButton() const { return m_minus; }
    TimerRoundButton* plusButton() const { return m_plus; }
    const std::vector<TimerPresetPill*>& presets() const { return m_presets; }
    TimerRingView* ring() const { return m_ring; }
    TimerCelebrationView* celebration() const { return m_celebration; }

    struct Layout {
        bool compact = false;
        QRectF ring, time, status, presetsCaption, lengthCaption, minus, lengthLabel, plus, primary,
            reset, hint;
        std::vector<QRectF> pills;
    };
    // The layout of a content rectangle for the pills' text widths and the time label's line
    // height. Side by side as long as the ring keeps 140 points next to the controls, else
    // stacked; the pills and the length label narrow to fit their column.
    static Layout layoutFor(const QRectF& rect, const std::vector<qreal>& pillTextWidths,
                            qreal timeHeight);

protected:
    void layoutContent(QRect rect) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void finish();
    void commit();
    void startTicker();
    void stopTicker();
    void updateDisplay();
    void ringOff();
    QString summary() const;
    QFont timeFont() const;
    void fitHint();

    QUuid m_widgetID;
    std::optional<QUuid> m_boardID;
    ChangeHandler m_onChange;
    double m_duration = 300;
    double m_remaining = 300;
    std::optional<QDateTime> m_endDate;
    bool m_running = false;
    bool m_paused = false;
    bool m_finished = false;
    bool m_alarmActive = false;
    QTimer m_ticker;
    std::unique_ptr<AnimationVisibilityMonitor> m_visibility;
    double m_statusAlpha = 1;

    TimerRingView* m_ring = nullptr;
    TimerCelebrationView* m_celebration = nullptr;
    std::vector<TimerPresetPill*> m_presets;
    TimerRoundButton* m_minus = nullptr;
    TimerRoundButton* m_plus = nullptr;
    TimerRoundButton* m_primary = nullptr;
    TimerRoundButton* m_reset = nullptr;
    PaintedText m_timeLabel;
    PaintedText m_statusLabel;
    PaintedText m_presetsCaption;
    PaintedText m_lengthCaption;
    PaintedText m_lengthLabel;
    PaintedText m_hintLabel;
};
