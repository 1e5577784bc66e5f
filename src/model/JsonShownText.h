#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace json {

// Longest name, title or label kept from a stored file: far more than any view shows, and
// short enough that measuring and drawing it never holds up the window.
inline constexpr qsizetype maxShownText = 500;

// The text cut to maxShownText code units, never between the halves of a surrogate pair;
// the text itself when it is not longer.
QString shownText(const QString& text);
// Cuts the text in place as shownText does; whether it was cut.
bool boundShownText(QString& text);
bool boundShownText(std::optional<QString>& text);

// Cuts every string held under one of `keys`, wherever it sits in the document; how many
// were cut. Only what changes is copied.
int boundShownTexts(QJsonValue& value, std::span<const QStringView> keys);

} // namespace json
