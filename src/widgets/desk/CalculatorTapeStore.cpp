/*
 * Keeps a widget's tape as a JSON array in the user defaults; saving and loading build the same
 * key from the widget's UUID, so they find the same entry.
 */
#include "CalculatorTapeStore.h"

#include "platform/UserDefaults.h"

#include <QJsonArray>

QString CalculatorTapeStore::key(const QUuid& widgetID)
{
    return QStringLiteral("PlaxaCalculatorTape-") +
           widgetID.toString(QUuid::WithoutBraces).toUpper();
}

QStringList CalculatorTapeStore::load(const QUuid& widgetID)
{
    const QJsonValue value = UserDefaults::standard().value(key(widgetID));
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    QStringList lines;
    // Only the newest lines are ever shown or kept, however long the stored list is.
    const qsizetype first = std::max<qsizetype>(0, array.size() - maxLines);
    for (qsizetype i = first; i < array.size(); ++i) {
        // One entry that is not text discards the whole tape. Older entries before the first one
        // read are not checked: of 60 stored, only 10 to 59 are.
        if (!array[i].isString())
            return {};
        lines.append(array[i].toString().left(maxLineLength));
    }
    return lines;
}

void CalculatorTapeStore::save(const QStringList& lines, const QUuid& widgetID)
{
    QJsonArray array;
    // Lines are stored at full length; load() does the cutting.
    const qsizetype first = std::max<qsizetype>(0, lines.size() - maxLines);
    for (qsizetype i = first; i < lines.size(); ++i)
        array.append(lines[i]);
    UserDefaults::standard().setValue(key(widgetID), array);
}
