/*
 * Reads release details from a JSON dictionary and puts a fixed default in place of what is
 * missing. The accessors without a parameter build the dictionary from the compiled values and
 * pass it to their namesakes, so both forms share the same lookup and defaults.
 */
#include "AppInfo.h"

#include "BuildInfo.h"

QJsonObject AppInfo::infoDictionary()
{
    return QJsonObject{
        {QStringLiteral("VantobelReleaseName"), QString::fromUtf8(BuildInfo::releaseName)},
        {QStringLiteral("CFBundleVersion"), QString::fromUtf8(BuildInfo::buildNumber)},
        {QStringLiteral("VantobelChannel"), QString::fromUtf8(BuildInfo::channel)},
        {QStringLiteral("NSHumanReadableCopyright"), QString::fromUtf8(BuildInfo::copyright)},
    };
}

std::optional<QString> AppInfo::info(const QString& key)
{
    return info(infoDictionary(), key);
}

std::optional<QString> AppInfo::info(const QJsonObject& dictionary, const QString& key)
{
    // An absent key gives an undefined value, which is not a string and so ends as nullopt. A
    // number does too: a build number stored as 7 rather than "7" is ignored, and buildNumber()
    // then answers "101".
    const QJsonValue value = dictionary.value(key);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

QString AppInfo::releaseName(const QJsonObject& dictionary)
{
    return info(dictionary, QStringLiteral("VantobelReleaseName")).value_or(QStringLiteral("1.0"));
}

QString AppInfo::buildNumber(const QJsonObject& dictionary)
{
    return info(dictionary, QStringLiteral("CFBundleVersion")).value_or(QStringLiteral("101"));
}

QString AppInfo::channel(const QJsonObject& dictionary)
{
    return info(dictionary, QStringLiteral("VantobelChannel")).value_or(QStringLiteral("Release"));
}

QString AppInfo::copyright(const QJsonObject& dictionary)
{
    return info(dictionary, QStringLiteral("NSHumanReadableCopyright"))
        .value_or(QStringLiteral("Copyright © 2026 Korrim. All rights reserved."));
}

bool AppInfo::isBeta(const QJsonObject& dictionary)
{
    // The whole text must match: "BETA" counts, "beta 2" does not. A missing channel has already
    // become "Release" here and so is not beta.
    return channel(dictionary).compare(QStringLiteral("beta"), Qt::CaseInsensitive) == 0;
}

QString AppInfo::releaseName()
{
    return releaseName(infoDictionary());
}

QString AppInfo::buildNumber()
{
    return buildNumber(infoDictionary());
}

QString AppInfo::channel()
{
    return channel(infoDictionary());
}

QString AppInfo::copyright()
{
    return copyright(infoDictionary());
}

bool AppInfo::isBeta()
{
    return isBeta(infoDictionary());
}
