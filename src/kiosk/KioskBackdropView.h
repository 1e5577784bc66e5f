#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <array>

// The player's drawn background: the palette's two background colours top to bottom, a glow
// of the current panel's accent in the middle, the kiosk accent in the lower right corner and
// a dark vignette. Everything above it (the stage, the bar, the capsule) repaints over it, so
// the gradients are drawn once into a picture for the size, the scale, the accent and the
// palette's colours, and each repaint copies the part it needs.
class KioskBackdropView : public QWidget {
    Q_OBJECT
public:
    explicit KioskBackdropView(QWidget* parent = nullptr);

    QColor accent() const { return m_accent; }
    void setAccent(const QColor& accent);

    // How often the gradients were drawn into the picture.
    int renderCount() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Key {
        QSize size;
        qreal dpr = 0;
        std::array<QRgb, 4> colours{};
        bool operator==(const Key&) const = default;
    };
    Key currentKey(qreal ratio) const;
    void drawPicture(const Key& key);

    QColor m_accent = Qt::white;
    QPixmap m_picture;
    Key m_key;
    int m_renders = 0;
};

// The thin bar of the current panel's time along the player's top edge.
class KioskProgressView : public QWidget {
    Q_OBJECT
public:
    explicit KioskProgressView(QWidget* parent = nullptr);

    qreal progress() const { return m_progress; }
    QColor tint() const { return m_tint; }
    // Redraws the part of the bar the change moves over.
    void setProgress(qreal progress);
    // That part: the columns between the two ends of the fill, rounded out to device pixels.
    QRect changedSpan(qreal from, qreal to) const;
    void setTint(const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_progress = 0;
    QColor m_tint;
};
