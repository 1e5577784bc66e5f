#pragma once

#include <QString>

// Texts shortened for a tile by what a reader counts as characters, never inside one.
namespace ShortText {

// The first `count` user-perceived characters, trimmed, and "…", when the text is longer;
// the text itself otherwise.
QString cut(const QString& text, int count);

} // namespace ShortText
