#pragma once

#include "look/TileView.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class AnimationVisibilityMonitor;
class QVariantAnimation;

// One rounded bar of a loading placeholder, in the skeleton colour at an opacity.
class SkeletonBar : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 6;

    explicit SkeletonBar(QWidget* parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qreal m_opacity = 1;
};

// Stands in for any widget's tile while the widget loads without a payload: the kind's header
// with "Loading" and four bars that pulse together (or stay still when the desktop asks for
// reduced motion).
class SkeletonTile final : public TileView {
    Q_OBJECT
public:
    static constexpr qreal pulseLow = 0.35;
    static constexpr qreal pulseHigh = 0.9;
    static constexpr int pulseHalfPeriodMs = 1200; // one way; the pulse then runs back

    // Values left out take the kind's title, symbol, accent and tile height.
    explicit SkeletonTile(WidgetKind kind, const std::optional<QString>& title = std::nullopt,
                          const std::optional<QString>& symbol = std::nullopt,
                          const std::optional<TintColor>& accent = std::nullopt,
                          const std::optional<qreal>& height = std::nullopt,
                          QWidget* parent = nullptr);
    ~SkeletonTile() override;

    // A 52-point block and, below it, three 12-point lines, the last two at 55 and 75 % of
    // the width.
    static std::array<QRectF, 4> barFrames(const QRectF& content);

    const std::array<SkeletonBar*, 4>& bars() const { return m_bars; }
    // The animation that drives every bar's opacity; none when motion is reduced. It runs
    // only while the tile can be seen.
    const QVariantAnimation* pulse() const { return m_pulse; }

protected:
    void layoutContent(QRect rect) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setPulsing(bool on);
    void stopPulseIfMotionReduced();

    std::array<SkeletonBar*, 4> m_bars{};
    QVariantAnimation* m_pulse = nullptr;
    std::unique_ptr<AnimationVisibilityMonitor> m_visibility;
};
