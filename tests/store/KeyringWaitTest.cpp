// A keyring that holds its calls (its unlock prompt left open): the tiles that need a secret
// say that they wait for it once the wait limit has passed, send nothing meanwhile, and load
// as soon as the keyring answers.
#include "StoreTestSupport.h"

#include "FixtureServer.h"
#include "datawidgets/TemplateStore.h"
#include "model/CustomConfig.h"
#include "platform/Keychain.h"
#include "store/FetchDispatcher.h"
#include "widgets/fleet/FleetRequest.h"
#include "widgets/fleet/TamsholtService.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <mutex>
#include <vector>

using namespace storetest;

namespace {

// Holds every read and write until released; then answers from its items.
class HeldKeyring final : public Keychain::Store {
public:
    void read(const QString& service, const QString& account, Done done) override
    {
        std::unique_lock lock(m_mutex);
        if (m_holding) {
            m_held.push_back([=, this] { read(service, account, done); });
            return;
        }
        const auto it = m_items.find({service, account});
        const bool found = it != m_items.end();
        const QByteArray bytes = found ? it->second : QByteArray();
        lock.unlock();
        done(found ? Outcome::Done : Outcome::NotFound, bytes);
    }
    void write(const QString& service, const QString& account, const QByteArray& bytes,
               Done done) override
    {
        std::unique_lock lock(m_mutex);
        if (m_holding) {
            m_held.push_back([=, this] { write(service, account, bytes, done); });
            return;
        }
        m_items[{service, account}] = bytes;
        lock.unlock();
        done(Outcome::Done, {});
    }
    void remove(const QString&, const QString&, Done done) override { done(Outcome::Failed, {}); }
    // The held calls wait for someone at the prompt.
    std::optional<Outcome> unanswered() override
    {
        const std::lock_guard lock(m_mutex);
        return m_holding ? std::nullopt : std::optional(Outcome::Failed);
    }

    void put(const QString& service, const QString& account, const QByteArray& bytes)
    {
        const std::lock_guard lock(m_mutex);
        m_items[{service, account}] = bytes;
    }
    void hold()
    {
        const std::lock_guard lock(m_mutex);
        m_holding = true;
    }
    void release()
    {
        std::vector<std::function<void()>> held;
        {
            const std::lock_guard lock(m_mutex);
            m_holding = false;
            held.swap(m_held);
        }
        for (const auto& call : held)
            call();
    }

private:
    std::mutex m_mutex;
    std::map<std::pair<QString, QString>, QByteArray> m_items;
    bool m_holding = false;
    std::vector<std::function<void()>> m_held;
};

class KeyringWait : public StoreFixture {
protected:
    FixtureServer server;
    std::shared_ptr<HeldKeyring> held = std::make_shared<HeldKeyring>();
    QTemporaryDir definitions;

    KeyringWait()
    {
        // A short limit, so that the wait shows quickly.
        Keychain::replaceStoreForTesting(held, std::chrono::milliseconds(40));
        dispatcher->respond = [](const WidgetSpec& spec) {
            return FetchDispatcher::fetch(spec, FetchContext{});
        };
        FixtureServer::Response json;
        json.body = R"({"value": 7})";
        json.contentType = "application/json";
        server.route("/data", json);
        FixtureServer::Response metrics;
        metrics.body = "tamsholt_hosts_total 3\n";
        metrics.contentType = "text/plain";
        server.route("/metrics", metrics);
        server.route("/template", json);
    }
    ~KeyringWait() override { TemplateStore::setSharedForTesting(nullptr); }

    std::optional<QString> failure(const QUuid& id) const
    {
        const LoadState state = store->state(id);
        const LoadState::Failed* failed = state.failedState();
        return failed ? std::optional(failed->message) : std::nullopt;
    }

    // A custom widget whose Authorization value the keyring keeps.
    WidgetSpec keyedCustomWidget(const QString& secret)
    {
        const QString origin = FleetRequest::originOf(server.baseUrl());
        const QUuid header = QUuid::createUuid();
        WidgetConfig config;
        config.custom = CustomConfig{};
        config.custom->url = server.url("/data");
        config.custom->valuePath = QStringLiteral("value");
        config.custom->headers = {
            {header, QStringLiteral("Authorization"), true, QString(), origin}};
        held->put(QString::fromLatin1(CustomConfig::keychainService),
                  CustomConfig::keychainAccount(header, origin), secret.toUtf8());
        return widget(WidgetKind::custom, config);
    }

    // A data widget whose definition file leaves its Authorization value to the keyring, or,
    // written by hand, holds it in the clear for the store to move into the keyring.
    WidgetSpec keyedDataWidget(const QString& secret, bool inTheClear = false)
    {
        const QString id = inTheClear ? QStringLiteral("clear") : QStringLiteral("keyed");
        QFile file(definitions.filePath(id + QStringLiteral(".json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            R"({"id":")" + id.toUtf8() + R"(","title":"Keyed","request":{"url":")" +
            server.url("/template").toUtf8() + R"(","headers":{"Authorization":")" +
            (inTheClear ? secret.toUtf8() : QByteArray()) +
            R"("}},"render":{"type":"stat","value":"value"}})");
        file.close();
        auto store = std::make_shared<TemplateStore>(definitions.path(), QString());
        TemplateStore::setSharedForTesting(store);
        const auto definition = store->definition(id);
        EXPECT_TRUE(definition);
        if (definition && !inTheClear) {
            held->put(QString::fromLatin1(TemplateStore::keychainService),
                      *TemplateStore::keychainAccount(*definition, QStringLiteral("Authorization")),
                      secret.toUtf8());
        }
        WidgetConfig config;
        config.template_ = TemplateConfig{id};
        return widget(WidgetKind::template_, config);
    }

    // Whether a request to `path` carried the secret.
    bool sent(const std::string& path, const std::string& value) const
    {
        for (const auto& request : server.requests(path)) {
            if (request.header("authorization") == value)
                return true;
        }
        return false;
    }
};

TEST_F(KeyringWait, TilesSayTheyWaitForTheKeyringAndLoadWhenItAnswers)
{
    const QString origin = FleetRequest::originOf(server.baseUrl());
    struct Case {
        const char* name;
        WidgetSpec spec;
        std::string path;
        std::string secret;
    };
    std::vector<Case> cases;
    cases.push_back({"custom widget", keyedCustomWidget(QStringLiteral("Bearer custom")), "/data",
                     "Bearer custom"});
    cases.push_back({"data widget", keyedDataWidget(QStringLiteral("Bearer data")), "/template",
                     "Bearer data"});
    cases.push_back({"data widget with its value in the clear",
                     keyedDataWidget(QStringLiteral("Bearer clear"), true), "/template",
                     "Bearer clear"});
    {
        WidgetConfig config;
        config.tamsholt = TamsholtConfig{server.baseUrl(), 300};
        const WidgetSpec spec = widget(WidgetKind::tamsholt, config);
        const QString account = FleetRequest::account(spec.id);
        held->put(TamsholtService::keychainService, account, "hub-token");
        FleetRequest::setKeyOrigin(TamsholtService::keychainService, account, origin);
        cases.push_back({"fleet hub", spec, "/metrics", "Bearer hub-token"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        writeCollection(collection({board("Home", {c.spec})}));
        auto& s = makeStore();
        held->hold();
        s.startLoad(*s.widget(c.spec.id));
        // The limit passes with the call still held: the tile says so instead of "Loading".
        ASSERT_TRUE(waitFor([&] { return failure(c.spec.id).has_value(); }, 5000));
        EXPECT_EQ(failure(c.spec.id), QStringLiteral("Waiting for the keyring\u2026"));
        EXPECT_TRUE(server.requests(c.path).empty()) << "nothing is sent without the secret";
        EXPECT_TRUE(Keychain::isWaiting());

        // Another load meanwhile does not queue behind the held call: it says the same at once.
        s.retry(c.spec.id);
        ASSERT_TRUE(settle());
        EXPECT_EQ(failure(c.spec.id), QStringLiteral("Waiting for the keyring\u2026"));

        // The keyring answers: the tile loads again by itself, with the secret.
        held->release();
        ASSERT_TRUE(waitFor([&] { return sent(c.path, c.secret); }, 5000));
        ASSERT_TRUE(settle());
        EXPECT_NE(failure(c.spec.id), QStringLiteral("Waiting for the keyring\u2026"));
        EXPECT_FALSE(Keychain::isWaiting());
    }
}

} // namespace

namespace {

// The keyring's prompt is in front and the window inactive, so loads wait: a widget whose
// load would ask the keyring, and has nothing to show, says that it waits for the keyring all
// the same, and loads once the keyring answers, the window still inactive. One that needs no
// keyring stays as it was.
TEST_F(KeyringWait, WhileTheKeyringAsksAWidgetThatNeedsItSaysSoBeforeItsLoad)
{
    WidgetConfig hubConfig;
    hubConfig.tamsholt = TamsholtConfig{server.baseUrl(), 300};
    const WidgetSpec hub = widget(WidgetKind::tamsholt, hubConfig);
    const QString account = FleetRequest::account(hub.id);
    held->put(TamsholtService::keychainService, account, "hub-token");
    FleetRequest::setKeyOrigin(TamsholtService::keychainService, account,
                               FleetRequest::originOf(server.baseUrl()));
    const WidgetSpec custom = keyedCustomWidget(QStringLiteral("Bearer custom"));
    const WidgetSpec data = keyedDataWidget(QStringLiteral("Bearer data"));
    WidgetConfig openConfig;
    openConfig.custom = CustomConfig{};
    openConfig.custom->url = server.url("/data");
    const WidgetSpec open = widget(WidgetKind::custom, openConfig); // no secret header
    writeCollection(collection({board("Home", {hub, custom, data, open})}));
    auto& s = makeStore();
    s.setPaused(true);

    // Another call (an editor's, say) is held by the prompt past the limit.
    held->hold();
    QObject editor;
    std::optional<Keychain::Reading> editorRead;
    Keychain::read("other", TamsholtService::keychainService, &editor,
                   [&](const Keychain::Reading& r) { editorRead = r; });
    const struct {
        const char* name;
        QUuid id;
        std::string path;
        std::string secret;
    } keyed[] = {{"fleet hub", hub.id, "/metrics", "Bearer hub-token"},
                 {"custom widget", custom.id, "/data", "Bearer custom"},
                 {"data widget", data.id, "/template", "Bearer data"}};
    for (const auto& k : keyed) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(waitFor([&] { return failure(k.id).has_value(); }, 5000));
        EXPECT_EQ(failure(k.id), QStringLiteral("Waiting for the keyring\u2026"));
        EXPECT_TRUE(server.requests(k.path).empty());
    }
    EXPECT_FALSE(failure(open.id).has_value());

    held->release();
    for (const auto& k : keyed) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(waitFor([&] { return sent(k.path, k.secret); }, 5000));
    }
    ASSERT_TRUE(settle());
    for (const auto& k : keyed) {
        SCOPED_TRACE(k.name);
        EXPECT_NE(failure(k.id), QStringLiteral("Waiting for the keyring\u2026"));
    }
    EXPECT_TRUE(editorRead.has_value());
}

} // namespace
