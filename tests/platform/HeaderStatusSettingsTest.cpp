#include "platform/HeaderStatusSettings.h"
#include "platform/UserDefaults.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

void store(const QString& key, const QJsonValue& value)
{
    if (!value.isUndefined())
        UserDefaults::standard().setValue(key, value);
}

const QJsonValue absent(QJsonValue::Undefined);

} // namespace

TEST(HeaderStatusSettings, FreshDefaults)
{
    TempHome home;
    const HeaderStatusDisplay display = HeaderStatusSettings::display();
    EXPECT_EQ(display, HeaderStatusDisplay{});
    EXPECT_TRUE(display.showsCity && display.showsTime && display.showsTemp && display.showsMoon &&
                display.showsAir && display.showsNetwork);
    EXPECT_EQ(display.networkMetric, HeaderNetworkMetric::ip);
    EXPECT_EQ(HeaderStatusSettings::refreshSeconds(), 900);
    EXPECT_EQ(HeaderStatusSettings::place(), std::nullopt);
    EXPECT_EQ(HeaderStatusSettings::celsius(), std::nullopt);
}

TEST(HeaderStatusSettings, SegmentFlagsAreTrueUnlessFalseIsStored)
{
    TempHome home;
    store("PlaxaHeaderShowCity", false);
    store("PlaxaHeaderShowTime", 0);
    store("PlaxaHeaderShowTemp", QStringLiteral("false"));
    store("PlaxaHeaderShowMoon", true);
    store("PlaxaHeaderShowNetwork", false);
    const HeaderStatusDisplay display = HeaderStatusSettings::display();
    EXPECT_FALSE(display.showsCity);
    EXPECT_TRUE(display.showsTime);
    EXPECT_TRUE(display.showsTemp);
    EXPECT_TRUE(display.showsMoon);
    EXPECT_TRUE(display.showsAir);
    EXPECT_FALSE(display.showsNetwork);
}

TEST(HeaderStatusSettings, NetworkMetricReadsRawValuesExactly)
{
    const struct {
        QJsonValue stored;
        HeaderNetworkMetric expected;
    } cases[] = {
        {QStringLiteral("latency"), HeaderNetworkMetric::latency},
        {QStringLiteral("provider"), HeaderNetworkMetric::provider},
        {QStringLiteral("ip"), HeaderNetworkMetric::ip},
        {QStringLiteral("Latency"), HeaderNetworkMetric::ip},
        {QStringLiteral("dns"), HeaderNetworkMetric::ip},
        {0, HeaderNetworkMetric::ip},
    };
    for (const auto& c : cases) {
        TempHome home;
        SCOPED_TRACE(c.stored.toVariant().toString().toStdString());
        store("PlaxaHeaderNetworkMetric", c.stored);
        EXPECT_EQ(HeaderStatusSettings::display().networkMetric, c.expected);
    }
}

TEST(HeaderStatusSettings, DisplayRoundTrips)
{
    TempHome home;
    const HeaderStatusDisplay hidden{
        false, false, false, false, false, false, HeaderNetworkMetric::latency};
    HeaderStatusSettings::setDisplay(hidden);
    EXPECT_EQ(HeaderStatusSettings::display(), hidden);
    EXPECT_EQ(UserDefaults::standard().stringValue("PlaxaHeaderNetworkMetric"),
              QStringLiteral("latency"));

    HeaderStatusDisplay mixed;
    mixed.showsMoon = false;
    mixed.networkMetric = HeaderNetworkMetric::provider;
    HeaderStatusSettings::setDisplay(mixed);
    EXPECT_EQ(HeaderStatusSettings::display(), mixed);
}

TEST(HeaderStatusSettings, RefreshSecondsIsClampedWholeNumber)
{
    const struct {
        QJsonValue stored;
        int expected;
    } cases[] = {
        {absent, 900}, {60, 300},
        {7200, 3600},  {300, 300},
        {3600, 3600},  {1200, 1200},
        {-5, 300},     {1e30, 3600},
        {600.5, 900},  {QStringLiteral("600"), 900},
        {true, 900},   {QJsonValue(), 900},
    };
    for (const auto& c : cases) {
        TempHome home;
        SCOPED_TRACE(c.stored.toVariant().toString().toStdString());
        store("PlaxaHeaderRefreshSeconds", c.stored);
        EXPECT_EQ(HeaderStatusSettings::refreshSeconds(), c.expected);
    }
}

TEST(HeaderStatusSettings, PlaceNeedsANameAndBothCoordinates)
{
    const struct {
        QJsonValue name, latitude, longitude;
        bool present;
    } cases[] = {
        {QStringLiteral("Oslo"), absent, absent, false},
        {QStringLiteral("Oslo"), 59.91, absent, false},
        {absent, 59.91, 10.75, false},
        {42, 59.91, 10.75, false},
        {QStringLiteral("Oslo"), QStringLiteral("59.91"), 10.75, false},
        {QStringLiteral("Oslo"), 59.91, true, false},
        {QStringLiteral("Oslo"), 59.91, 10.75, true},
        {QStringLiteral("Null Island"), 0, 0, true},
    };
    for (const auto& c : cases) {
        TempHome home;
        SCOPED_TRACE(QStringLiteral("%1 / %2 / %3")
                         .arg(c.name.toVariant().toString(), c.latitude.toVariant().toString(),
                              c.longitude.toVariant().toString())
                         .toStdString());
        store("PlaxaHeaderPlaceName", c.name);
        store("PlaxaHeaderPlaceLatitude", c.latitude);
        store("PlaxaHeaderPlaceLongitude", c.longitude);
        const auto place = HeaderStatusSettings::place();
        ASSERT_EQ(place.has_value(), c.present);
        if (place) {
            EXPECT_EQ(place->name, c.name.toString());
            EXPECT_EQ(place->latitude, c.latitude.toDouble());
            EXPECT_EQ(place->longitude, c.longitude.toDouble());
        }
    }
}

TEST(HeaderStatusSettings, SaveStoresPlaceAndUnit)
{
    TempHome home;
    store("PlaxaHeaderCelsius", QStringLiteral("yes"));
    EXPECT_EQ(HeaderStatusSettings::celsius(), std::nullopt);

    const Place tromso{QStringLiteral("Tromsø"), 69.6492, 18.9553};
    HeaderStatusSettings::save(tromso, false);
    EXPECT_EQ(HeaderStatusSettings::place(), tromso);
    EXPECT_EQ(HeaderStatusSettings::celsius(), false);

    HeaderStatusSettings::save(Place{QStringLiteral("Wellington"), -41.2865, 174.7762}, true);
    EXPECT_EQ(HeaderStatusSettings::place()->name, QStringLiteral("Wellington"));
    EXPECT_EQ(HeaderStatusSettings::place()->latitude, -41.2865);
    EXPECT_EQ(HeaderStatusSettings::celsius(), true);
}
