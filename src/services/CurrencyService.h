#pragma once

#include "model/CurrencyTypes.h"

#include <QDateTime>

#include <functional>

// Daily exchange rates of a currency widget's targets against its base over the last 45 days,
// from the Frankfurter API in one request. Blocks; run it on a worker thread.
class CurrencyService {
public:
    using Clock = std::function<QDateTime()>;

    CurrencyService() = delete;

    // Throws ServiceError::empty without targets or without any rate for them,
    // ServiceError::parse when no address can be formed, and whatever Net and the JSON
    // decoder throw.
    static CurrencySnapshot fetch(const CurrencyConfig& config);
    // The same with the clock that gives the window's end and the snapshot's time.
    static CurrencySnapshot fetch(const CurrencyConfig& config, const Clock& now);

    static constexpr int windowDays = 45;
};
