#pragma once

// Marks a view inside a tile that takes its own clicks. Any other click inside a tile lands
// on the tile itself, so that a drag can start anywhere on the card.
class TileInteractive {
public:
    virtual ~TileInteractive() = default;

protected:
    TileInteractive() = default;
    TileInteractive(const TileInteractive&) = default;
    TileInteractive& operator=(const TileInteractive&) = default;
};
