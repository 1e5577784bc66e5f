#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The coins the crypto widget knows, in a fixed order.
class CryptoCatalog {
public:
    struct Coin {
        QString symbol;
        QString name;
        QString coingeckoID; // identifier at the CoinGecko markets API

        const QString& id() const { return symbol; }
        bool operator==(const Coin&) const = default;
    };

    static const std::vector<Coin>& coins();
    // Symbol to coin; a symbol outside the catalog has no entry.
    static const QHash<QString, Coin>& bySymbol();
    // The symbols in catalog order, for the editor's preset choices.
    static const std::vector<QString>& commonSymbols();
    // The coin of a typed symbol, after trimming and upper-casing it.
    static std::optional<Coin> coin(const QString& symbol);
};
