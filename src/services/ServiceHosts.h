#pragma once

#include <QString>
#include <QUrl>

// The base URL of every outside web service. Each service names itself and passes the real
// base URL as the default; the JSON file named by the environment variable VANTOBEL_HOSTS (an
// object of service name to base URL) overrides entries, for tests and self-hosted mirrors.
// A change of the variable or the file is seen by the next lookup; a missing or unreadable
// file, or an entry that is not an http or https URL, leaves the defaults in place.
//
// Service names are lowerCamelCase and say which API they reach, e.g. "openMeteoForecast",
// "openMeteoGeocoding", "frankfurter". A service defines its name and default next to its
// code, e.g.
//     const QUrl url = ServiceHosts::url("frankfurter", "https://api.frankfurter.app", "/v1/");
class ServiceHosts {
public:
    ServiceHosts() = delete;

    // The base URL of the service, without a trailing slash.
    static QString baseUrl(const QString& service, const QString& defaultBase);

    // The base URL with the path appended to any path the base already has
    // ("http://127.0.0.1:8000/mirror" and "/v1/search" give ".../mirror/v1/search"). The path
    // may hold percent-encoded characters, which stay as they are.
    static QUrl url(const QString& service, const QString& defaultBase, const QString& path);
};
