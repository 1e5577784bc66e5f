#pragma once

#include <QFont>

#include <optional>

// The three text styles of the chosen font preset, grown by the widget text offset. Sizes are
// layout points; nothing is cached, so a change of preset or offset applies to every font
// asked for afterwards.
class Typography {
public:
    Typography() = delete;

    static QFont heading(qreal size, QFont::Weight weight = QFont::Normal);
    static QFont display(qreal size, QFont::Weight weight = QFont::Normal);
    static QFont story(qreal size, QFont::Weight weight = QFont::Normal);
    // The plain interface face, whatever the preset.
    static QFont body(qreal size, QFont::Weight weight = QFont::Normal);
    // The plain face with digits of one advance, so times and prices keep their width as
    // they change.
    static QFont digits(qreal size, QFont::Weight weight = QFont::Normal);

    // While set, replaces the stored widget text offset for every font and tile height (the
    // dashboard sets it while it builds an enlarged copy of a tile).
    static std::optional<int> offsetOverride();
    static void setOffsetOverride(std::optional<int> offset);

    // The override when set, else the stored offset (0...2).
    static int offset();
    // max(size + offset, 7).
    static qreal size(qreal base);
};
