#pragma once

#include "model/CryptoTypes.h"

#include <QDateTime>

#include <functional>

// The data of a crypto widget: the selected coin's candles against the US dollar from the
// Kraken OHLC API, and a price row for every watchlist coin from the Kraken ticker merged
// with the CoinGecko markets list. The (at most three) requests run at the same time.
// Blocks; run it on a worker thread.
class CryptoService {
public:
    using Clock = std::function<QDateTime()>;

    CryptoService() = delete;

    // Fails as the candles fail: ServiceError::message with the exchange's own error texts,
    // ServiceError::empty without a candle in the range's window, and whatever Net and the
    // JSON decoder throw. A failing price source only leaves its figures out of the rows.
    static CryptoSnapshot fetch(const CryptoConfig& config);
    // The same with the clock that sets the candle window and the snapshot's time.
    static CryptoSnapshot fetch(const CryptoConfig& config, const Clock& now);
};
