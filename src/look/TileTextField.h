#pragma once

class QLineEdit;
class QWidget;

// A borderless one-line text field drawn on a tile's own input fill: transparent background,
// the palette's text colours, and marked as taking its own clicks.
QLineEdit* makeTileTextField(QWidget* parent);
