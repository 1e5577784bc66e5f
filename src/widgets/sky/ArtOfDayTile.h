#pragma once

#include "look/TileView.h"
#include "model/SkyTypes.h"
#include "tiles/LinkRowView.h"
#include "tiles/PaintedText.h"

#include "tiles/ShownPicture.h"

#include <QImage>

// The artwork card: the painting fills the card edge to edge, a scrim darkens its lower part
// and the title, artist, date and credit sit at the lower left. A click anywhere on it opens
// the artwork's page (web links only).
class ArtCardView final : public ClickableRow {
    Q_OBJECT
public:
    explicit ArtCardView(const ArtOfDaySnapshot& snapshot, QWidget* parent = nullptr);

    // Takes a new artwork: another picture repaints the card, other texts only where they
    // stand, the same artwork nothing.
    void setSnapshot(const ArtOfDaySnapshot& snapshot);

    bool accessibilityPerformPress() override;
    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage& keptPicture() const { return m_picture.kept(); }
    const PaintedText& titleLabel() const { return m_title; }
    const PaintedText& artistLabel() const { return m_artist; }
    const PaintedText& dateLabel() const { return m_date; }
    const PaintedText& creditLabel() const { return m_credit; }

protected:
    void activate() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setTexts(const ArtOfDaySnapshot& snapshot);
    void place();

    ArtOfDaySnapshot m_snapshot;
    ShownPicture m_picture;
    // Read once: the theme is fixed for the life of a tile, which is rebuilt when it changes.
    TintColor m_art = PaletteToken::art, m_stroke = PaletteToken::tileStroke;
    PaintedText m_title, m_artist, m_date, m_credit;
};

// One public-domain painting a day, as one clickable card.
class ArtOfDayTile final : public TileView {
    Q_OBJECT
public:
    explicit ArtOfDayTile(const ArtOfDaySnapshot& snapshot, QWidget* parent = nullptr);

    // Shows a new artwork in place; the card repaints only what changed.
    bool showSnapshot(const ArtOfDaySnapshot& snapshot);

    ArtCardView* card() const { return m_card; }

protected:
    void layoutContent(QRect rect) override;

private:
    ArtCardView* m_card;
};
