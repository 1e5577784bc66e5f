#pragma once

#include "look/HoverButton.h"
#include "tiles/PaintedText.h"

#include <QColor>
#include <QString>

#include <functional>

// The eye on a gallery card: opens or closes the card's live preview. Lit in the card's
// accent while its preview shows.
class GalleryPreviewButton : public HoverButton {
    Q_OBJECT
public:
    explicit GalleryPreviewButton(QWidget* parent = nullptr);

    QColor accent() const { return m_accent; }
    void setAccent(const QColor& accent);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    // The eye's tint: the accent while active, else primary text while hovered, else
    // secondary text.
    QColor iconTint() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
    bool m_active = false;
};

// One kind or data-widget definition in the gallery: an icon plate, the title, a two-line
// description, a plus badge that lights up on hover and, where a preview exists, the eye.
// A click (released inside the card) runs onClick.
class WidgetGalleryCard : public HoverButton {
    Q_OBJECT
public:
    static constexpr int height = 74;

    WidgetGalleryCard(const QString& title, const QString& symbol, const QColor& accent,
                      const QString& blurb, QWidget* parent = nullptr);

    // Run by the eye; the eye shows only when the gallery asks for it.
    std::function<void()> onPreview;
    void setPreviewable(bool previewable);

    // Lights the eye while the card's preview is the one on show.
    void setPreviewActive(bool active);

    QString title() const { return m_title.text; }
    QString blurb() const { return m_blurb.text; }
    QString symbol() const { return m_symbol; }
    QColor accent() const { return m_accent; }
    GalleryPreviewButton* previewButton() const { return m_previewButton; }

    struct Frames {
        QRectF iconBack, icon, title, blurb, plus, preview;
    };
    static Frames frames(qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void relayout();

    QColor m_accent;
    QString m_symbol;
    PaintedText m_title;
    PaintedText m_blurb;
    GalleryPreviewButton* m_previewButton = nullptr;
};
