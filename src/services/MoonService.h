#pragma once

#include "model/MoonTypes.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The moon's state from a fixed reference new moon and the mean synodic month. Pure
// arithmetic: no network, no place, no settings; safe to call from any thread.
class MoonService {
public:
    MoonService() = delete;

    // The moon at `at`; the week strip starts with the local day containing `at` in `zone`.
    static MoonSnapshot snapshot(const QDateTime& at,
                                 const QTimeZone& zone = QTimeZone::systemTimeZone());

    // The name of a phase fraction (0 new moon, 0.5 full moon).
    static QString name(double phase);

    // The new moon of 6 January 2000, 18:14 UTC, that every phase counts from.
    static QDateTime referenceNewMoon();
};
