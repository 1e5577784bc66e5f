#pragma once

#include "header/PreviewController.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QTimer;

// A floating preview window: frameless, never takes the focus or activates the application,
// above ordinary windows, and hidden whenever the application goes to the background. Its
// content is laid out at the panel's width divided by the scale and drawn magnified.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    // A panel of that size; the parent's window, when given, is the one it floats over.
    explicit PreviewPanel(const QSize& size, QWidget* parent = nullptr);
    ~PreviewPanel() override;

    // Takes the controller. At scale 1 it is shown as it is; otherwise it is laid out at its
    // preferred size and painted magnified to fill the panel.
    void setContentController(PreviewController* controller, qreal scale = 1.0);
    PreviewController* contentController() const { return m_controller; }
    qreal scale() const { return m_scale; }

    // Where the panel goes, in global coordinates (y down): its left edge at the capsule's,
    // its top 4 points below the segment. Inside a visible screen area it keeps 8 points from
    // the bottom and the sides, even if it then covers the segment.
    static QPointF placement(const QRectF& capsule, const QRectF& segment, const QSizeF& size,
                             const std::optional<QRectF>& visibleArea);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<PreviewController> m_controller;
    qreal m_scale = 1.0;
    // A magnified preview is a picture of its content; it is painted again every second while
    // it shows, so that a clock in it keeps time.
    QTimer* m_repaint = nullptr;
};
