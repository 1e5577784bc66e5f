/*
 * Keeps one fixed table of coins and derives the symbol lookup and the symbol list from it, so a
 * new row reaches all three. Each container is a function-local static filled by a lambda on first
 * use, which C++ runs once even with concurrent callers, and callers get a const reference that
 * stays valid for the rest of the run.
 */
#include "CryptoCatalog.h"

const std::vector<CryptoCatalog::Coin>& CryptoCatalog::coins()
{
    static const std::vector<Coin> table = [] {
        struct Row {
            const char* symbol;
            const char* name;
            const char* coingeckoID;
        };
        // Row order becomes the order of coins() and commonSymbols(). Symbols must be in capitals,
        // because coin() upper-cases its input before the lookup, and unique, because a later row
        // would replace an earlier one in bySymbol().
        static constexpr Row rows[] = {
            {"BTC", "Bitcoin", "bitcoin"},
            {"ETH", "Ethereum", "ethereum"},
            {"SOL", "Solana", "solana"},
            {"XRP", "XRP", "ripple"},
            {"DOGE", "Dogecoin", "dogecoin"},
            {"ADA", "Cardano", "cardano"},
            {"AVAX", "Avalanche", "avalanche-2"},
            {"LINK", "Chainlink", "chainlink"},
            {"DOT", "Polkadot", "polkadot"},
            {"LTC", "Litecoin", "litecoin"},
            {"BCH", "Bitcoin Cash", "bitcoin-cash"},
            {"XLM", "Stellar", "stellar"},
            {"TRX", "TRON", "tron"},
            {"MATIC", "Polygon", "matic-network"},
            {"SHIB", "Shiba Inu", "shiba-inu"},
            {"UNI", "Uniswap", "uniswap"},
            {"ATOM", "Cosmos", "cosmos"},
            {"NEAR", "NEAR Protocol", "near"},
            {"APT", "Aptos", "aptos"},
            {"ARB", "Arbitrum", "arbitrum"},
            {"OP", "Optimism", "optimism"},
            {"SUI", "Sui", "sui"},
            {"TON", "Toncoin", "the-open-network"},
            {"PEPE", "Pepe", "pepe"},
        };
        std::vector<Coin> out;
        for (const Row& row : rows)
            out.push_back({QString::fromLatin1(row.symbol), QString::fromLatin1(row.name),
                           QString::fromLatin1(row.coingeckoID)});
        return out;
    }();
    return table;
}

const QHash<QString, CryptoCatalog::Coin>& CryptoCatalog::bySymbol()
{
    static const QHash<QString, Coin> map = [] {
        QHash<QString, Coin> out;
        for (const Coin& coin : coins())
            out.insert(coin.symbol, coin);
        return out;
    }();
    return map;
}

const std::vector<QString>& CryptoCatalog::commonSymbols()
{
    // Built from the table and not from the hash, because QHash iterates in no defined order.
    static const std::vector<QString> symbols = [] {
        std::vector<QString> out;
        for (const Coin& coin : coins())
            out.push_back(coin.symbol);
        return out;
    }();
    return symbols;
}

std::optional<CryptoCatalog::Coin> CryptoCatalog::coin(const QString& symbol)
{
    const auto& map = bySymbol();
    // " btc " is looked up as "BTC" and found; "bitcoin" becomes "BITCOIN" and is not, since names
    // are no keys.
    const auto it = map.constFind(symbol.trimmed().toUpper());
    if (it == map.constEnd())
        return std::nullopt;
    return *it;
}
