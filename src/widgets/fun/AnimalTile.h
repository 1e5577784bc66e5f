#pragma once

#include "look/TileInteractive.h"
#include "look/TileView.h"
#include "model/AnimalTypes.h"

#include "tiles/ShownPicture.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

// The photo filling its block ("cover" crops, "contain" shows it whole over a blurred copy),
// the caption and subtitle over a dark gradient, a paw when there is no photo. A click opens
// the photo's web address.
class AnimalImageView final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    enum class Fit { cover, contain };
    AnimalImageView(const std::optional<QByteArray>& data, const QString& caption,
                    const QString& subtitle, const std::optional<QUrl>& url, Fit fit,
                    QWidget* parent = nullptr);

    Fit fit() const { return m_fit; }
    bool hasImage() const { return !m_picture.isNull(); }
    const QImage& keptImage() const { return m_picture.kept(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open() const;
    ShownPicture m_picture;
    QImage m_blurred;
    QString m_caption;
    QString m_subtitle;
    std::optional<QUrl> m_url;
    Fit m_fit;
};

// The animal of the day: its photo with the caption and breed line over it.
class AnimalTile final : public TileView {
    Q_OBJECT
public:
    AnimalTile(const AnimalSnapshot& snapshot, AnimalImageFit fit, QWidget* parent = nullptr);
    AnimalImageView* imageView() const { return m_imageView; }

protected:
    void layoutContent(QRect rect) override;

private:
    AnimalImageView* m_imageView;
};
