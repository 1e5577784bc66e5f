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
    TemplateStore::setSharedForTesting(store);

    TemplateDefinition definition = DataWidgetFixtures::sample(QStringLiteral("earthquakes-today"));
    definition.request.url = server.url(QStringLiteral("/usgs"));
    definition.refresh = 5;
    store->save(definition);

    const WidgetPayload payload =
        FetchDispatcher::fetch(dataWidget(QStringLiteral("earthquakes-today")), FetchContext{});
    const auto* snapshot = std::get_if<TemplateSnapshot>(&payload.value);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->rows.size(), 6u);
    // The store is the schedule's lookup: the definition's refresh, clamped.
    EXPECT_EQ(dataWidget(QStringLiteral("earthquakes-today")).refreshInterval(), 30);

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
    EXPECT_FALSE(TemplateDefinitionLookup::definition(QStringLiteral("earthquakes-today")));
}

} // namespace
