#pragma once

#include "look/TintColor.h"
#include "model/TemplateSnapshot.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <optional>

// One picture in a rounded card with an optional caption band and a link that opens on click.
// "contain" shows the whole picture over a blurred, darkened copy of itself; every other fit
// fills the card. Without a picture it shows a "photo" symbol. Only a card with a link takes
// clicks; any other lets them through to the tile.
class TemplateImageBlockView : public QWidget {
    Q_OBJECT
public:
    TemplateImageBlockView(const TemplateImage& image, TintColor accent, QWidget* parent = nullptr);

    const TemplateImage& image() const { return m_image; }
    bool hasPicture() const { return !m_picture.isNull(); }
    bool isHovering() const { return m_hovering; }
    // The blurred copy behind a contained picture; made once, on first need.
    const std::optional<QImage>& backdrop();

    // The caption band's height in a card of height h; 0 without caption and subtitle.
    static qreal bandHeight(qreal h, bool hasCaption, bool hasSubtitle);
    // Where a contained picture of the size goes in the bounds, with or without a backdrop.
    static QRectF containedRect(const QSizeF& bounds, const QSizeF& picture, bool backdrop);
    // The accessible label: caption and subtitle that are not empty, else "Image".
    static QString accessibleLabel(const TemplateImage& image);
    // Opens the link, as a click does; false without one.
    bool accessibilityPerformPress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TemplateImage m_image;
    TintColor m_accent;
    QImage m_picture;
    bool m_hovering = false;
    bool m_backdropPrepared = false;
    std::optional<QImage> m_backdrop;
};
