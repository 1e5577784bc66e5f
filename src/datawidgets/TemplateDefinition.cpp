/*
 * Fills in what a parsed definition leaves open, converts documents to and from bytes through the
 * header's codec, and checks identifiers. Reading applies no default, so callers get the effective
 * height and interval from the methods here, not from the raw optional fields.
 */
#include "TemplateDefinition.h"

#include <algorithm>

double TemplateDefinition::effectiveHeight() const
{
    // The definition's own height wins over the renderer's: 1000 gives 720, 0 gives 150.
    if (height)
        return double(std::clamp<qint64>(*height, 150, 720));
    const QString type = render.type.toLower();
    if (type == QLatin1String("stat"))
        return 210;
    if (type == QLatin1String("sparkline"))
        return 250;
    if (type == QLatin1String("table"))
        return 360;
    if (type == QLatin1String("image"))
        return 300;
    if (type == QLatin1String("panel"))
        return 390;
    return 380;
}

qint64 TemplateDefinition::refreshInterval() const
{
    return refresh ? std::clamp<qint64>(*refresh, 30, 86'400) : 300;
}

TemplateDefinition TemplateDefinition::fromBytes(const QByteArray& bytes)
{
    const QJsonValue root = json::parseBytes(bytes);
    if (!root.isObject())
        throw json::DecodeError(QString(), QStringLiteral("The definition must be a JSON object."));
    return json::decode<TemplateDefinition>(root);
}

QByteArray TemplateDefinition::toBytes() const
{
    return json::encodeBytes(*this, true);
}

bool TemplateDefinition::isSlug(const QString& id)
{
    if (id.isEmpty())
        return false;
    // Plain ASCII ranges: accented letters, dots and slashes all fail.
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-';
    });
}
