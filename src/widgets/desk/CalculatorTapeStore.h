#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

// The paper tape of each calculator widget, kept in the user defaults under
// "PlaxaCalculatorTape-<UUID>" as a list of lines, oldest first, at most 50.
class CalculatorTapeStore {
public:
    CalculatorTapeStore() = delete;

    static constexpr int maxLines = 50;
    // Lines longer than this are cut when read: the tape shows one line per row.
    static constexpr int maxLineLength = 200;

    static QString key(const QUuid& widgetID);
    // The stored lines; empty when there are none or the value is not a list of texts.
    static QStringList load(const QUuid& widgetID);
    // Stores the last 50 lines.
    static void save(const QStringList& lines, const QUuid& widgetID);
};
