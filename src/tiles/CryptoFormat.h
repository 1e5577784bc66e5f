#pragma once

#include "model/CryptoTypes.h"

#include <QString>

// The texts of the crypto tile, its chart and its watchlist, the same on every machine.
namespace CryptoFormat {

// Grouped with "," and a "." point, with 2 fraction digits from 1 up, 4 from 0.01 and 6 below
// (also for a value that is not a number); "$" in front in the currency form: $64,123.40,
// $0.000123, $-5.00.
QString price(double value, bool currency);
// 1.23M, 2.50B, 15.30K, 999.50.
QString compact(double value);

// "1H", "12H", "1D", "1W", "1M", "1Y".
QString shortTitle(CryptoRange range);
// "1m", "5m", "15m", "1h", "4h", "1d", "1w".
QString shortTitle(CryptoInterval interval);

} // namespace CryptoFormat
