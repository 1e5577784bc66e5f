/*
 * Checks how the preview loader shares, keeps and forgets fetches, using a fake backend whose
 * results arrive only on demand. A call to payload asks the backend for a future; finish then
 * settles that future and runs the event loop so that waiting callbacks fire before the next
 * expectation. The fetch count shows whether an answer came from a new fetch or from what the
 * loader already had.
 */
#include "gallery/WidgetPreviewLoader.h"

#include <QCoreApplication>
#include <QPromise>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A dispatcher whose fetches end when the test says so.
struct FakeDispatcher {
    // Holds the promises in the order the fetches began, and finish uses that position as its
    // index. Keeping them here matters: a QPromise destroyed before it is finished cancels its
    // future.
    std::vector<std::shared_ptr<QPromise<std::optional<WidgetPayload>>>> pending;
    // Only kind fetches are recorded, so positions match those in pending as long as no template
    // fetch has come between.
    std::vector<WidgetSpec> specs;

    // The returned functions capture this dispatcher by pointer, so it must outlive the loader.
    // The tests declare it first for that reason.
    WidgetPreviewLoader::Backend backend()
    {
        WidgetPreviewLoader::Backend b;
        b.fetchKind = [this](const WidgetSpec& spec) {
            specs.push_back(spec);
            auto promise = std::make_shared<QPromise<std::optional<WidgetPayload>>>();
            // Started but given no result, so the future stays running until the test calls
            // finish.
            promise->start();
            pending.push_back(promise);
            return promise->future();
        };
        b.fetchTemplate = [this](const TemplateDefinition&) {
            auto promise = std::make_shared<QPromise<std::optional<WidgetPayload>>>();
            promise->start();
            pending.push_back(promise);
            return promise->future();
        };
        return b;
    }
    // An empty result stands for a failed fetch, but it is still added as a value. The result must
    // come before finish(), since later ones are ignored. The events are processed twice so that
    // work queued by the first pass also runs. Use each index once.
    void finish(std::size_t index, std::optional<WidgetPayload> result)
    {
        pending[index]->addResult(std::move(result));
        pending[index]->finish();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

WidgetPayload moonPayload(double illumination)
{
    MoonSnapshot moon;
    moon.illumination = illumination;
    return WidgetPayload{moon};
}

// Gives -1 for a missing payload, so a failure cannot be mistaken for a real value. A payload of
// another kind makes std::get throw.
double illumination(const std::optional<WidgetPayload>& payload)
{
    return payload ? std::get<MoonSnapshot>(payload->value).illumination : -1;
}

const auto moon = WidgetPreviewSubject::kind(WidgetKind::moon);

} // namespace

TEST(WidgetPreviewLoaderTest, ConcurrentLoadsShareOneFetch)
{
    FakeDispatcher dispatcher;
    WidgetPreviewLoader loader(dispatcher.backend());
    std::vector<double> answers;
    // The returned ticket is dropped here, which does not cancel the request: both callbacks still
    // get 0.5 below.
    loader.payload(moon, {}, [&](auto p) { answers.push_back(illumination(p)); });
    loader.payload(moon, {}, [&](auto p) { answers.push_back(illumination(p)); });
    EXPECT_EQ(loader.fetchCount(), 1);
    EXPECT_FALSE(loader.cachedPayload(moon, {})) << "nothing kept while the fetch runs";
    ASSERT_EQ(dispatcher.specs.size(), 1u);
    EXPECT_EQ(dispatcher.specs[0].kind, WidgetKind::moon);
    // The caller gave neither a span nor an id, so the loader fills in both.
    EXPECT_EQ(dispatcher.specs[0].span, 4);
    EXPECT_FALSE(dispatcher.specs[0].id.isNull());

    dispatcher.finish(0, moonPayload(0.5));
    EXPECT_EQ(answers, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(illumination(loader.cachedPayload(moon, {})), 0.5);
    loader.payload(moon, {}, [&](auto p) { answers.push_back(illumination(p)); });
    EXPECT_EQ(answers.back(), 0.5) << "answered at once from what is kept";
    EXPECT_EQ(loader.fetchCount(), 1);
}

TEST(WidgetPreviewLoaderTest, AFailedKeyIsNotFetchedAgain)
{
    FakeDispatcher dispatcher;
    WidgetPreviewLoader loader(dispatcher.backend());
    int nones = 0;
    loader.payload(moon, {}, [&](auto p) { nones += p ? 0 : 1; });
    dispatcher.finish(0, std::nullopt);
    // Answered without any event processing: the remembered failure calls back at once with no
    // payload, and nones reaches 2 on a single fetch.
    loader.payload(moon, {}, [&](auto p) { nones += p ? 0 : 1; });
    EXPECT_EQ(nones, 2);
    EXPECT_EQ(loader.fetchCount(), 1);
}

TEST(WidgetPreviewLoaderTest, ACancelledCallersFailureIsForgottenButASuccessIsKept)
{
    FakeDispatcher dispatcher;
    WidgetPreviewLoader loader(dispatcher.backend());
    bool called = false;
    auto ticket = loader.payload(moon, {}, [&](auto) { called = true; });
    ticket->cancel();
    dispatcher.finish(0, std::nullopt);
    EXPECT_FALSE(called) << "a cancelled caller hears nothing";
    // This caller stays interested, and its fetch takes index 1.
    loader.payload(moon, {}, [](auto) {});
    EXPECT_EQ(loader.fetchCount(), 2) << "the failure was not remembered";

    // Joins the fetch already pending at index 1 and cancels only its own request. The result
    // still reaches the cache.
    loader.payload(moon, {}, [](auto) {})->cancel();
    dispatcher.finish(1, moonPayload(0.25));
    EXPECT_EQ(illumination(loader.cachedPayload(moon, {})), 0.25);
}

// Data fetched for one configuration is never shown for another.
TEST(WidgetPreviewLoaderTest, TheConfigurationIsPartOfTheKey)
{
    FakeDispatcher dispatcher;
    WidgetPreviewLoader loader(dispatcher.backend());
    WidgetConfig berlin;
    berlin.place = Place{QStringLiteral("Berlin"), 52.52, 13.4};
    loader.payload(moon, {}, [](auto) {});
    dispatcher.finish(0, moonPayload(0.5));
    // The same subject with a place set must miss, although the default configuration has just
    // been cached.
    EXPECT_FALSE(loader.cachedPayload(moon, berlin));
    loader.payload(moon, berlin, [](auto) {});
    EXPECT_EQ(loader.fetchCount(), 2);
    ASSERT_EQ(dispatcher.specs.size(), 2u);
    ASSERT_TRUE(dispatcher.specs[1].config && dispatcher.specs[1].config->place);
    EXPECT_EQ(dispatcher.specs[1].config->place->name, QStringLiteral("Berlin"));

    TemplateDefinition first;
    first.id = QStringLiteral("rates");
    first.request.url = QStringLiteral("https://one.example/");
    // Differs from the first definition only in its request address. key() stays equal because the
    // card is the same, while cacheKey() must change so that data from the old address is not
    // reused.
    TemplateDefinition edited = first;
    edited.request.url = QStringLiteral("https://two.example/");
    const auto a = WidgetPreviewSubject::definition(first);
    const auto b = WidgetPreviewSubject::definition(edited);
    EXPECT_EQ(a.key(), b.key()) << "one card";
    EXPECT_NE(a.cacheKey({}), b.cacheKey({})) << "an edited definition is fetched anew";
}
