/*
 * Shortens text longer than maxShownText, either a single string or the strings under chosen keys
 * anywhere in a JSON tree. The tree version recurses through arrays and objects and returns how
 * many strings it cut; a count above zero tells the enclosing level to store the changed copy
 * back.
 */
#include "model/JsonShownText.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <utility>
#include <vector>

namespace json {

QString shownText(const QString& text)
{
    if (text.size() <= maxShownText)
        return text;
    qsizetype length = maxShownText;
    // The limit counts UTF-16 units, so the cut could split a surrogate pair. With a limit of 4,
    // three letters and an emoji take 5 units, and the 3 letters are kept.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

bool boundShownText(QString& text)
{
    if (text.size() <= maxShownText)
        return false;
    text = shownText(text);
    return true;
}

bool boundShownText(std::optional<QString>& text)
{
    return text && boundShownText(*text);
}

int boundShownTexts(QJsonValue& value, std::span<const QStringView> keys)
{
    int cut = 0;
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        bool changed = false;
        for (qsizetype i = 0; i < array.size(); ++i) {
            QJsonValue element = array.at(i);
            if (const int n = boundShownTexts(element, keys); n > 0) {
                array.replace(i, element);
                cut += n;
                changed = true;
            }
        }
        if (changed)
            value = array;
    } else if (value.isObject()) {
        QJsonObject object = value.toObject();
        // Changes are collected first, because inserting into the object inside the loop could
        // invalidate its iterators.
        std::vector<std::pair<QString, QJsonValue>> replaced;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            QJsonValue member = it.value();
            // A string is cut only as the direct value of a listed key; strings in an array under
            // that key stay whole.
            if (member.isString() && std::ranges::find(keys, it.key()) != keys.end()) {
                if (QString text = member.toString(); boundShownText(text)) {
                    replaced.emplace_back(it.key(), text);
                    ++cut;
                }
            } else if (const int n = boundShownTexts(member, keys); n > 0) {
                replaced.emplace_back(it.key(), member);
                cut += n;
            }
        }
        for (auto& [key, member] : replaced)
            object.insert(key, member);
        if (!replaced.empty())
            value = object;
    }
    return cut;
}

} // namespace json
