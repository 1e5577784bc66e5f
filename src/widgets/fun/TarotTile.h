#pragma once

#include "look/TileView.h"
#include "model/TarotTypes.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

class FunTextView;
class SymbolView;

// A card's picture: "Tarot/NN.png" from the resources when one is bundled, else a card face
// drawn here (gradient, stars, the rank, suit, symbol and name).
class TarotCardView final : public QWidget {
    Q_OBJECT
public:
    TarotCardView(const TarotCard& card, bool reversed, QWidget* parent = nullptr);

    bool hasArt() const { return m_hasArt; }
    QColor accent() const;
    static QString symbolName(const TarotCard& card);
    FunTextView* rankLabel() const { return m_rankLabel; }
    FunTextView* suitLabel() const { return m_suitLabel; }
    FunTextView* nameLabel() const { return m_nameLabel; }
    SymbolView* symbolView() const { return m_symbolView; }

    // Where a drawn face puts its parts at a size: the rank and suit lines at the top, the
    // "REVERSED" mark a clear gap below them, the symbol in the middle (on a reversed card
    // below the mark, smaller where the card is short of room) and the name at the foot.
    // The ring around the symbol keeps clear of the lines above and below it, shorter where
    // the card is short of room, and is left out where it would cut through the symbol.
    struct FaceFrames {
        QRectF rank, suit, reversed, symbol, name;
        std::optional<QRectF> ring;
    };
    static FaceFrames faceFrames(QSizeF size, bool reversed);
    // The room kept between the suit line and the mark below it.
    static constexpr qreal markGap = 6;
    // The room kept between the ring and the texts around it.
    static constexpr qreal ringGap = 3;
    // The suit line's face at a width: stepped down towards the smallest text size so that
    // the whole line fits where it can.
    static QFont suitFont(const QString& suit, qreal width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TarotCard m_card;
    QString m_suit;
    bool m_reversed;
    QImage m_art;
    bool m_hasArt = false;
    SymbolView* m_symbolView = nullptr;
    FunTextView* m_rankLabel = nullptr;
    FunTextView* m_suitLabel = nullptr;
    FunTextView* m_nameLabel = nullptr;
};

// The affirmation in a capsule.
class TarotAffirmationPill final : public QWidget {
    Q_OBJECT
public:
    explicit TarotAffirmationPill(const QString& text, QWidget* parent = nullptr);
    FunTextView* label() const { return m_label; }
    qreal iconSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_focusCopy;
    QString m_text;
    SymbolView* m_icon;
    FunTextView* m_label;
};

// The card's bundled art, when there is one.
namespace TarotArt {
std::optional<QImage> image(const TarotCard& card);
QString resourcePath(const TarotCard& card);
} // namespace TarotArt

// The day's card beside its orientation, name, keywords, description, reading, life areas,
// reflection prompt and affirmation; a compact layout below 520 points of content width.
class TarotTile final : public TileView {
    Q_OBJECT
public:
    explicit TarotTile(const TarotSnapshot& snapshot, QWidget* parent = nullptr);

    // Keeps the tile for a draw that shows the same card and words (the day's draw made
    // again later), painting nothing; false for another card, which changes every part.
    bool showSnapshot(const TarotSnapshot& snapshot);

    static constexpr qreal compactBelow = 520;
    // The text column's least width beside the card.
    static constexpr qreal narrowestText = 110;

    TarotCardView* cardView() const { return m_cardView; }
    FunTextView* orientationLabel() const { return m_orientation; }
    FunTextView* nameLabel() const { return m_name; }
    FunTextView* keywordLabel() const { return m_keywords; }
    FunTextView* descriptionLabel() const { return m_description; }
    FunTextView* readingLabel() const { return m_reading; }
    FunTextView* promptCaption() const { return m_promptCaption; }
    FunTextView* promptLabel() const { return m_prompt; }
    TarotAffirmationPill* affirmationPill() const { return m_pill; }
    const std::array<FunTextView*, 3>& lifeCaptions() const { return m_lifeCaptions; }
    const std::array<FunTextView*, 3>& lifeLabels() const { return m_lifeLabels; }

protected:
    void layoutContent(QRect rect) override;

private:
    TarotSnapshot m_snapshot;
    TarotCardView* m_cardView;
    FunTextView* m_orientation;
    FunTextView* m_name;
    FunTextView* m_keywords;
    FunTextView* m_description;
    FunTextView* m_reading;
    std::array<FunTextView*, 3> m_lifeCaptions{};
    std::array<FunTextView*, 3> m_lifeLabels{};
    FunTextView* m_promptCaption;
    FunTextView* m_prompt;
    TarotAffirmationPill* m_pill;
};
