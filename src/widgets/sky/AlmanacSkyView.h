#pragma once

#include "model/AlmanacTypes.h"

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <optional>

// The almanac's small landscape of the sky now: a gradient coloured by the part of the day,
// a horizon glow, stars by night, two cloud bands, dark ground, the dashed path of the sun
// and the sun on it (or the moon by night). Fixed colours, whatever the theme. The time is
// read from the tile clock at each paint; nothing animates.
class AlmanacSkyView final : public QWidget {
    Q_OBJECT
public:
    explicit AlmanacSkyView(const AlmanacSnapshot& snapshot, QWidget* parent = nullptr);

    enum class Phase { night, dawn, day, dusk };
    struct Colors {
        std::array<QColor, 3> sky;
        QColor glow, ground, sun;
        qreal starAlpha = 0, cloudAlpha = 0;
    };
    static Phase phase(const AlmanacSnapshot& snapshot, const QDateTime& at);
    static Colors palette(Phase phase);

    // Where the sun is drawn at a moment in a view of this size: nothing by night, or by day
    // when the moment lies outside sunrise ... sunset, or without both times.
    static std::optional<QPointF> sunPoint(const AlmanacSnapshot& snapshot, const QDateTime& at,
                                           const QSizeF& size);
    // The top-left corner of the moon's shadow disc.
    static QPointF moonShadowOrigin(double illumination, const QSizeF& size);
    static qreal horizon(const QSizeF& size) { return 0.68 * size.height(); }

    // Takes new times; draws again only when the sky it shows now differs from the one it last
    // painted (the sun moved on, the part of the day or the moon changed).
    void setSnapshot(const AlmanacSnapshot& snapshot);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What a paint shows at a moment, beyond the fixed landscape.
    struct Drawn {
        Phase phase;
        std::optional<QPointF> sun;
        double moon; // the illumination, by night
        bool operator==(const Drawn&) const = default;
    };
    Drawn drawnAt(const QDateTime& at) const;

    AlmanacSnapshot m_snapshot;
    std::optional<Drawn> m_painted;
};

// The dark rounded panel behind the almanac's content.
class AlmanacBackdropView final : public QWidget {
    Q_OBJECT
public:
    explicit AlmanacBackdropView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
