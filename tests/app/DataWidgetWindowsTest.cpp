/*
 * Saves one widget definition in a template store on a temporary directory, makes that store the
 * shared one, and checks what AppWindows then reports and opens for it. The shared store is global
 * state, so it is set before the AppWindows object exists and cleared again as the last step.
 */
#include "app/AppWindows.h"

#include "datawidgets/TemplateStore.h"
#include "look/SettingsWindow.h"

#include "FakeKeychain.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DataWidgetWindows, TheShellAnswersFromTheDataWidgetStore)
{
    QTemporaryDir dir;
    FakeKeychain keychain;
    auto store = std::make_shared<TemplateStore>(dir.path(), QString());
    TemplateStore::setSharedForTesting(store);
    store->save(TemplateDefinition::fromBytes(
        R"({"id":"rates","title":"Rates","icon":"chart.bar.fill","span":3,"height":200,)"
        R"("request":{"url":"https://x.test"},"render":{"type":"stat","value":"v"}})"));

    AppWindows windows;
    const auto presentation = windows.templateDefinition(QStringLiteral("rates"));
    ASSERT_TRUE(presentation);
    EXPECT_EQ(presentation->title, "Rates");
    EXPECT_EQ(presentation->effectiveHeight, 200);
    ASSERT_TRUE(presentation->definition);
    EXPECT_EQ(presentation->definition->render.value, "v");
    EXPECT_EQ(windows.templateSpan(QStringLiteral("rates")), 3);
    EXPECT_FALSE(windows.templateDefinition(QStringLiteral("gone")));

    QString savedID;
    QPointer<QWidget> builder = windows.templateBuilder(
        QStringLiteral("rates"), [&](const QString& id, bool) { savedID = id; });
    ASSERT_TRUE(builder);
    EXPECT_EQ(builder->windowTitle(), "Edit Data Widget");
    builder->show();
    builder->close();
    // The widget may be deleted through the event loop, so up to five rounds of at most 20 ms run
    // first. Deferred deletions are then sent by hand, since processEvents does not deliver those
    // posted outside a running loop.
    for (int i = 0; i < 5 && builder; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(builder); // it goes once closed
    TemplateStore::setSharedForTesting(nullptr);
}

} // namespace
