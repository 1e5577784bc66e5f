#pragma once

#include <QFont>
#include <QString>

// The four font designs of the interface and the families that stand for them: Inter (plain),
// Quicksand (rounded), Noto Serif (serif) and JetBrains Mono (monospaced). Sizes are in
// points of the layout, which are the logical pixels that views lay out in.
enum class FontDesign { plain, rounded, serif, monospaced };

class Fonts {
public:
    Fonts() = delete;

    // Reads the system's font configuration, on a thread of its own while the application is
    // made (which waits on the display, not on fonts): the first text measured then finds it
    // read.
    static void readConfiguration();
    // Registers the families and finds each design's family, on a thread of its own while the
    // window's thread goes on with what needs no font; the first to need them waits for the
    // rest. Only while the application exists.
    static void readFamilies();

    // Adds the installed files of any family the font database does not list yet. Done once,
    // from whichever thread asks first; a call while it is being done waits for it. The symbol
    // font is read from its file by the symbols and never registered, so that it can never
    // stand in for a text face.
    static void registerFamilies();

    // The family preferred for a design.
    static QString preferredFamily(FontDesign design);
    // The family used for a design: the preferred one when the font database has it, else the
    // plain family, else the desktop's general font (never the symbol font).
    static QString family(FontDesign design);

    // A font of the design at a size in layout points and a weight.
    static QFont font(FontDesign design, qreal size, QFont::Weight weight = QFont::Normal);
    // The plain design with digits of one advance: a bundled face of Inter's tabular figures
    // in front of the plain family (Qt 6.4 cannot switch a face's tabular feature on).
    static QFont digitsFont(qreal size, QFont::Weight weight = QFont::Normal);
    // The font with the family that draws flags behind its own. A missing character sends Qt
    // down fontconfig's whole fallback list, keeping a match for every family it passes, once
    // for every size and weight drawn: about a third of a megabyte each. Named here, that
    // family is the first one asked. Unchanged when no installed family draws flags.
    static QFont withFlags(QFont font);
    // The family Qt falls back to for a flag, found once; empty when none draws them.
    static QString flagFamily();
    // The size in layout points that a font made by font() was asked for.
    static qreal layoutSize(const QFont& font);

    // The symbol font's file, empty when it is not installed.
    static QString symbolFontFile();

private:
    static QString resolvedFamily(FontDesign design);
};
