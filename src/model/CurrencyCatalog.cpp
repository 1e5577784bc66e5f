/*
 * Holds the supported currencies in one table and answers lookups by code from a hash built out of
 * it. The table, the code list and the hash are function-local statics filled on first use, each
 * from currencies(), so they cannot disagree. The default targets are a separate list written by
 * hand. Typed codes are trimmed and upper-cased before they reach the hash.
 */
#include "CurrencyCatalog.h"

#include <QHash>

namespace {

// The flag emoji of a two-letter region: its letters as regional-indicator symbols.
QString flagOf(const char* region)
{
    // Both letters must be capitals from A to Z, as the offset from 'A' is added to the first
    // regional indicator. For "US", 'U' is 20 and 'S' is 18 places on, giving U+1F1FA and U+1F1F8.
    const char32_t symbols[2] = {char32_t(0x1F1E6 + (region[0] - 'A')),
                                 char32_t(0x1F1E6 + (region[1] - 'A'))};
    // These code points lie above U+FFFF, so each takes two UTF-16 units and the resulting QString
    // has a size of 4.
    return QString::fromUcs4(symbols, 2);
}

const QHash<QString, CurrencyInfo>& byCode()
{
    static const QHash<QString, CurrencyInfo> map = [] {
        QHash<QString, CurrencyInfo> out;
        // Codes must be unique in the table, or the later row would win here while codes() listed
        // both.
        for (const CurrencyInfo& info : CurrencyCatalog::currencies())
            out.insert(info.code, info);
        return out;
    }();
    return map;
}

} // namespace

const std::vector<CurrencyInfo>& CurrencyCatalog::currencies()
{
    // Only the code identifies a row. Symbols repeat: "$" stands for USD and MXN, "¥" for JPY and
    // CNY, and "kr" for four currencies, so a symbol cannot serve as a key.
    static const std::vector<CurrencyInfo> table = [] {
        struct Row {
            const char* code;
            const char* name;
            const char* symbol;
            const char* region;
        };
        // clang-format off
        static constexpr Row rows[] = {
            {"USD", "US Dollar", "$", "US"},
            {"EUR", "Euro", "€", "EU"},
            {"GBP", "British Pound", "£", "GB"},
            {"JPY", "Japanese Yen", "¥", "JP"},
            {"CNY", "Chinese Yuan", "¥", "CN"},
            {"BRL", "Brazilian Real", "R$", "BR"},
            {"CAD", "Canadian Dollar", "C$", "CA"},
            {"AUD", "Australian Dollar", "A$", "AU"},
            {"CHF", "Swiss Franc", "Fr", "CH"},
            {"INR", "Indian Rupee", "₹", "IN"},
            {"MXN", "Mexican Peso", "$", "MX"},
            {"CZK", "Czech Koruna", "Kč", "CZ"},
            {"DKK", "Danish Krone", "kr", "DK"},
            {"HKD", "Hong Kong Dollar", "HK$", "HK"},
            {"HUF", "Hungarian Forint", "Ft", "HU"},
            {"IDR", "Indonesian Rupiah", "Rp", "ID"},
            {"ILS", "Israeli New Shekel", "₪", "IL"},
            {"ISK", "Icelandic Króna", "kr", "IS"},
            {"KRW", "South Korean Won", "₩", "KR"},
            {"MYR", "Malaysian Ringgit", "RM", "MY"},
            {"NOK", "Norwegian Krone", "kr", "NO"},
            {"NZD", "New Zealand Dollar", "NZ$", "NZ"},
            {"PHP", "Philippine Peso", "₱", "PH"},
            {"PLN", "Polish Złoty", "zł", "PL"},
            {"RON", "Romanian Leu", "lei", "RO"},
            {"SEK", "Swedish Krona", "kr", "SE"},
            {"SGD", "Singapore Dollar", "S$", "SG"},
            {"THB", "Thai Baht", "฿", "TH"},
            {"TRY", "Turkish Lira", "₺", "TR"},
            {"ZAR", "South African Rand", "R", "ZA"},
        };
        // clang-format on
        std::vector<CurrencyInfo> out;
        // Names and symbols hold characters outside ASCII, such as "Złoty" and "₹", and need UTF-8
        // decoding; codes are plain ASCII.
        for (const Row& row : rows)
            out.push_back({QString::fromLatin1(row.code), QString::fromUtf8(row.name),
                           QString::fromUtf8(row.symbol), flagOf(row.region)});
        return out;
    }();
    return table;
}

const std::vector<QString>& CurrencyCatalog::codes()
{
    static const std::vector<QString> list = [] {
        std::vector<QString> out;
        for (const CurrencyInfo& info : currencies())
            out.push_back(info.code);
        return out;
    }();
    return list;
}

const std::vector<QString>& CurrencyCatalog::defaultTargets()
{
    // Each entry must be a code of the table, because CurrencyConfig::effectiveTargets() takes the
    // defaults without looking them up.
    static const std::vector<QString> list{QStringLiteral("EUR"), QStringLiteral("GBP"),
                                           QStringLiteral("JPY"), QStringLiteral("CNY"),
                                           QStringLiteral("BRL"), QStringLiteral("CAD")};
    return list;
}

std::optional<CurrencyInfo> CurrencyCatalog::info(const QString& code)
{
    const auto& map = byCode();
    const auto it = map.constFind(code.trimmed().toUpper());
    if (it == map.constEnd())
        return std::nullopt;
    return *it;
}

bool CurrencyCatalog::contains(const QString& code)
{
    // Cleans the code exactly as info() does, so this is true just when info() returns an entry.
    return byCode().contains(code.trimmed().toUpper());
}
