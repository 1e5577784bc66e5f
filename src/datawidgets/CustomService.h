#pragma once

#include "model/CustomConfig.h"
#include "model/CustomSnapshot.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <exception>
#include <map>
#include <optional>

// The failure of a custom widget's fetch; the description is what the tile and the editor's
// status line show.
class CustomServiceError : public std::exception {
public:
    enum class Case {
        badPath, // the path as configured
        notConfigured,
        badURL,
        badJSON,
        tooDeep, // JSON, but nested deeper than the reader goes
        empty,
        invalidHeader,        // the header name as stored
        insecureHeaders,      // the host the values would go to in the clear
        secretForOtherOrigin, // the header name as stored
        missingSecret         // the header name as stored
    };

    static CustomServiceError badPath(const QString& path) { return {Case::badPath, path}; }
    static CustomServiceError notConfigured() { return {Case::notConfigured, {}}; }
    static CustomServiceError badURL() { return {Case::badURL, {}}; }
    static CustomServiceError badJSON() { return {Case::badJSON, {}}; }
    static CustomServiceError tooDeep() { return {Case::tooDeep, {}}; }
    static CustomServiceError empty() { return {Case::empty, {}}; }
    static CustomServiceError invalidHeader(const QString& name)
    {
        return {Case::invalidHeader, name};
    }
    static CustomServiceError insecureHeaders(const QString& host)
    {
        return {Case::insecureHeaders, host};
    }
    static CustomServiceError secretForOtherOrigin(const QString& name)
    {
        return {Case::secretForOtherOrigin, name};
    }
    static CustomServiceError missingSecret(const QString& name)
    {
        return {Case::missingSecret, name};
    }

    Case errorCase() const { return m_case; }
    const QString& payload() const { return m_payload; }
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    CustomServiceError(Case errorCase, QString payload);

    Case m_case;
    QString m_payload;
    QByteArray m_what;
};

// The custom JSON widget's fetch: one http or https request, values picked out of the JSON
// answer with short paths ("data.items[0].name", an optional leading "$."), and the snapshot
// of the configured renderer. Stateless; fetch() blocks and belongs on a worker thread.
//
// Header values come from `headerValues` (by header id, when the map is not empty), else from
// the keychain, else from the value an older file still holds. A stored value is sent only to
// the origin (scheme, host, port) it was saved for: its keychain item is named by that origin,
// so an address or origin changed in the file finds no value, and a header that names no
// origin or another one fails the fetch before anything is sent. Plain http carries values
// only to this computer and the private network.
namespace CustomService {

// Throws CustomServiceError; ServiceError (a bad status) and NetError (transport) unchanged.
CustomSnapshot fetch(const CustomConfig& config, const std::map<QUuid, QString>& headerValues = {});

// The snapshot of the configured renderer from an already decoded answer.
CustomSnapshot snapshot(const CustomConfig& config, const QJsonValue& root);

// The path text of a value: strings as they are, booleans "Yes"/"No", numbers by format(),
// arrays and objects as compact JSON; nothing for null or a path that finds nothing.
std::optional<QString> text(const QString& path, const QJsonValue& in);
// Whole numbers without decimals, every other number with two.
QString format(double number);

// The most numbers a sparkline keeps (the latest ones), far more than a tile can draw.
constexpr std::size_t maxSparkPoints = 1000;
// The most array elements a list reads.
constexpr std::size_t maxListItems = 6;

} // namespace CustomService
