#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QWidget>

// The moon's phase as a drawn disc: the shadowed disc, its lit part (from the right while
// waxing, from the left while waning) and, optionally, a ring around it that fills clockwise
// from the top through the lunar cycle. Transparent outside the disc and ring.
class MoonDiscView : public QWidget {
    Q_OBJECT
public:
    MoonDiscView(double phase, double illumination, bool cycleRing, QWidget* parent = nullptr);

    double phase() const { return m_phase; }
    double illumination() const { return m_illumination; }
    bool cycleRing() const { return m_cycleRing; }
    // Replaces the values and redraws, when they differ.
    void update(double phase, double illumination);
    using QWidget::update;

    // The disc's square in a view of the size.
    static QRectF discRect(const QSizeF& size, bool cycleRing);
    // The lit part, in the view's coordinates (y down).
    static QPainterPath litPath(const QRectF& disc, double phase, double illumination);
    // The head of the ring's arc.
    static QPointF ringDot(const QSizeF& size, double phase);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double m_phase;
    double m_illumination;
    bool m_cycleRing;
};
