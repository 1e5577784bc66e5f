#pragma once

#include "look/Palette.h"

#include <QRectF>
#include <QWidget>

#include <array>

// The application's mark: four coloured rounded squares in a rounded tile.
class MarkView : public QWidget {
    Q_OBJECT
public:
    explicit MarkView(QWidget* parent = nullptr);

    struct Square {
        PaletteToken token;
        QRectF rect;
    };
    // A 2 x 2 grid with a 5-point margin and a 3-point gap.
    static std::array<Square, 4> squares(const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
