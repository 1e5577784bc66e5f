/*
 * Runs whole fetches, from a widget spec to the snapshot or error: FetchDispatcher finds the
 * definition through the shared TemplateStore, and local fixture servers record what was sent.
 * Each test makes its own directory, fake keychain and store, installs that store as the shared
 * one before fetching, and clears it at the end. The header tests write the definition file
 * directly and then force a reload, to see when a value reaches the keychain, when it is sent and
 * when the fetch is refused.
 */
#include "DataWidgetFixtures.h"
#include "FakeKeychain.h"
#include "FixtureServer.h"

#include "datawidgets/TemplateError.h"
#include "datawidgets/TemplateStore.h"
#include "model/TemplateDefinitionLookup.h"
#include "store/FetchDispatcher.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The spec carries only the definition's id, so everything else has to be looked up at fetch time.
// The underscore in template_ is needed because template is a C++ keyword.
WidgetSpec dataWidget(const QString& definitionID)
{
    WidgetConfig config;
    config.template_ = TemplateConfig{definitionID};
    return WidgetSpec{QUuid::createUuid(), WidgetKind::template_, 6, config};
}

TEST(TemplateDispatch, TheDispatcherFetchesTheStoredDefinition)
{
    QTemporaryDir dir;
    FakeKeychain keychain;
    FixtureServer server;
    server.routeFixture("/usgs", QStringLiteral("datawidgets/usgs-2.5-day.json"));
    auto store = std::make_shared<TemplateStore>(dir.path(), QString());
    // fetch() takes no store argument, so the store must be installed here before the first call.
    TemplateStore::setSharedForTesting(store);

    TemplateDefinition definition = DataWidgetFixtures::sample(QStringLiteral("earthquakes-today"));
    definition.request.url = server.url(QStringLiteral("/usgs"));
    // 5 is below the shortest interval allowed, which is why the schedule check below expects 30.
    definition.refresh = 5;
    store->save(definition);

    const WidgetPayload payload =
        FetchDispatcher::fetch(dataWidget(QStringLiteral("earthquakes-today")), FetchContext{});
    // get_if gives null if the payload holds another type, so the assertion has to come before the
    // pointer is used.
    const auto* snapshot = std::get_if<TemplateSnapshot>(&payload.value);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->rows.size(), 6u);
    // The store is the schedule's lookup: the definition's refresh, clamped.
    EXPECT_EQ(dataWidget(QStringLiteral("earthquakes-today")).refreshInterval(), 30);

    // An empty id and an unknown one are worded differently, so the expected text is built from
    // the same id. ADD_FAILURE is reached only if the fetch returns without throwing.
    for (const QString& id : {QString(), QStringLiteral("gone")}) {
        try {
            FetchDispatcher::fetch(dataWidget(id), FetchContext{});
            ADD_FAILURE();
        } catch (const TemplateError& error) {
            EXPECT_EQ(error.errorDescription(),
                      TemplateError::missingDefinition(id).errorDescription());
        }
    }
    TemplateStore::setSharedForTesting(nullptr);
    // The lookup goes through the shared store as well: once that is cleared the definition is not
    // found, although the local store still exists.
    EXPECT_FALSE(TemplateDefinitionLookup::definition(QStringLiteral("earthquakes-today")));
}

// A value written by hand into a definition file moves into the keychain, bound to the file's
// request origin, and leaves the file; after the address is moved by hand it is not sent.
TEST(TemplateDispatch, AHandWrittenHeaderValueMovesToTheKeychainAndStaysWithItsServer)
{
    QTemporaryDir dir;
    // The fake is not handed to the store, yet the moved value turns up in it below; it has to
    // exist before the store is used.
    FakeKeychain keychain;
    // Both servers answer /usgs with the same fixture, so only the origin of the request differs
    // between them.
    FixtureServer server, moved;
    server.routeFixture("/usgs", QStringLiteral("datawidgets/usgs-2.5-day.json"));
    moved.routeFixture("/usgs", QStringLiteral("datawidgets/usgs-2.5-day.json"));
    auto store = std::make_shared<TemplateStore>(dir.path(), QString());
    TemplateStore::setSharedForTesting(store);

    TemplateDefinition definition = DataWidgetFixtures::sample(QStringLiteral("earthquakes-today"));
    definition.request.url = server.url(QStringLiteral("/usgs"));
    definition.request.headers = std::map<QString, QString>{
        {QStringLiteral("Authorization"), QStringLiteral("Bearer by-hand")}};
    const QString path = dir.path() + QStringLiteral("/earthquakes-today.json");
    // ASSERT_TRUE needs a function returning void, and a failed open leaves only this lambda. The
    // QFile closes at its end, so the bytes are on disk before the reload that follows.
    const auto writeFile = [&](const TemplateDefinition& d) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(d.toBytes());
    };
    const auto fileBytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    writeFile(definition);
    store->forceReload();

    FetchDispatcher::fetch(dataWidget(QStringLiteral("earthquakes-today")), FetchContext{});
    ASSERT_EQ(server.requests("/usgs").size(), 1u);
    // By the time the first fetch returns, the value has been sent to its server, has left the
    // file and is in the keychain.
    EXPECT_EQ(server.requests("/usgs").front().header("authorization"), "Bearer by-hand");
    EXPECT_FALSE(fileBytes().contains("by-hand"));
    // The account name depends on the definition as well as the header. This definition still has
    // the first server's address, so it leads to the entry made for that origin.
    EXPECT_EQ(keychain.store->item(TemplateStore::keychainService,
                                   *TemplateStore::keychainAccount(definition, "Authorization")),
              QByteArray("Bearer by-hand"));
    // From the keychain at its own server.
    FetchDispatcher::fetch(dataWidget(QStringLiteral("earthquakes-today")), FetchContext{});
    EXPECT_EQ(server.requests("/usgs").back().header("authorization"), "Bearer by-hand");

    // The copy comes from the store because the definition above still holds the written value and
    // would put it back into the file.
    TemplateDefinition away = *store->definition(QStringLiteral("earthquakes-today"));
    away.request.url = moved.url(QStringLiteral("/usgs"));
    writeFile(away);
    store->forceReload();
    FetchDispatcher::fetch(dataWidget(QStringLiteral("earthquakes-today")), FetchContext{});
    ASSERT_EQ(moved.requests("/usgs").size(), 1u);
    // The fetch is not refused here; the request goes out without the value, since the stored
    // entry belongs to the first server's origin.
    EXPECT_EQ(moved.requests("/usgs").front().header("authorization"), "");
    TemplateStore::setSharedForTesting(nullptr);
}

// Without a keyring to take it, a value written by hand into a definition file has nothing
// to bind it to its server: it is sent nowhere, and the tile says why.
TEST(TemplateDispatch, AHandWrittenHeaderValueTheKeyringCannotTakeIsNotSent)
{
    QTemporaryDir dir;
    FakeKeychain keychain;
    keychain.store->setFailing(true);
    FixtureServer server, moved;
    server.routeFixture("/usgs", QStringLiteral("datawidgets/usgs-2.5-day.json"));
    moved.routeFixture("/usgs", QStringLiteral("datawidgets/usgs-2.5-day.json"));
    auto store = std::make_shared<TemplateStore>(dir.path(), QString());
    TemplateStore::setSharedForTesting(store);

    // The second pass overwrites the file with the other address, so neither server gets the
    // value, whichever one the file names.
    for (const FixtureServer* at : {&server, &moved}) {
        TemplateDefinition definition =
            DataWidgetFixtures::sample(QStringLiteral("earthquakes-today"));
        definition.request.url = at->url(QStringLiteral("/usgs"));
        definition.request.headers = std::map<QString, QString>{
            {QStringLiteral("Authorization"), QStringLiteral("Bearer by-hand")}};
        QFile file(dir.path() + QStringLiteral("/earthquakes-today.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(definition.toBytes());
        // The QFile is still in scope during the reload, so it is closed by hand; otherwise
        // buffered bytes might not be in the file yet.
        file.close();
        store->forceReload();

        try {
            FetchDispatcher::fetch(dataWidget(QStringLiteral("earthquakes-today")), FetchContext{});
            ADD_FAILURE() << "fetched";
        } catch (const TemplateError& error) {
            EXPECT_EQ(error.errorDescription(),
                      QStringLiteral("The value of the header \u201CAuthorization\u201D is written "
                                     "in the widget's file and the keyring couldn't store it, so "
                                     "it isn't sent. Check that the keyring is unlocked and try "
                                     "again."));
        }
        // Refusal means no request at all, not one lacking the header as in the moved-address
        // case. Both servers are checked on each pass.
        EXPECT_TRUE(server.requests().empty());
        EXPECT_TRUE(moved.requests().empty());
    }
    TemplateStore::setSharedForTesting(nullptr);
}

} // namespace
