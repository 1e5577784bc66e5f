#pragma once

#include "look/FormKit.h"

#include <QColor>
#include <QFont>

// A one-line text of the kiosk views in its font and colour, cut with an ellipsis when it does
// not fit, and transparent for the pointer.
class KioskLabel : public FormKit::Label {
public:
    KioskLabel(const QString& text, const QFont& font, const QColor& color,
               Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);
};
