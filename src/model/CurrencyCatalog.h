#pragma once

#include "model/CurrencyTypes.h"

#include <QString>

#include <optional>
#include <vector>

// The currencies the currency widget supports, in a fixed order with USD first.
class CurrencyCatalog {
public:
    static const std::vector<CurrencyInfo>& currencies();
    // The codes in catalog order, for the editor.
    static const std::vector<QString>& codes();
    // The targets of a widget without settings.
    static const std::vector<QString>& defaultTargets();

    // The entry of a typed code, after trimming and upper-casing it.
    static std::optional<CurrencyInfo> info(const QString& code);
    static bool contains(const QString& code);
};
