#pragma once

#include "look/TileInteractive.h"
#include "model/SeismicTypes.h"

#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

// Text helpers shared by the earthquake panels.
namespace SeismicText {
// "M 4.7" (spaced) or "M4.7".
QString magnitude(double value, bool spaced);
// Whole kilometres, halves away from zero; "–" for a value that is no ordinary distance.
QString kilometres(double value);
// "12.34°S, 0.00°E"
QString coordinates(double latitude, double longitude);
// Whether the hover card shows a row of badges for the event.
bool hasBadges(const SeismicEvent& event);
} // namespace SeismicText

// What a panel has drawn, piece by piece (a text, a pill, a card), and where: new data repaints
// only the pieces that would look different, and a piece a paint covered only in part counts
// as unknown until it is painted whole.
class SeismicDrawnPieces {
public:
    struct Piece {
        QRectF rect;
        QString look; // everything that decides the piece's pixels besides its rectangle
    };
    using Pieces = std::map<QString, Piece>; // by the piece's name

    // After a paint of `region` of a view with these bounds that drew `pieces`.
    void painted(const Pieces& pieces, const QRegion& region, const QRect& bounds);
    // Where pieces due now differ from those on the screen, with a margin for antialiasing.
    QRegion changed(const Pieces& due) const;

private:
    struct Shown {
        Piece piece;
        bool known = true;
    };
    std::map<QString, Shown> m_shown;
};

// The card along the top of the map: the strongest event and the counters.
class SeismicSummaryView : public QWidget {
    Q_OBJECT
public:
    explicit SeismicSummaryView(QWidget* parent = nullptr);
    std::optional<SeismicSnapshot> snapshot;
    std::function<QDateTime()> clock; // now, for relative times
    // The counters shown at a card width: (label, value), left to right.
    std::vector<std::pair<QString, QString>> counters(double width) const;

    struct Counter {
        QString labelText;
        QString valueText;
        QRectF label;
        QRectF value;
    };
    // Where the parts go in a card of this size: the magnitude pill, the counters that fit
    // beside it and the strongest event's lines between them (empty when there is no room).
    struct Arrangement {
        QRectF pill;
        std::vector<Counter> counters;
        QRectF text;
    };
    Arrangement arrange(const QSizeF& size) const;
    static QFont pillFont();
    // The line of a feed without events, wrapped in its rectangle on narrow cards.
    static QFont quietFont();
    static QString quietText();
    static QRectF quietRect(const QSizeF& size);
    static QFont counterLabelFont();
    static QFont counterValueFont();

    // Takes a new snapshot, repainting only the pieces of the card that change (an age that
    // has moved on with the clock included).
    void showSnapshot(const SeismicSnapshot& snapshot);
    // The pieces the card draws at this moment.
    SeismicDrawnPieces::Pieces pieces(const QDateTime& now) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SeismicDrawnPieces m_drawn;
};

// The row of up to four event cards along the bottom of the map.
class SeismicTickerView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit SeismicTickerView(QWidget* parent = nullptr);

    std::function<void(const QUrl&)> onOpen;
    std::function<void(const std::optional<SeismicEvent>&, const std::optional<QPointF>&)>
        onHoverEvent;
    std::vector<SeismicEvent> events;
    std::optional<int> hoverIndex;
    std::function<QDateTime()> clock;
    static constexpr int maxCards = 4;
    static constexpr double gap = 6;
    static constexpr double minCardWidth = 130;

    // The cards on show: up to four, fewer where they would be too narrow to name the place.
    int shownCount() const;

    QRectF cardRect(int index) const;
    // Where a card draws its magnitude badge, place and detail line.
    struct CardParts {
        QRectF badge, place, detail;
    };
    CardParts cardParts(int index) const;
    std::optional<int> index(const QPointF& point) const;
    void pointerMoved(const QPointF& point);

    // Takes new events in the tile's order, repainting only the pieces of the cards that
    // change; a hovered card that now shows another event reports it, one that has gone ends
    // the hover.
    void showEvents(std::vector<SeismicEvent> next);
    SeismicDrawnPieces::Pieces pieces(const QDateTime& now) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SeismicDrawnPieces m_drawn;
};

// The detail card with a pointer arrow beside the hovered marker or ticker card.
class SeismicHoverCardView : public QWidget {
    Q_OBJECT
public:
    explicit SeismicHoverCardView(QWidget* parent = nullptr);
    std::optional<SeismicEvent> event;
    bool arrowDown = true;
    double arrowX = 0;
    std::function<QDateTime()> clock;
    static constexpr double arrowHeight = 7;
    static constexpr double pad = 12;
    static QFont placeFont();
    // The place text's height in a card of this width: at most two lines.
    static double placeHeight(const QString& place, double width);
    // The card's height for an event at this width.
    static double cardHeight(const SeismicEvent& event, double width);
    // The line with the event's age, date and time in a card of this width; the date and time
    // are always whole.
    static QString timeLine(const SeismicEvent& event, const QDateTime& now, double width);
    static QFont lineFont();

protected:
    void paintEvent(QPaintEvent* event) override;
};
