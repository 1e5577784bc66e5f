#pragma once

#include "look/HoverButton.h"

#include <QColor>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class AnimationVisibilityMonitor;
class QPainter;

// The timer's fixed colours: a dark card with warm accents whatever the theme.
namespace TimerPalette {
inline const QColor cream = QColor::fromRgbF(0.98f, 0.95f, 0.90f);
inline const QColor accent = QColor::fromRgbF(1.0f, 0.62f, 0.37f);
inline const QColor accentSoft = QColor::fromRgbF(1.0f, 0.34f, 0.48f);
inline const QColor ink = QColor::fromRgbF(0.055f, 0.05f, 0.085f);
QColor withAlpha(QColor color, double alpha);
} // namespace TimerPalette

// The progress ring: track, minute ticks, the gradient arc of the time left with its knob,
// the finish ring, and while running or ringing a spinning sheen and a pulsing halo. The
// decorations stop while the ring cannot be seen.
class TimerRingView : public QWidget {
    Q_OBJECT
public:
    explicit TimerRingView(QWidget* parent = nullptr);
    ~TimerRingView() override;

    double progress = 1; // of the length still to run
    bool running = false;
    bool finished = false;
    bool alarmActive = false;
    // Starts or stops the decorations after a change of the flags.
    void updateAnimations();
    bool isAnimating() const { return m_frame.isActive(); }
    bool sheenShown() const { return running; }
    bool haloShown() const { return running || alarmActive; }
    // The halo's opacity range and one-way duration for the current state.
    struct Pulse {
        double from, to, seconds;
    };
    Pulse pulse() const;

    // How many gradient segments the arc draws for a progress (0 for none).
    static int segmentCount(double progress);
    // Where the knob sits for a progress, in a square of the side.
    static QPointF knobCentre(double progress, qreal side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_frame;
    bool m_visible = false;
    std::unique_ptr<AnimationVisibilityMonitor> m_visibility;
};

// A quick-start pill: "5m" sets a five-minute timer.
class TimerPresetPill : public HoverButton {
    Q_OBJECT
public:
    explicit TimerPresetPill(int minutes, QWidget* parent = nullptr);
    int minutes() const { return m_minutes; }
    QString text() const { return QString::number(m_minutes) + QStringLiteral("m"); }
    bool selected = false;
    static QFont font();
    // The text's width, rounded up; the pill adds its padding.
    qreal textWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_minutes;
};

// A round symbol button: the large gradient start button or a quiet translucent disc.
class TimerRoundButton : public HoverButton {
    Q_OBJECT
public:
    TimerRoundButton(const QString& symbol, qreal side, bool primary,
                     const QString& accessibilityLabel, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, const QString& accessibilityLabel = {});
    QString symbol() const { return m_symbol; }
    qreal side() const { return m_side; }
    bool isPrimary() const { return m_primary; }
    QSize sizeHint() const override { return QSize(int(m_side), int(m_side)); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    qreal m_side;
    bool m_primary;
};

// The confetti burst when a countdown ends: a short emission of coloured dots from a point
// that fly out, fall and fade. Drawn from a seeded sequence; hidden while idle.
class TimerCelebrationView : public QWidget {
    Q_OBJECT
public:
    explicit TimerCelebrationView(QWidget* parent = nullptr);
    ~TimerCelebrationView() override;

    static constexpr double emitSeconds = 0.26;
    static constexpr double hideSeconds = 1.8;

    void start(QPointF at);
    struct Particle {
        double born, life, vx, vy, scale;
        int colour;
    };
    const std::vector<Particle>& particles() const { return m_particles; }
    QPointF origin() const { return m_origin; }
    // One animation step: hides the view once the burst is over.
    void advance();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Particle> m_particles;
    QPointF m_origin;
    double m_started = 0;
    double m_emitUntil = 0;
    QTimer m_frame;
    std::unique_ptr<AnimationVisibilityMonitor> m_visibility;
};

// The card behind the timer: a dark gradient, a warm glow, a top line and fixed stars.
namespace TimerBackdrop {
void paint(QPainter& painter, const QRectF& rect);
struct Star {
    QPointF origin;
    qreal size;
    qreal alpha;
};
// The 52 stars of a card of a size, the same on every call.
std::vector<Star> stars(const QSizeF& size);
} // namespace TimerBackdrop
