#pragma once

#include "look/TileInteractive.h"

#include <QLineF>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

// The corner grip of a tile. Reports how far the pointer has moved horizontally, in window
// points, since the grip was pressed: live while dragging, then once more at release.
class ResizeHandleView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit ResizeHandleView(QWidget* parent = nullptr);

    std::function<void(qreal distance, bool finished)> onDrag;

    // How strongly the grip shows (its tile dims it while not hovered).
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);

    // The two diagonal strokes in the lower right corner of the bounds.
    static std::array<QLineF, 2> strokes(const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::optional<qreal> m_startX;
    qreal m_alpha = 1;
};
