/*
 * Builds a line edit that paints no background or frame of its own, so the tile's fill shows
 * through.
 */
#include "TileTextField.h"

#include "look/Palette.h"
#include "look/TileInteractive.h"

#include <QLineEdit>

QLineEdit* makeTileTextField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Palette::textPrimary());
    palette.setColor(QPalette::PlaceholderText, Palette::textTertiary());
    field->setPalette(palette);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // Without the mark, TileView's event filter would send the field's mouse events to the tile
    // instead.
    TileInteractive::mark(field);
    return field;
}
