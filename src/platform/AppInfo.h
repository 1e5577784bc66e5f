#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The release information compiled into the program (see BuildInfo.h), read by the About
// panel, the beta badge and the window's header and footer. Every accessor also takes an
// information dictionary of its own, so other builds' values can be tried.
class AppInfo {
public:
    AppInfo() = delete;

    // The compiled values under their information keys: "VantobelReleaseName",
    // "CFBundleVersion", "VantobelChannel" and "NSHumanReadableCopyright".
    static QJsonObject infoDictionary();

    // The value of the key when it is text of at least one character.
    static std::optional<QString> info(const QString& key);
    static std::optional<QString> info(const QJsonObject& dictionary, const QString& key);

    static QString releaseName(); // "1.0" when missing
    static QString buildNumber(); // "101" when missing
    static QString channel();     // "Release" when missing
    static QString copyright();   // the maker's line when missing
    static bool isBeta();         // the channel is "beta", ignoring letter case

    static QString releaseName(const QJsonObject& dictionary);
    static QString buildNumber(const QJsonObject& dictionary);
    static QString channel(const QJsonObject& dictionary);
    static QString copyright(const QJsonObject& dictionary);
    static bool isBeta(const QJsonObject& dictionary);
};
