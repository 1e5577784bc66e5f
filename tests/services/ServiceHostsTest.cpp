/*
 * Pins down how a service's base URL is chosen: a JSON object in a file maps service names to
 * bases, and the caller's default stands in when that file gives no usable entry. Each test builds
 * a TempHome first, then sets the file or the VANTOBEL_HOSTS variable, then asks ServiceHosts.
 * Several lookups within one test matter, since they show that a later call follows changes to the
 * file and the variable.
 */
#include "services/ServiceHosts.h"

#include "TempHome.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
const QString forecastDefault = QStringLiteral("https://api.open-meteo.com");
}

TEST(ServiceHosts, DefaultsWithoutAnOverrideFile)
{
    TempHome home;
    // Cleared after TempHome is built, so that no override file is named while the next two
    // lookups run.
    qunsetenv("VANTOBEL_HOSTS");
    EXPECT_EQ(ServiceHosts::baseUrl("openMeteoForecast", forecastDefault), forecastDefault);
    // A default is normalised too: its trailing slash goes, as it does for a base from the file.
    EXPECT_EQ(ServiceHosts::baseUrl("frankfurter", "https://api.frankfurter.app/"),
              QStringLiteral("https://api.frankfurter.app"));
    // A variable naming a file that does not exist counts as no override, not as an error.
    qputenv("VANTOBEL_HOSTS", QFile::encodeName(home.root() + "/absent.json"));
    EXPECT_EQ(ServiceHosts::baseUrl("openMeteoForecast", forecastDefault), forecastDefault);
}

TEST(ServiceHosts, FileEntriesOverrideOnlyValidWebBases)
{
    TempHome home;
    // Blanks around a value and its trailing slash are removed. A value that is not a string, a
    // file: URL and a URL without a host each give way to the default.
    home.setHosts(QJsonObject{
        {"openMeteoForecast", "http://127.0.0.1:8123/"},
        {"mirror", " https://mirror.example.org/base "},
        {"number", 5},
        {"list", QJsonArray{"http://127.0.0.1:1"}},
        {"file", "file:///etc"},
        {"noHost", "http://"},
    });
    struct Case {
        const char* service;
        const char* expected;
    };
    const Case cases[] = {
        {"openMeteoForecast", "http://127.0.0.1:8123"},
        {"mirror", "https://mirror.example.org/base"},
        {"number", "https://default.example"},
        {"list", "https://default.example"},
        {"file", "https://default.example"},
        {"noHost", "https://default.example"},
        {"unlisted", "https://default.example"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServiceHosts::baseUrl(c.service, "https://default.example"),
                  QString::fromUtf8(c.expected))
            << c.service;
    }
}

TEST(ServiceHosts, ChangesOfTheFileAndTheVariableAreSeen)
{
    TempHome home;
    home.setHosts(QJsonObject{{"openMeteoForecast", "http://127.0.0.1:1111"}});
    EXPECT_EQ(ServiceHosts::baseUrl("openMeteoForecast", forecastDefault),
              QStringLiteral("http://127.0.0.1:1111"));
    // Same length, written straight after: only the contents differ.
    home.setHosts(QJsonObject{{"openMeteoForecast", "http://127.0.0.1:2222"}});
    EXPECT_EQ(ServiceHosts::baseUrl("openMeteoForecast", forecastDefault),
              QStringLiteral("http://127.0.0.1:2222"));

    // A second file under another name, so port 3333 can only be found by following the changed
    // variable.
    home.writeFile("other.json", R"({"openMeteoForecast": "http://localhost:3333"})");
    qputenv("VANTOBEL_HOSTS", QFile::encodeName(home.root() + "/other.json"));
    EXPECT_EQ(ServiceHosts::baseUrl("openMeteoForecast", forecastDefault),
              QStringLiteral("http://localhost:3333"));

    // Unparsable contents bring back the default; port 3333 from the last good read must not
    // linger.
    home.writeFile("other.json", "{ not json");
    EXPECT_EQ(ServiceHosts::baseUrl("openMeteoForecast", forecastDefault), forecastDefault);

    qunsetenv("VANTOBEL_HOSTS");
    EXPECT_EQ(ServiceHosts::baseUrl("openMeteoForecast", forecastDefault), forecastDefault);
}

TEST(ServiceHosts, UrlAppendsThePathToTheBase)
{
    TempHome home;
    home.setHosts(QJsonObject{{"mirrored", "http://127.0.0.1:8000/mirror/"}});
    struct Case {
        const char* service;
        const char* path;
        const char* expected;
    };
    // A slash is put between base and path only where the path lacks one. The %2F that is already
    // encoded must survive as it is, neither encoded again to %252F nor turned into a real slash.
    // An empty path gives the bare base without a closing slash.
    const Case cases[] = {
        {"plain", "/v1/search", "https://geo.example/v1/search"},
        {"plain", "v1/search", "https://geo.example/v1/search"},
        {"plain", "/v8/finance/chart/BRK-B%2FX", "https://geo.example/v8/finance/chart/BRK-B%2FX"},
        {"mirrored", "/v1/search", "http://127.0.0.1:8000/mirror/v1/search"},
        {"mirrored", "", "http://127.0.0.1:8000/mirror"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServiceHosts::url(c.service, "https://geo.example", c.path)
                      .toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.expected))
            << c.service << " " << c.path;
    }
}
