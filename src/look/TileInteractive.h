#pragma once

class QWidget;

// Marks a view inside a tile that takes its own clicks. Any other click inside a tile lands
// on the tile itself, so that a drag can start anywhere on the card.
class TileInteractive {
public:
    virtual ~TileInteractive() = default;

    // Marks a view that cannot derive from this class (a text field, a web view) as taking its
    // own clicks all the same.
    static void mark(QWidget* widget);
    // The view derives from this class or was marked.
    static bool isInteractive(const QWidget* widget);

protected:
    TileInteractive() = default;
    TileInteractive(const TileInteractive&) = default;
    TileInteractive& operator=(const TileInteractive&) = default;
};
