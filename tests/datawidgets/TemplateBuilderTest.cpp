/*
 * Exercises the template builder in two layers. The model tests turn a plain TemplateBuilderForm
 * into a definition or an error message, with no window involved. The window tests drive a
 * TemplateBuilderWindowController over a TemplateStore in a temporary directory, a FakeKeychain
 * and a FixtureServer, and collect what its save callback reports in `saved`. Stored header values
 * arrive and are saved asynchronously, so a test has to wait for a pending read before it uses the
 * window, and for a pending save before it looks at the result.
 */
#include "EditorSave.h"
#include "FakeKeychain.h"
#include "FixtureServer.h"
#include "TestOutput.h"
#include "Waiting.h"

#include "datawidgets/TemplateBuilderModel.h"
#include "datawidgets/TemplateBuilderWindowController.h"
#include "datawidgets/TemplateStore.h"
#include "look/ClosureButton.h"
#include "look/TileView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A form that passes every check for the list renderer. The tests change a field or two from here,
// so a message can be traced to that change.
TemplateBuilderForm listForm(const QString& url)
{
    TemplateBuilderForm form;
    form.title = QStringLiteral("Quakes");
    form.url = url;
    form.list.items = QStringLiteral("features");
    form.list.title = QStringLiteral("properties.place");
    form.list.value = QStringLiteral("properties.mag");
    return form;
}

// Runs the strict build, the one that reports unreadable optional fields, and gives back the first
// complaint. An empty string means the form was accepted.
QString buildError(const TemplateBuilderForm& form)
{
    try {
        TemplateBuilderModel().buildDefinition(form, true);
    } catch (const TemplateBuilderError& error) {
        return error.message();
    }
    return {};
}

TEST(TemplateBuilderModel, ChecksAndTheirMessages)
{
    const TemplateBuilderForm good = listForm(QStringLiteral("https://x.test/a.json"));
    // The limits are tried from both sides: 12 passes and 13 fails, 720 passes and 149 fails,
    // 86400 passes and 86401 fails. An empty optional field is fine and means unset, and " +7 "
    // reads as 7 because blanks and a plus sign are allowed.
    const struct {
        std::function<void(TemplateBuilderForm&)> change;
        const char* message;
    } cases[] = {
        {[](auto&) {}, ""},
        {[](auto& f) { f.span = "12"; }, ""},
        {[](auto& f) { f.span = "13"; }, "Span must be between 2 and 12."},
        {[](auto& f) { f.span = ""; }, ""},
        {[](auto& f) {
             // Two faults at once fix the order of the checks: the span is reported before the
             // missing title.
             f.span = "six";
             f.title = "";
         },
         "Span must be a whole number."},
        {[](auto& f) { f.span = " +7 "; }, ""},
        {[](auto& f) { f.span = "7.5"; }, "Span must be a whole number."},
        {[](auto& f) { f.height = "149"; }, "Height must be between 150 and 720."},
        {[](auto& f) { f.height = "720"; }, ""},
        {[](auto& f) { f.refresh = "29"; }, "Refresh must be between 30 seconds and 24 hours."},
        {[](auto& f) { f.refresh = "86400"; }, ""},
        {[](auto& f) { f.refresh = "86401"; }, "Refresh must be between 30 seconds and 24 hours."},
        {[](auto& f) { f.url = "HTTPS://x.test/a"; }, ""},
        {[](auto& f) { f.url = "ftp://x.test/a"; }, "Enter a valid http or https request URL."},
        {[](auto& f) { f.title = " "; }, "Give the widget a title."},
        {[](auto& f) { f.headers = "{}"; }, ""},
        {[](auto& f) { f.headers = "[]"; }, "Headers must be a JSON object with string values."},
        {[](auto& f) { f.headers = R"({"X-Key": 1})"; },
         "Headers must be a JSON object with string values."},
        {[](auto& f) { f.headers = R"({"X Key": "v"})"; },
         "The header “X Key” is not valid: names are single words and values have no line breaks."},
        {[](auto& f) { f.thresholds = "[]"; }, ""},
        {[](auto& f) { f.thresholds = "{}"; },
         "Thresholds must be a JSON array of {\"min\", \"max\", \"color\"} objects."},
        {[](auto& f) { f.list.title = ""; }, "The list renderer needs a title path."},
        {[](auto& f) { f.list.valueDecimals = "x"; }, "Value decimals must be a whole number."},
        {[](auto& f) {
             f.renderer = 3;
             f.table.items = "features";
             // A header text without a key path counts as a column someone began to set up, so it
             // is an error and isn't skipped.
             f.columns = {TemplateBuilderForm::Column{"Head", "", "", 0, 0, "", "", "", {}}};
         },
         "Every table column with settings needs a key path."},
        {[](auto& f) {
             f.renderer = 3;
             f.table.items = "features";
             // A wholly blank column is skipped instead, which leaves no column at all and gives
             // the other message.
             f.columns = {TemplateBuilderForm::Column{}};
         },
         "Add at least one table column with a key path."},
        {[](auto& f) { f.renderer = 5; }, "Add at least one block in the JSON tab for this panel."},
        {[](auto& f) { f.renderer = 4; },
         "The image renderer needs an image URL path or static URL."},
    };
    for (const auto& c : cases) {
        // A fresh copy each time, so one case's change can't leak into the next.
        TemplateBuilderForm form = good;
        c.change(form);
        EXPECT_EQ(buildError(form), QString::fromUtf8(c.message)) << c.message;
    }
    // Outside a test or a save, unreadable optional fields are simply left out.
    TemplateBuilderForm loose = good;
    loose.headers = "[1]";
    loose.span = "six";
    // The same kind of input that the strict build rejects: here the span "six" and the array
    // given as headers end up as unset fields, and nothing is thrown.
    const TemplateDefinition d = TemplateBuilderModel().buildDefinition(loose, false);
    EXPECT_FALSE(d.request.headers);
    EXPECT_FALSE(d.span);
}

TEST(TemplateBuilderModel, IdentifiersAndSummaries)
{
    EXPECT_EQ(TemplateBuilderModel::slug(QStringLiteral("Hello, World!")), "hello-world");
    // Letters outside ASCII are dropped and not replaced by a base letter, so "Café" gives "caf".
    EXPECT_EQ(TemplateBuilderModel::slug(QString::fromUtf8("Café Menu")), "caf-menu");
    EXPECT_EQ(TemplateBuilderModel::slug(QStringLiteral("--")), "");
    TemplateBuilderForm form;
    form.id = QStringLiteral("--");
    // A typed id with nothing usable in it, and no title to fall back on, ends at the fixed name.
    EXPECT_EQ(TemplateBuilderModel().resolvedID(form), "data-widget");
    // A model made for an existing widget returns that id untouched, even one that slug() would
    // change, so editing can't rename the widget.
    EXPECT_EQ(TemplateBuilderModel(QStringLiteral("Odd ID")).resolvedID(form), "Odd ID");
    // The callback answers whether an id is free. "rates" and "rates-2" are taken, so the count,
    // which starts at 2, goes on to 3.
    QStringList taken{"rates", "rates-2"};
    EXPECT_EQ(TemplateBuilderModel::uniqueID(
                  "rates", [&](const QString& id) { return !taken.contains(id); }),
              "rates-3");

    TemplateSnapshot s;
    s.renderer = TemplateRendererKind::stat;
    EXPECT_EQ(TemplateBuilderModel::testSummary(s), QString::fromUtf8("OK — value"));
    s.renderer = TemplateRendererKind::image;
    s.image = TemplateImage{};
    EXPECT_EQ(TemplateBuilderModel::testSummary(s), QString::fromUtf8("OK — image (no data)"));
    s.renderer = TemplateRendererKind::sparkline;
    // The summary counts the points of the series, here 24, and needs none of the other fields.
    s.spark = TemplateSpark{std::vector<double>(24, 1.0), {}, {}, {}, {}};
    EXPECT_EQ(TemplateBuilderModel::testSummary(s), QString::fromUtf8("OK — 24 points"));
}

// ---- the window

class TemplateBuilderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<TemplateStore>(dir.path(), QString());
        server.routeFixture("/usgs", QStringLiteral("datawidgets/usgs-2.5-day.json"));
    }

    // Without an id the window makes a new widget, with one it edits that widget. The window keeps
    // a callback into this fixture and a plain pointer to the store, so it must be gone before the
    // fixture is; the tests hold it in a local variable.
    std::unique_ptr<TemplateBuilderWindowController>
    open(std::optional<QString> editing = std::nullopt)
    {
        auto window = std::make_unique<TemplateBuilderWindowController>(
            editing,
            [this](const TemplateDefinition& d, bool created) { saved.emplace_back(d, created); },
            store.get());
        // As it shows once the keyring has given the stored header values.
        EXPECT_TRUE(Waiting::until([&] { return !window->headersPending(); }));
        return window;
    }

    // Save Widget, and the wait for the keyring to store the values.
    static void saveAndWait(TemplateBuilderWindowController& window)
    {
        window.saveTapped();
        // The window stops saving first, then the keychain's own work is given time to finish, so
        // a test can read stored values straight after this.
        EXPECT_TRUE(Waiting::until([&] { return !window.isSaving(); }));
        EXPECT_TRUE(keychainSettled());
    }

    // Waits for the running test to end, a few seconds at most.
    static void waitForTest(TemplateBuilderWindowController& window)
    {
        // Running out of time isn't reported here. The button is then still disabled, and the
        // caller's next check of the status text fails. Events are processed inside the loop
        // because the window can't take in the result while this thread is blocked.
        QElapsedTimer timer;
        timer.start();
        while (!window.testButton()->isEnabled() && timer.elapsed() < 10'000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Declared first and so destroyed last: the store that works in this directory is gone before
    // the directory is removed.
    QTemporaryDir dir;
    FakeKeychain keychain;
    FixtureServer server;
    std::unique_ptr<TemplateStore> store;
    // One entry per completed save: the definition, and whether the widget was newly created.
    std::vector<std::pair<TemplateDefinition, bool>> saved;
};

TEST_F(TemplateBuilderWindowTest, ANewWidgetStartsFromTheDefaults)
{
    auto window = open();
    EXPECT_EQ(window->windowTitle(), "New Data Widget");
    const TemplateBuilderForm form = window->readForm();
    EXPECT_EQ(form.icon, "square.grid.2x2");
    EXPECT_EQ(form.accent, "#E8833A");
    EXPECT_EQ(form.span, "6");
    EXPECT_EQ(form.refresh, "300");
    EXPECT_EQ(form.list.limit, "");
    EXPECT_TRUE(window->idField()->isEnabled());
    // One blank row is there from the start; the model skips it while it stays blank.
    EXPECT_EQ(window->columnRows().size(), 1u);
    EXPECT_EQ(window->statusText(), "Fill in the form and press Test.");
    // Asks isHidden and not isVisible, because the window is never shown here and isVisible would
    // be false for every part of it.
    EXPECT_FALSE(window->rendererStack(0)->isHidden());
    EXPECT_TRUE(window->rendererStack(3)->isHidden());
    window->setRenderer(3);
    EXPECT_TRUE(window->thresholdsStack()->isHidden());
    EXPECT_FALSE(window->rendererStack(3)->isHidden());
}

TEST_F(TemplateBuilderWindowTest, TestFetchesThePreviewAndSaveAddsTheWidget)
{
    auto window = open();
    TemplateBuilderForm form = listForm(server.url(QStringLiteral("/usgs")));
    form.list.limit = QStringLiteral("12");
    // One above the limit. Going to the preview tab checks the form, so the message appears
    // without a test being started.
    form.span = QStringLiteral("13");
    window->writeForm(form);
    window->selectTab(TemplateBuilderWindowController::previewTab);
    EXPECT_EQ(window->statusText(), "Span must be between 2 and 12.");
    EXPECT_TRUE(window->statusIsError());

    form.span = QStringLiteral("6");
    window->writeForm(form);
    window->runTest();
    // The button stays disabled while a test runs, which is also the sign waitForTest looks for.
    EXPECT_FALSE(window->testButton()->isEnabled());
    waitForTest(*window);
    // The row count follows the limit of 12 set in the form.
    EXPECT_EQ(window->statusText(), QString::fromUtf8("OK — 12 rows"));
    // An ASSERT, since the next line dereferences the tile.
    ASSERT_TRUE(window->previewTile());
    EXPECT_TRUE(window->previewTile()->isPreview());

    // A renderer change drops the running test and its result.
    window->runTest();
    // Changed while the second test is still running: the button comes back at once, with no wait
    // for the answer, and the tile of the first test is gone too.
    window->setRenderer(1);
    EXPECT_TRUE(window->testButton()->isEnabled());
    EXPECT_FALSE(window->previewTile());
    // Back to the list renderer, whose paths the form has filled in, so the save below passes the
    // checks.
    window->setRenderer(0);

    // Takes the id that the title "Quakes" would give, so the new widget has to become quakes-2
    // and not overwrite this one.
    store->save(TemplateDefinition::fromBytes(
        R"({"id":"quakes","title":"Taken","request":{"url":"https://x.test"},"render":{"type":"list"}})"));
    window->saveTapped();
    // No wait is needed: the form has no headers, so nothing goes to the keyring and the callback
    // has run by the time saveTapped returns.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].first.id, "quakes-2");
    EXPECT_TRUE(saved[0].second);
    EXPECT_TRUE(store->definition("quakes-2"));
}

TEST_F(TemplateBuilderWindowTest, TheJsonTabRefusesWhatItCannotRead)
{
    auto window = open();
    window->writeForm(listForm(QStringLiteral("https://x.test/a")));
    // Going to this tab writes the form out as JSON, which is why the items path shows up in the
    // editor.
    window->selectTab(TemplateBuilderWindowController::jsonTab);
    EXPECT_TRUE(window->jsonEditor()->toPlainText().contains("\"features\""));
    window->jsonEditor()->setPlainText(QStringLiteral("   "));
    window->selectTab(TemplateBuilderWindowController::formTab);
    EXPECT_EQ(window->statusText(), "The JSON editor is empty.");
    // The switch is refused and the editor stays in front, so the text can be corrected and the
    // form keeps its values.
    EXPECT_EQ(window->currentTab(), TemplateBuilderWindowController::jsonTab);

    window->jsonEditor()->setPlainText(QStringLiteral(R"({"id":"x","title":"X","request":)"
                                                      R"({"url":"https://x.test"},"render":)"
                                                      R"({"type":"stat","value":"v"}})"));
    window->selectTab(TemplateBuilderWindowController::formTab);
    EXPECT_EQ(window->currentTab(), TemplateBuilderWindowController::formTab);
    // Index 1 is the stat renderer: the definition read from the JSON has changed the form's
    // choice from list.
    EXPECT_EQ(window->readForm().renderer, 1);
    EXPECT_EQ(window->readForm().stat.value, "v");
}

// Opening and saving while the keyring asks (an unlock) and answers only after the wait
// limit: the window answers all along, the stored values fill in when the keyring answers,
// and the file is written only once the keyring has stored the values.
TEST_F(TemplateBuilderWindowTest, TheBuilderAnswersWhileTheKeyringAsks)
{
    // Reads what the given keyring holds for the header. The account is derived from the
    // definition in the store, so the widget must exist; a missing item gives an empty string.
    const auto item = [&](const FakeKeychain& keyring) {
        const TemplateDefinition d = *store->definition("secure");
        const auto account = TemplateStore::keychainAccount(d, QStringLiteral("Authorization"));
        const auto bytes = keyring.store->item(TemplateStore::keychainService, *account);
        return bytes ? QString::fromUtf8(*bytes) : QString();
    };
    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "closed before the keyring answers" : "answered late");
        // A keyring with a wait limit of 30 milliseconds, new for each round. It is made before
        // the widget is saved, so the old header value lands in this one and can be read back from
        // it.
        FakeKeychain slow(std::chrono::milliseconds(30));
        saved.clear();
        // Saving again at the start of each round puts back the title and value that the first
        // round changed.
        store->save(TemplateDefinition::fromBytes(
            R"({"id":"secure","title":"Secure","request":{"url":"https://api.test/v1",)"
            R"("headers":{"Authorization":"Bearer old"}},"render":{"type":"stat","value":"v"}})"));
        int pings = 0;
        QTimer ping;
        // Counts turns of the event loop. If the window blocked this thread while waiting for the
        // keyring, the count would stand still.
        QObject::connect(&ping, &QTimer::timeout, [&] { ++pings; });
        ping.start(1);

        // Held before the window is made, so that its first read gets stuck.
        slow.store->hold();
        // Made directly and not through open(), which would wait for a read that can't finish yet.
        TemplateBuilderWindowController window(
            QStringLiteral("secure"),
            [this](const TemplateDefinition& d, bool created) { saved.emplace_back(d, created); },
            store.get());
        EXPECT_TRUE(window.headersPending());
        EXPECT_EQ(window.statusText(), Keychain::waitingText());
        // Both conditions matter: twenty pings show that the event loop kept running, and
        // isWaiting shows that the keyring has been slow enough for the waiting state.
        ASSERT_TRUE(Waiting::until([&] { return pings >= 20 && Keychain::isWaiting(); }));
        // A save now would take the stored value for none: it waits too.
        window.saveTapped();
        EXPECT_FALSE(window.isSaving());
        EXPECT_TRUE(saved.empty());
        slow.store->release();
        ASSERT_TRUE(Waiting::until([&] { return !window.headersPending(); }));
        // The stored value has arrived, but the field shows the mask in its place.
        EXPECT_TRUE(window.headersField()->text().contains(TemplateBuilderModel::secretMask()));
        EXPECT_EQ(window.statusText(), "Editing Secure.");

        TemplateBuilderForm form = window.readForm();
        form.title = QStringLiteral("Secure again");
        form.headers = QStringLiteral(R"({"Authorization":"Bearer new"})");
        window.writeForm(form);
        // Held a second time, now to stop the write that the save makes.
        slow.store->hold();
        // The count goes on from the first wait, so twenty further pings are needed to show that
        // the window also answers during the save.
        const int before = pings;
        window.saveTapped();
        EXPECT_TRUE(window.isSaving());
        EXPECT_EQ(window.statusText(), Keychain::waitingText());
        ASSERT_TRUE(Waiting::until([&] { return pings >= before + 20 && Keychain::isWaiting(); }));
        EXPECT_TRUE(saved.empty());
        EXPECT_EQ(store->definition("secure")->title, "Secure") << "the file waits for the keyring";
        if (closedFirst)
            window.close();
        slow.store->release();
        ASSERT_TRUE(Waiting::until([&] { return !window.isSaving(); }));
        ASSERT_TRUE(keychainSettled());
        // Closing the window before the keyring answers gives the save up: no callback, and both
        // title and header value stay as they were. Left open, the same save goes through and both
        // are new.
        EXPECT_EQ(saved.size(), closedFirst ? 0u : 1u);
        EXPECT_EQ(store->definition("secure")->title, closedFirst ? "Secure" : "Secure again");
        EXPECT_EQ(item(slow), closedFirst ? "Bearer old" : "Bearer new");
    }
}

// The keyring could not give the stored header values (it failed, or none runs): the window
// says so in the error colour, and Save keeps saying so instead of waiting for a read that
// nothing will make again. Nothing is stored.
TEST_F(TemplateBuilderWindowTest, SaveAfterAFailedHeaderReadRefusesInsteadOfWaiting)
{
    // Saved while the keyring still works, so there is a stored value that the window will later
    // fail to read.
    store->save(TemplateDefinition::fromBytes(
        R"({"id":"secure","title":"Secure","request":{"url":"https://api.test/v1",)"
        R"("headers":{"Authorization":"Bearer old"}},"render":{"type":"stat","value":"v"}})"));
    const TemplateDefinition stored = *store->definition("secure");
    const auto account = *TemplateStore::keychainAccount(stored, QStringLiteral("Authorization"));
    // Reads through the same fake that is made to fail, so it tells something only while the
    // keyring works. That is why each case switches its failure off before the last check.
    const auto kept = [&] { return keychain.store->item(TemplateStore::keychainService, account); };
    // Establishes that the value was there to begin with; without this the final check could not
    // show that it survived.
    ASSERT_EQ(kept(), "Bearer old");

    struct Case {
        const char* name;
        std::function<void(bool)> set;
    };
    const std::vector<Case> cases = {
        {"the keyring fails", [&](bool on) { keychain.store->setFailing(on); }},
        {"no keyring runs", [&](bool on) { keychain.store->setNoKeyring(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switched on before the window opens, so that its read of the headers is the call that
        // fails.
        c.set(true);
        // open() still returns: a failed read ends the pending state just as a successful one
        // does.
        auto window = open(QStringLiteral("secure"));
        EXPECT_EQ(window->statusText(), TemplateBuilderWindowController::headersUnreadText());
        EXPECT_TRUE(window->statusIsError());

        TemplateBuilderForm form = window->readForm();
        form.title = QStringLiteral("Secure again");
        // Even a complete new value typed by the user doesn't get the save through, since the
        // stored ones were never read.
        form.headers = QStringLiteral(R"({"Authorization":"Bearer new"})");
        window->writeForm(form);
        window->saveTapped();
        EXPECT_FALSE(window->isSaving());
        EXPECT_EQ(window->statusText(), TemplateBuilderWindowController::headersUnreadText());
        EXPECT_TRUE(window->statusIsError());
        // Still so once the keychain's thread has had its turn: no late save, no wait.
        EXPECT_TRUE(keychainSettled());
        EXPECT_EQ(window->statusText(), TemplateBuilderWindowController::headersUnreadText());
        EXPECT_TRUE(saved.empty());
        EXPECT_EQ(store->definition("secure")->title, "Secure");
        // Also leaves the keyring working for the next case.
        c.set(false);
        EXPECT_EQ(kept(), "Bearer old");
    }
}

TEST_F(TemplateBuilderWindowTest, StoredSecretsNeverShowAndStayBoundToTheirAddress)
{
    // The method is in lower case in the file and comes back as PUT after the save. It has to
    // survive a trip through the form.
    TemplateDefinition d = TemplateDefinition::fromBytes(
        R"({"id":"secure","title":"Secure","request":{"url":"https://api.test/v1","method":"put",)"
        R"("headers":{"Authorization":"Bearer s3cret"}},"render":{"type":"list","items":"a",)"
        R"("title":"t","value":"v"}})");
    store->save(d);

    auto window = open(QStringLiteral("secure"));
    EXPECT_EQ(window->windowTitle(), "Edit Data Widget");
    EXPECT_FALSE(window->idField()->isEnabled());
    EXPECT_EQ(window->statusText(), "Editing Secure.");
    EXPECT_FALSE(window->headersField()->text().contains("s3cret"));
    EXPECT_TRUE(window->headersField()->text().contains(TemplateBuilderModel::secretMask()));
    // The JSON tab is a second place where the value could show, so it is checked as well as the
    // form field.
    window->selectTab(TemplateBuilderWindowController::jsonTab);
    EXPECT_FALSE(window->jsonEditor()->toPlainText().contains("s3cret"));
    window->selectTab(TemplateBuilderWindowController::formTab);

    // Saving from the form keeps the method the file holds and the stored value.
    saveAndWait(*window);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].first.request.method, "PUT");
    EXPECT_FALSE(saved[0].second);
    const TemplateDefinition reloaded = *store->definition("secure");
    // Asks the store for the value itself, since the window shows nothing but the mask.
    EXPECT_EQ(store->headerValues(reloaded).at("Authorization"), "Bearer s3cret");

    // Another host never gets the stored value.
    auto again = open(QStringLiteral("secure"));
    TemplateBuilderForm form = again->readForm();
    // The host changes while the header keeps its mask. The stored value belongs to the old
    // address, so the save asks for it again, and `saved` still has the one entry from before.
    form.url = QStringLiteral("https://elsewhere.test/v1");
    again->writeForm(form);
    saveAndWait(*again);
    EXPECT_TRUE(again->statusIsError());
    EXPECT_TRUE(again->statusText().startsWith(QString::fromUtf8("Enter the value of the header")));
    EXPECT_EQ(saved.size(), 1u);
}

} // namespace

namespace {

TEST_F(TemplateBuilderWindowTest, TheFormForReview)
{
    // The first column has a header, an alignment and decimals, the second just a key path, so the
    // picture shows a full row and a sparse one.
    TemplateDefinition d = TemplateDefinition::fromBytes(
        R"({"id":"quakes","title":"Quakes","request":{"url":"https://x.test/feed"},)"
        R"("render":{"type":"table","items":"features","columns":[{"key":"properties.mag",)"
        R"("header":"Mag","align":"right","decimals":1},{"key":"properties.place"}]}})");
    store->save(d);
    auto window = open(QStringLiteral("quakes"));
    window->show();
    // Lets the pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const QImage form = window->grab().toImage();
    ASSERT_TRUE(form.save(TestOutput::path(QStringLiteral("datawidgets-png/builder-form.png"))));
    // QImage counts device pixels, so this size depends on the display's scale factor as well as
    // on the window.
    EXPECT_EQ(form.size(), QSize(820, 740));
    // One row per stored column, with no blank row added as there is for a new widget.
    EXPECT_EQ(window->columnRows().size(), 2u);
    window->selectTab(TemplateBuilderWindowController::jsonTab);
    QApplication::processEvents();
    ASSERT_TRUE(window->grab().toImage().save(
        TestOutput::path(QStringLiteral("datawidgets-png/builder-json.png"))));
}

} // namespace

namespace {

TEST_F(TemplateBuilderWindowTest, ReturnInTheJsonEditorIsANewLineNotASave)
{
    auto window = open();
    window->writeForm(listForm(QStringLiteral("https://x.test/a")));
    window->show();
    // Keyboard focus goes to a widget in the active window, so the window is shown and activated
    // before setFocus.
    window->activateWindow();
    window->selectTab(TemplateBuilderWindowController::jsonTab);
    window->jsonEditor()->setFocus();
    QApplication::processEvents();
    // In a QPlainTextEdit each line of text is one block, so the Return key should raise the count
    // by exactly one.
    const int lines = window->jsonEditor()->blockCount();
    QTest::keyClick(window->jsonEditor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(window->jsonEditor()->blockCount(), lines + 1);
    // Anywhere else Return saves.
    window->selectTab(TemplateBuilderWindowController::formTab);
    // A single-line field has no use for Return itself, so the key reaches the window's save. The
    // form is still the valid one written above, and one entry is expected.
    window->idField()->setFocus();
    QTest::keyClick(window->idField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(saved.size(), 1u);
}

} // namespace
