// Loads through the real services against the loopback server: answers that are cut short,
// empty or hostile must never replace what the store holds.
#include "StoreTestSupport.h"

#include "FakeKeychain.h"
#include "FixtureServer.h"
#include "datawidgets/CustomService.h"
#include "store/FetchDispatcher.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>

using namespace storetest;

namespace {

class UntrustedAnswers : public StoreFixture {
protected:
    FixtureServer server;

    UntrustedAnswers()
    {
        const QString base = server.baseUrl();
        home.setHosts(QJsonObject{{"geoMetWms", base}, {"openMeteoForecast", base}});
        dispatcher->respond = [](const WidgetSpec& spec) {
            return FetchDispatcher::fetch(spec, FetchContext{});
        };
    }

    static FixtureServer::Response reply(const QByteArray& body, const std::string& type)
    {
        FixtureServer::Response r;
        r.body = body.toStdString();
        r.contentType = type;
        return r;
    }

    DashboardStore& storeWith(const WidgetSpec& spec)
    {
        writeCollection(collection({board("Home", {spec})}));
        return makeStore();
    }
};

QByteArray heatMap(QColor colour)
{
    // A picture with detail in every row, as a real heat map has, so that a cut shows.
    QImage image(400, 240, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y,
                                QColor((colour.red() + x * 7 + y * 3) % 256,
                                       (colour.green() + x * y) % 256, colour.blue()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(UntrustedAnswers, ACutHeatMapKeepsTheOldPictureAndMarksItStale)
{
    const QByteArray good = heatMap(QColor(250, 120, 30));
    server.route("/geomet", reply(good, "image/png"));
    server.route("/v1/forecast", reply("[]", "application/json"));
    const WidgetSpec spec = widget(WidgetKind::temperatureMap);
    auto& s = storeWith(spec);
    s.startLoad(spec);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(s.payload(spec.id));
    ASSERT_EQ(std::get<TemperatureMapSnapshot>(s.payload(spec.id)->value).imageData, good);
    EXPECT_FALSE(s.staleSince(spec.id));

    // The same kind of answer cut to 60 %: it still starts like a PNG.
    const QByteArray cut = heatMap(QColor(20, 60, 200)).left(good.size() * 6 / 10);
    server.route("/geomet", reply(cut, "image/png"));
    advance(600);
    s.startLoad(spec);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(s.state(spec.id).failedState());
    EXPECT_EQ(std::get<TemperatureMapSnapshot>(s.payload(spec.id)->value).imageData, good);
    EXPECT_EQ(s.staleSince(spec.id), epoch());
}

// A header value read from an older file, without the server it was saved for, is bound to
// the widget's address at that read; after the address is changed by hand the value is not
// sent to the new server, whether the keyring took it or never answered.
TEST_F(UntrustedAnswers, AMigratedSecretDoesNotFollowAMovedAddress)
{
    for (const bool keyringAnswers : {true, false}) {
        SCOPED_TRACE(keyringAnswers ? "keyring" : "keyring that never answers");
        FakeKeychain keychain(std::chrono::milliseconds(keyringAnswers ? 2000 : 100));
        keychain.store->setSilent(!keyringAnswers);
        FixtureServer moved;
        server.route("/data", reply(R"({"value": 7})", "application/json"));
        moved.route("/data", reply(R"({"value": 7})", "application/json"));

        WidgetConfig config;
        config.custom = CustomConfig{};
        config.custom->url = server.url("/data");
        config.custom->valuePath = QStringLiteral("value");
        config.custom->headers = {
            {QUuid::createUuid(), QStringLiteral("Authorization"), false, QString(), QString()}};
        const WidgetSpec spec = widget(WidgetKind::custom, config);
        // The header as an older version wrote it: the value in the clear, no origin.
        QByteArray file = DashboardDocument::fileBytes(collection({board("Home", {spec})}));
        ASSERT_TRUE(file.contains("\"hasSecret\": false"));
        file.replace("\"hasSecret\": false", "\"value\": \"Bearer s3cret\"");
        writeFile("dashboard.json", file);

        auto& first = makeStore();
        first.moveSecretsToKeychain();
        ASSERT_TRUE(waitFor([&] { return !first.isMovingSecrets(); }, 5000));
        const QByteArray saved = fileBytes("dashboard.json");
        // Bound to the address it was found with (the file escapes every "/").
        const QByteArray origin =
            "\"origin\": \"http:\\/\\/127.0.0.1:" + QByteArray::number(server.port()) + "\"";
        EXPECT_TRUE(saved.contains(origin)) << saved.toStdString();
        EXPECT_EQ(saved.contains("s3cret"), !keyringAnswers);
        if (keyringAnswers) {
            // At its own address the value is sent.
            first.startLoad(*first.widget(spec.id));
            ASSERT_TRUE(settle());
            ASSERT_EQ(server.requests("/data").size(), 1u);
            EXPECT_EQ(server.requests("/data").front().header("authorization"), "Bearer s3cret");
        }
        store.reset();

        // The address changed by hand, to another port.
        QByteArray edited = fileBytes("dashboard.json");
        edited.replace(server.url("/data").toUtf8().replace("/", "\\/"),
                       moved.url("/data").toUtf8().replace("/", "\\/"));
        ASSERT_TRUE(edited.contains(QByteArray::number(moved.port())));
        writeFile("dashboard.json", edited);
        auto& second = makeStore();
        second.startLoad(*second.widget(spec.id));
        ASSERT_TRUE(settle());
        ASSERT_TRUE(second.state(spec.id).failedState());
        EXPECT_EQ(second.state(spec.id).failedState()->message,
                  CustomServiceError::secretForOtherOrigin(QStringLiteral("Authorization"))
                      .errorDescription());
        for (const auto& request : moved.requests())
            EXPECT_EQ(request.header("authorization"), "");
        store.reset();
        server.clearRequests();
    }
}

// A value in the keychain is found only under the origin it was saved for: whatever the file
// says about the address and origin, no other server receives it, and an item an earlier
// version kept under the header's id alone moves to its own origin and is sent there.
TEST_F(UntrustedAnswers, AStoredSecretGoesOnlyToItsOwnOrigin)
{
    FixtureServer moved;
    server.route("/data", reply(R"({"value": 7})", "application/json"));
    moved.route("/data", reply(R"({"value": 7})", "application/json"));
    const auto originOf = [](const FixtureServer& at) {
        return QStringLiteral("http://127.0.0.1:") + QString::number(at.port());
    };
    const QString service = QString::fromLatin1(CustomConfig::keychainService);
    const QUuid headerID = QUuid::createUuid();
    const auto sawSecret = [](const FixtureServer& at) {
        const auto requests = at.requests();
        return std::any_of(requests.begin(), requests.end(), [](const auto& request) {
            return request.header("authorization") == "Bearer s3cret";
        });
    };

    struct Case {
        const char* what;
        const FixtureServer* address;
        QString origin;
        bool sent; // to its own server
    };
    const std::vector<Case> cases{
        {"as saved", &server, originOf(server), true},
        {"origin deleted", &server, QString(), false},
        {"origin deleted, address moved", &moved, QString(), false},
        {"address and origin moved", &moved, originOf(moved), false},
    };
    for (const bool oldAccount : {false, true}) {
        for (const Case& edit : cases) {
            // An old item records no origin: the one the file names, when it is the address's
            // own, is all there is to go by, so a file edited before the move is trusted.
            if (oldAccount && edit.origin == originOf(moved))
                continue;
            SCOPED_TRACE(std::string(edit.what) + (oldAccount ? ", old account" : ""));
            keyring->items.clear();
            keyring->items[{
                service, oldAccount ? CustomConfig::legacyKeychainAccount(headerID)
                                    : CustomConfig::keychainAccount(headerID, originOf(server))}] =
                "Bearer s3cret";
            WidgetConfig config;
            config.custom = CustomConfig{};
            config.custom->url = edit.address->url("/data");
            config.custom->valuePath = QStringLiteral("value");
            config.custom->headers = {
                {headerID, QStringLiteral("Authorization"), true, QString(), edit.origin}};
            const WidgetSpec spec = widget(WidgetKind::custom, config);
            auto& s = storeWith(spec);
            s.moveSecretsToKeychain();
            ASSERT_TRUE(waitFor([&] { return !s.isMovingSecrets(); }, 5000));
            s.startLoad(*s.widget(spec.id));
            ASSERT_TRUE(settle());

            EXPECT_EQ(sawSecret(server), edit.sent);
            EXPECT_FALSE(sawSecret(moved));
            EXPECT_EQ(bool(s.state(spec.id).failedState()), !edit.sent);
            if (oldAccount && edit.sent) {
                EXPECT_EQ((keyring->items[{
                              service, CustomConfig::keychainAccount(headerID, originOf(server))}]),
                          "Bearer s3cret");
            }
            EXPECT_EQ(keyring->items.count(
                          {service, CustomConfig::keychainAccount(headerID, originOf(moved))}),
                      0u);
            // The file is not bound to the new address either.
            const auto headers = json::decodeBytes<DashboardCollection>(fileBytes("dashboard.json"))
                                     .boards[0]
                                     .layout.sections[0]
                                     .widgets[0]
                                     .config->custom->headers;
            EXPECT_EQ(headers[0].origin, edit.origin);
            store.reset();
            server.clearRequests();
            moved.clearRequests();
        }
    }
}

// A load that ran while the value was still under its old account found nothing and said
// so; once the value has moved the widget is loaded again, with it.
TEST_F(UntrustedAnswers, ALoadBeforeTheMoveIsTriedAgainOnceTheValueHasMoved)
{
    server.route("/data", reply(R"({"value": 7})", "application/json"));
    const QString origin = QStringLiteral("http://127.0.0.1:") + QString::number(server.port());
    const QUuid headerID = QUuid::createUuid();
    keyring->items[{QString::fromLatin1(CustomConfig::keychainService),
                    CustomConfig::legacyKeychainAccount(headerID)}] = "Bearer s3cret";
    WidgetConfig config;
    config.custom = CustomConfig{};
    config.custom->url = server.url("/data");
    config.custom->valuePath = QStringLiteral("value");
    config.custom->headers = {{headerID, QStringLiteral("Authorization"), true, QString(), origin}};
    const WidgetSpec spec = widget(WidgetKind::custom, config);
    auto& s = storeWith(spec);

    s.startLoad(spec);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(s.state(spec.id).failedState());
    EXPECT_EQ(
        s.state(spec.id).failedState()->message,
        CustomServiceError::missingSecret(QStringLiteral("Authorization")).errorDescription());
    EXPECT_TRUE(server.requests().empty());

    s.moveSecretsToKeychain();
    ASSERT_TRUE(waitFor([&] { return !server.requests("/data").empty(); }, 5000));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requests("/data").front().header("authorization"), "Bearer s3cret");
    EXPECT_FALSE(s.state(spec.id).failedState());
}

// An answer with none of its data keys is no answer: the last good figures stay on screen and
// in the cache, marked stale with their own time and the failure, never a blank chart with a
// new time.
TEST_F(UntrustedAnswers, AnEmptyTimelineAnswerKeepsTheFiguresAndMarksThemStale)
{
    server.routeFixture("/intel/analytics/data", QStringLiteral("fleet/timeline.json"));
    server.routeFixture("/intel/analytics/hourly-distribution",
                        QStringLiteral("fleet/hourly.json"));
    WidgetConfig config;
    config.brenit = BrenitConfig{server.baseUrl(), 300, std::nullopt};
    const WidgetSpec spec = widget(WidgetKind::brenitTimeline, config);
    auto& s = storeWith(spec);
    s.startLoad(spec);
    ASSERT_TRUE(settle());
    const auto good = std::get<BrenitTimelineSnapshot>(s.payload(spec.id)->value);
    ASSERT_FALSE(good.error);
    ASSERT_FALSE(good.newIPs.empty());
    EXPECT_FALSE(s.staleSince(spec.id));
    const std::optional<QDateTime> updated = s.lastUpdated(spec.id);
    ASSERT_TRUE(updated);
    const QByteArray cached = fileBytes("cache.json");
    ASSERT_FALSE(cached.isEmpty());

    for (const QByteArray& body : {QByteArray("{}"), QByteArray(R"({"datasets": {}})")}) {
        SCOPED_TRACE(body.toStdString());
        server.route("/intel/analytics/data", reply(body, "application/json"));
        advance(600);
        s.startLoad(spec);
        ASSERT_TRUE(settle());
        const auto shown = std::get<BrenitTimelineSnapshot>(s.payload(spec.id)->value);
        EXPECT_FALSE(shown.error);
        EXPECT_EQ(shown.newIPs, good.newIPs);
        EXPECT_EQ(shown.labels, good.labels);
        EXPECT_EQ(shown.updated, good.updated);
        EXPECT_EQ(s.lastUpdated(spec.id), updated);
        EXPECT_EQ(s.staleSince(spec.id), updated);
        ASSERT_TRUE(s.state(spec.id).failedState());
        EXPECT_EQ(s.state(spec.id).failedState()->message,
                  QStringLiteral("Unable to decode Brenit timeline response"));
        EXPECT_EQ(fileBytes("cache.json"), cached);
    }
    // A figure that is there with 0 is a good 0, and is kept.
    server.route("/intel/analytics/data",
                 reply(R"({"labels": ["Mon"], "datasets": {"new_ips": [0]}})", "application/json"));
    advance(600);
    s.startLoad(spec);
    ASSERT_TRUE(settle());
    const auto zero = std::get<BrenitTimelineSnapshot>(s.payload(spec.id)->value);
    EXPECT_FALSE(zero.error);
    EXPECT_EQ(zero.newIPs, std::vector<qint64>{0});
    EXPECT_NE(fileBytes("cache.json"), cached);
}
