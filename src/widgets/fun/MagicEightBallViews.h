#pragma once

#include "look/TileInteractive.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <functional>

// The 8-ball's own fixed colours.
namespace MagicEightBallPalette {
QColor cream();
QColor lavender();
QColor violet();
} // namespace MagicEightBallPalette

// The night-sky panel behind the tile's content.
class MagicEightBallBackdrop final : public QWidget {
    Q_OBJECT
public:
    explicit MagicEightBallBackdrop(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The drawn ball: a 3.2 s shake with orbiting stars, and a 0.6 s glow pulse at a reveal. Its
// timers tick every 1/60 s only while an animation runs and stop while it is hidden.
class MagicEightBallView final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    static constexpr double shakeDuration = 3.2;
    static constexpr double pulseDuration = 0.6;

    explicit MagicEightBallView(QWidget* parent = nullptr);

    std::function<void()> onClick;
    // Runs at every shake tick with the time since the shake began.
    std::function<void(double elapsed)> onShakeTick;

    // Starts a shake that runs `completion` once at its end; ignored while one runs.
    void shake(std::function<void()> completion);
    // Makes the tint the glow's colour and starts the pulse.
    void reveal(const QColor& tint);

    bool isShaking() const { return m_isShaking; }
    bool isPulsing() const { return m_pulseTimer.isActive(); }
    double shakeElapsed() const { return m_shakeElapsed; }
    double glowBoost() const { return m_glowBoost; }
    QColor auraTint() const { return m_auraTint; }
    // The aura's alpha now.
    double glowAlpha() const;
    // One step of each running animation at the clock's time.
    void tick();

    struct Motion {
        double rotation = 0, dx = 0, dy = 0, scale = 1, stars = 0;
    };
    // The wobble of a shake at `elapsed` seconds.
    static Motion motion(double elapsed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void shakeTick();
    void pulseTick();
    void drawBall(QPainter& painter, double R) const;
    void drawSparkles(QPainter& painter, double R, double amount) const;

    QTimer m_shakeTimer;
    QTimer m_pulseTimer;
    double m_shakeStart = 0;
    double m_shakeElapsed = 0;
    std::function<void()> m_shakeCompletion;
    bool m_isShaking = false;
    double m_pulseStart = 0;
    double m_glowBoost = 0;
    QColor m_auraTint;
};

// The violet capsule button with hover, pressed and disabled looks.
class MagicEightBallButton final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit MagicEightBallButton(const QString& title, QWidget* parent = nullptr);

    std::function<void()> onClick;
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool isEnabledButton() const { return m_enabled; }
    void setEnabledButton(bool enabled);
    double opacity() const { return m_enabled ? 1.0 : 0.55; }
    bool isPressed() const { return m_pressed; }
    bool isHovering() const { return m_hovering; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_title;
    bool m_enabled = true;
    bool m_hovering = false;
    bool m_pressed = false;
};

// The reveal chime: "Glass", then "Tink" 0.14 s later; the desktop beep when "Glass" is
// missing.
class MagicEightBallSound {
public:
    MagicEightBallSound() = delete;
    static void playReveal();
    // Runs delayed work; a single-shot timer unless replaced (tests). Empty restores it.
    using Scheduler = std::function<void(int ms, std::function<void()> work)>;
    static void setSchedulerForTesting(Scheduler scheduler);
};
