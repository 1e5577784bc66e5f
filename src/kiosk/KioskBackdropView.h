#pragma once

#include <QColor>
#include <QWidget>

// The player's drawn background: the palette's two background colours top to bottom, a glow
// of the current panel's accent in the middle, the kiosk accent in the lower right corner and
// a dark vignette.
class KioskBackdropView : public QWidget {
    Q_OBJECT
public:
    explicit KioskBackdropView(QWidget* parent = nullptr);

    QColor accent() const { return m_accent; }
    void setAccent(const QColor& accent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent = Qt::white;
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
