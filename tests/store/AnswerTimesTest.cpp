// Loads through the real services against the loopback server: the time a widget's data shows
// is when the provider answered, whichever cache it was read back from and across restarts.
#include "StoreTestSupport.h"

#include "FixtureServer.h"
#include "services/OpenMeteoCache.h"
#include "store/FetchDispatcher.h"

#include <QJsonObject>

using namespace storetest;

namespace {

class AnswerTimes : public StoreFixture {
protected:
    FixtureServer server;

    AnswerTimes()
    {
        const QString base = server.baseUrl();
        home.setHosts(QJsonObject{{"openMeteoForecast", base}, {"openMeteoAirQuality", base}});
        context.clock = [this] { return clock; };
        dispatcher->respond = [this](const WidgetSpec& spec) {
            return FetchDispatcher::fetch(spec, context);
        };
        // The response cache ages with the store.
        OpenMeteoCache::setSharedClockForTesting([this] { return clock; });
    }
    ~AnswerTimes() override { OpenMeteoCache::setSharedClockForTesting({}); }

    // A place no other test asks for, so that no entry of theirs answers for it.
    static Place freshPlace()
    {
        static int next = 0;
        return Place{QStringLiteral("Somewhere"), 20.0 + double(++next) / 16.0,
                     double(QDateTime::currentMSecsSinceEpoch() % 100'000) / 1000.0};
    }

    static std::optional<QDateTime> snapshotTime(const WidgetPayload& payload)
    {
        if (const auto* weather = std::get_if<WeatherSnapshot>(&payload.value))
            return weather->updated;
        if (const auto* air = std::get_if<AirQualitySnapshot>(&payload.value))
            return air->updated;
        return std::nullopt;
    }
};

} // namespace

// Loaded at 10:00; restarted at 10:05 with the provider down, the load is answered from the
// response cache and still reads 10:00, fresh; once that answer has expired the load fails
// and the tile keeps 10:00 with the stale mark.
TEST_F(AnswerTimes, ARestartWithTheProviderDownShowsTheAnswersOwnTimeAndTheStaleMark)
{
    struct Case {
        WidgetKind kind;
        std::string path;
        QString fixture;
    };
    const std::vector<Case> cases{
        {WidgetKind::weather, "/v1/forecast", QStringLiteral("weather/forecast_berlin.json")},
        {WidgetKind::air, "/v1/air-quality", QStringLiteral("airquality/tokyo.json")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.routeFixture(c.path, c.fixture);
        server.clearRequests();
        WidgetConfig config;
        config.place = freshPlace();
        const WidgetSpec spec = widget(c.kind, config);
        writeCollection(collection({board("Home", {spec})}));
        const QDateTime answered = clock;

        auto& first = makeStore();
        first.startLoad(spec);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(first.payload(spec.id));
        EXPECT_EQ(first.lastUpdated(spec.id), answered);

        advance(300);
        FixtureServer::Response down;
        down.status = 503;
        server.route(c.path, down);
        auto& restarted = makeStore();
        EXPECT_EQ(restarted.lastUpdated(spec.id), answered);
        restarted.startLoad(spec);
        ASSERT_TRUE(settle());
        EXPECT_EQ(server.requests(c.path).size(), 1u);
        ASSERT_TRUE(restarted.payload(spec.id));
        EXPECT_EQ(snapshotTime(*restarted.payload(spec.id)), answered);
        EXPECT_EQ(restarted.lastUpdated(spec.id), answered);
        EXPECT_EQ(restarted.state(spec.id), LoadState::loaded(answered));
        EXPECT_FALSE(restarted.staleSince(spec.id));
        // What the next start restores is as old as the answer too.
        auto& again = makeStore();
        EXPECT_EQ(again.lastUpdated(spec.id), answered);

        advance(1800);
        again.startLoad(spec);
        ASSERT_TRUE(settle());
        EXPECT_EQ(server.requests(c.path).size(), 2u);
        EXPECT_TRUE(again.state(spec.id).failedState());
        ASSERT_TRUE(again.payload(spec.id));
        EXPECT_EQ(snapshotTime(*again.payload(spec.id)), answered);
        EXPECT_EQ(again.lastUpdated(spec.id), answered);
        EXPECT_EQ(again.staleSince(spec.id), answered);
    }
}
