#pragma once

#include "look/TileView.h"
#include "model/SkyTypes.h"
#include "tiles/LinkRowView.h"
#include "tiles/PaintedText.h"

#include "tiles/ShownPicture.h"

#include <QImage>

// The Earth tile's card: a night sky with faint stars, the Earth disc at the left and the
// caption, capture time, description, credit and link line at the right. A click anywhere on
// it opens the snapshot's link (web links only).
class EarthCardView final : public ClickableRow {
    Q_OBJECT
public:
    explicit EarthCardView(const EarthSnapshot& snapshot, QWidget* parent = nullptr);

    // "Mar 4 · 21:08 UTC", always in UTC.
    static QString dateText(const QDateTime& date);
    // The square the picture fits into: min(52 % of the width, the height), less where the
    // capture time needs the room.
    static qreal pictureSide(const QSizeF& size);

    // Takes a new capture, repainting the picture only when its bytes differ and the texts
    // where they changed.
    void setSnapshot(const EarthSnapshot& snapshot);

    bool accessibilityPerformPress() override;
    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage& keptPicture() const { return m_picture.kept(); }
    // Where the picture (or the globe drawn without one) is painted.
    QRect pictureArea() const;
    const PaintedText& captionLabel() const { return m_caption; }
    const PaintedText& dateLabel() const { return m_date; }
    const PaintedText& creditLabel() const { return m_credit; }
    const PaintedText& detailLabel() const { return m_detail; }
    const PaintedText& linkLabel() const { return m_link; }

protected:
    void activate() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    EarthSnapshot m_snapshot;
    ShownPicture m_picture;
    qreal m_pictureSide = 0;
    TintColor m_launch = PaletteToken::launch, m_stroke = PaletteToken::tileStroke;
    PaintedText m_caption, m_date, m_credit, m_detail, m_link;
};

// The latest full-disk picture of the Earth, as one clickable card.
class EarthTile final : public TileView {
    Q_OBJECT
public:
    explicit EarthTile(const EarthSnapshot& snapshot, QWidget* parent = nullptr);

    // Shows a new capture in place; the card repaints only what changed.
    bool showSnapshot(const EarthSnapshot& snapshot);

    EarthCardView* card() const { return m_card; }

protected:
    void layoutContent(QRect rect) override;

private:
    EarthCardView* m_card;
};
