/*
 * Derives from the stored settings of a custom widget the title shown, the headers sent and the
 * keychain account names of header values.
 */
#include "CustomConfig.h"

#include <QJsonArray>
#include <QJsonDocument>

QString CustomConfig::effectiveTitle() const
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Custom") : trimmed;
}

std::vector<CustomConfig::Header> CustomConfig::effectiveHeaders() const
{
    std::vector<Header> sent;
    for (const Header& header : headers)
        if (header.hasSecret && !header.name.trimmed().isEmpty())
            sent.push_back(header);
    return sent;
}

// The result is a lookup key, so the order of the parts and the compact form must not change, or
// values already saved would no longer be found.
QString CustomConfig::keychainAccount(const QUuid& headerID, const QString& origin)
{
    // A JSON array keeps the two parts apart whatever characters the origin holds.
    return QString::fromUtf8(
        QJsonDocument(QJsonArray{json::uuidText(headerID), origin}).toJson(QJsonDocument::Compact));
}

QString CustomConfig::legacyKeychainAccount(const QUuid& headerID)
{
    return json::uuidText(headerID);
}
