/*
 * Drives the custom widget's settings form as a user would: fill in fields, press Test or Save,
 * then look at the resulting config, the keyring and the requests a local server received. A save
 * has two steps, first prepareSave, which checks the headers and writes their secrets, then apply,
 * which fills the config. The config carries a header's id, name and origin, while its value lives
 * in the keyring under an account made from id and origin. Some tests go through the settings
 * window instead, to see when it closes, stays open or waits for the keyring.
 */
#include "datawidgets/CustomEditor.h"

#include "EditorSave.h"
#include "FakeKeychain.h"
#include "FixtureServer.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "Waiting.h"

#include "datawidgets/CustomService.h"
#include "look/ClosureButton.h"
#include "look/FieldRow.h"
#include "model/JsonCoder.h"
#include "platform/Keychain.h"
#include "settings/WidgetEditors.h"
#include "settings/WidgetSettingsController.h"
#include "store/FetchDispatcher.h"
#include "tiles/CustomTile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Has to equal the service name the editor stores under, or each lookup here would find nothing.
const QString service = QStringLiteral("com.korrim.vantobel.custom-headers");

// The in-memory keychain, seen through this test's one service: it can refuse writes to chosen
// accounts, and hold every call unanswered (a prompt of its own left open) until released.
struct Keyring {
    // Shared with Keychain, which is given this same store, so a test sees what the editor wrote
    // and can alter how later calls are answered.
    const std::shared_ptr<FakeKeychain::Store> store = std::make_shared<FakeKeychain::Store>();

    void put(const QString& account, const QString& value)
    {
        store->put(service, account, value.toUtf8());
    }
    // Gives nullopt when there is no such item, which differs from an item with an empty value;
    // the deletion checks rest on this.
    std::optional<QString> item(const QString& account) const
    {
        const std::optional<QByteArray> bytes = store->item(service, account);
        return bytes ? std::optional(QString::fromUtf8(*bytes)) : std::nullopt;
    }
    void refuse(const QString& account) { store->refuseWrites(account); }
    void hold() { store->hold(); }
    std::size_t heldCalls() const { return store->heldCalls(); }
    void release() { store->release(); }
};

// Puts the in-memory keyring in place for each test and serves one JSON answer at /data. Its
// helpers save, run the form's test request and reach header rows, so that each test holds only
// the steps it is about.
class CustomEditorTest : public ::testing::Test {
protected:
    CustomEditorTest()
    {
        // Members are built before this body runs, so the keyring exists. The two seconds are the
        // wait limit for an answer, which one test below shortens.
        Keychain::replaceStoreForTesting(keyring->store, std::chrono::seconds(2));
        server.routeFixture("/data", QStringLiteral("datawidgets/custom-answer.json"));
    }
    // The body runs before the members are destroyed, so Keychain lets go of the store while the
    // fixture still holds it.
    ~CustomEditorTest() override { Keychain::replaceStoreForTesting(nullptr); }

    // Scheme, host and port without a path. The port is known only at run time, and the host has
    // to be spelled as in the URL, since localhost would be another origin.
    QString origin() const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(server.port());
    }

    // Where a header's value saved for the fixture server is kept.
    QString account(const QUuid& id) const { return CustomConfig::keychainAccount(id, origin()); }

    // Builds a header as a saved config holds it: marked as having a secret, its value left empty,
    // bound to the server's origin. The value itself goes to the keyring only.
    CustomConfig::Header stored(const QString& name, const QString& value)
    {
        CustomConfig::Header header{QUuid::createUuid(), name, true, QString(), origin()};
        keyring->put(account(header.id), value);
        return header;
    }

    // Runs both steps of a save. A refused one gives nullopt before apply is reached, so tests
    // that read the result with -> rely on the save having succeeded.
    static std::optional<CustomConfig> saved(CustomEditor& editor)
    {
        if (!prepareSaveAndWait(editor))
            return std::nullopt;
        WidgetConfig config;
        editor.apply(config);
        return config.custom;
    }

    // Presses Test and returns the status once the outcome is in.
    static QString tested(CustomEditor& editor)
    {
        // Set up before the click, because a request that fails its checks may finish within it.
        // Waiting for a signal that has already come would use up the full five seconds, hence the
        // check below.
        QSignalSpy finished(&editor, &CustomEditor::testFinished);
        editor.testButton()->click();
        if (finished.isEmpty())
            finished.wait(5000);
        return editor.testStatus();
    }

    // Counts the rows as they are now, so after a removal the later rows move up by one. An index
    // past the end throws.
    static FieldRow* row(CustomEditor& editor, int index)
    {
        return editor.headerRows().at(size_t(index));
    }

    // Declared first, so it is created before the keyring and the server and destroyed after them.
    TempHome home;
    std::shared_ptr<Keyring> keyring = std::make_shared<Keyring>();
    FixtureServer server;
};

} // namespace

TEST_F(CustomEditorTest, OpensFromDefaultsAndSavesTheFormsFieldsAsRead)
{
    WidgetSpec spec;
    spec.kind = WidgetKind::custom;
    // The spec has no config, so what the form shows next are the defaults.
    std::unique_ptr<SettingsEditor> made(WidgetEditors::make(spec, {}));
    auto* editor = qobject_cast<CustomEditor*>(made.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Custom"));
    EXPECT_EQ(editor->refreshField()->text(), QStringLiteral("300"));
    EXPECT_EQ(editor->rendererPopup()->currentText(), QStringLiteral("Stat"));
    EXPECT_EQ(editor->methodPopup()->currentText(), QStringLiteral("GET"));
    EXPECT_TRUE(editor->bodyContainer()->isHidden());
    EXPECT_TRUE(editor->headerRows().empty());
    EXPECT_EQ(editor->testStatus(), QStringLiteral("Not tested yet."));

    for (const auto& [stored, shown] :
         {std::pair<qint64, const char*>{5, "30"}, {100000, "86400"}}) {
        // An interval is brought into the range 30 to 86400 when the form opens: 5 shows as 30 and
        // 100000 as 86400.
        CustomConfig config;
        config.refreshSeconds = stored;
        EXPECT_EQ(CustomEditor(config).refreshField()->text(), QString::fromLatin1(shown));
    }
    for (const auto& [typed, kept] :
         {std::pair<const char*, qint64>{"5", 5}, {"5 min", 300}, {"", 300}, {"+45", 45}}) {
        // What is typed is not brought into that range on saving: 5 stays 5. Text that is no whole
        // number, such as "5 min" or nothing at all, falls back to 300, and "+45" is read as 45.
        editor->refreshField()->setText(QString::fromLatin1(typed));
        EXPECT_EQ(saved(*editor)->refreshSeconds, kept) << typed;
    }

    // The method chosen is the method saved, and the body as typed.
    editor->methodPopup()->setCurrentIndex(1);
    EXPECT_FALSE(editor->bodyContainer()->isHidden());
    editor->bodyField()->setText(QStringLiteral(" {\"q\": 1} "));
    std::optional<CustomConfig> post = saved(*editor);
    EXPECT_EQ(post->method, CustomMethod::post);
    // The body keeps its outer spaces, unlike a header's value, which is trimmed.
    EXPECT_EQ(post->body, QStringLiteral(" {\"q\": 1} "));
    EXPECT_EQ(CustomEditor(*post).methodPopup()->currentText(), QStringLiteral("POST"));
}

TEST_F(CustomEditorTest, TheChosenRendererDecidesWhichPathsAreKept)
{
    CustomConfig config;
    config.valuePath = QStringLiteral("data.current.temp");
    config.labelPath = QStringLiteral("stat.label");
    config.detailPath = QStringLiteral("stat.detail");
    CustomEditor editor(config);
    // isHidden is asked rather than isVisible, since the editor is never shown and isVisible would
    // be false for both sections.
    EXPECT_FALSE(editor.statStack()->isHidden());
    EXPECT_TRUE(editor.listStack()->isHidden());

    editor.rendererPopup()->setCurrentIndex(1);
    EXPECT_TRUE(editor.statStack()->isHidden());
    EXPECT_FALSE(editor.listStack()->isHidden());
    // The items path is trimmed on saving. The title path is not: left empty it becomes "title",
    // otherwise it is kept with its spaces.
    editor.itemsField()->setText(QStringLiteral(" items "));
    editor.itemTitleField()->setText(QString());
    std::optional<CustomConfig> list = saved(editor);
    EXPECT_EQ(list->renderer, CustomRenderer::list);
    EXPECT_EQ(list->itemsPath, QStringLiteral("items"));
    EXPECT_EQ(list->itemTitlePath, QStringLiteral("title"));
    // The stat fields still hold their texts; only the saved config leaves out the paths the list
    // does not use.
    EXPECT_TRUE(list->valuePath.isEmpty() && list->labelPath.isEmpty() &&
                list->detailPath.isEmpty());
    editor.itemTitleField()->setText(QStringLiteral(" name "));
    EXPECT_EQ(saved(editor)->itemTitlePath, QStringLiteral(" name "));

    // Back to a renderer that uses the detail path: the text has outlived the switch to the list,
    // which shows that switching clears no fields.
    editor.rendererPopup()->setCurrentIndex(2);
    editor.sparkLabelField()->setText(QStringLiteral("spark.label"));
    std::optional<CustomConfig> spark = saved(editor);
    EXPECT_EQ(spark->labelPath, QStringLiteral("spark.label"));
    EXPECT_EQ(spark->detailPath, QStringLiteral("stat.detail")); // shown in both sections
    EXPECT_TRUE(spark->itemsPath.isEmpty());
}

TEST_F(CustomEditorTest, SecretsAreCreatedKeptReplacedAndDeletedOnlyOnSave)
{
    CustomConfig config;
    config.url = server.url(QStringLiteral("/data"));
    // Four stored headers, one for each fate: a new value, no change, a blanked name and a removed
    // row.
    const CustomConfig::Header replaced =
        stored(QStringLiteral("X-Replace"), QStringLiteral("old"));
    const CustomConfig::Header kept = stored(QStringLiteral("X-Keep"), QStringLiteral("kept"));
    const CustomConfig::Header renamedAway = stored(QStringLiteral("X-Blank"), QStringLiteral("b"));
    const CustomConfig::Header removed = stored(QStringLiteral("X-Removed"), QStringLiteral("r"));
    config.headers = {replaced, kept, renamedAway, removed};
    CustomEditor editor(config);
    ASSERT_EQ(editor.headerRows().size(), 4u);
    // The stored value is never put into the field. An empty field therefore means "keep it", and
    // the placeholder says so.
    EXPECT_TRUE(row(editor, 1)->fields()[1]->text().isEmpty());
    EXPECT_EQ(row(editor, 1)->fields()[1]->placeholderText(),
              QStringLiteral("Stored in the keyring \u2014 type to replace"));
    EXPECT_EQ(row(editor, 1)->fields()[1]->echoMode(), QLineEdit::Password);

    row(editor, 0)->fields()[1]->setText(QStringLiteral(" new "));
    // A name of spaces only drops the header on saving, and its secret with it.
    row(editor, 2)->fields()[0]->setText(QStringLiteral("  "));
    // A row is removed by handing over one of its fields. Three rows are left, so the one added
    // next has index 3.
    editor.remove(row(editor, 3)->fields()[0]);
    editor.addHeaderButton()->click();
    row(editor, 3)->fields()[0]->setText(QStringLiteral("X-Created"));
    row(editor, 3)->fields()[1]->setText(QStringLiteral("created"));
    editor.addHeaderButton()->click(); // a blank row yields nothing
    // Nothing is written or deleted while the form is edited.
    EXPECT_EQ(keyring->item(account(removed.id)), QStringLiteral("r"));
    EXPECT_EQ(keyring->item(account(replaced.id)), QStringLiteral("old"));

    std::optional<CustomConfig> result = saved(editor);
    ASSERT_TRUE(result);
    // Four headers less the blanked and the removed one, plus the created one; the last blank row
    // adds nothing.
    ASSERT_EQ(result->headers.size(), 3u);
    // A replaced value keeps the header's id and so its account: the item is overwritten and no
    // second one is left behind.
    EXPECT_EQ(result->headers[0].id, replaced.id);
    EXPECT_EQ(result->headers[1].id, kept.id);
    EXPECT_EQ(result->headers[2].name, QStringLiteral("X-Created"));
    for (const auto& header : result->headers) {
        EXPECT_TRUE(header.hasSecret);
        // The values just typed must not reach the config, which would otherwise hold the secret
        // in the open.
        EXPECT_TRUE(header.value.isEmpty());
        EXPECT_EQ(header.origin, origin());
    }
    EXPECT_EQ(keyring->item(account(replaced.id)), QStringLiteral("new"));
    EXPECT_EQ(keyring->item(account(kept.id)), QStringLiteral("kept"));
    // The editor made this id itself, so the account can only be found through the result.
    EXPECT_EQ(keyring->item(account(result->headers[2].id)), QStringLiteral("created"));
    EXPECT_FALSE(keyring->item(account(renamedAway.id)));
    EXPECT_FALSE(keyring->item(account(removed.id)));
}

TEST_F(CustomEditorTest, CancelAfterDeletingARowKeepsItsSecret)
{
    CustomConfig config;
    config.url = server.url(QStringLiteral("/data"));
    config.headers = {stored(QStringLiteral("Authorization"), QStringLiteral("Bearer t"))};
    {
        CustomEditor editor(config);
        // Removing the row changes the form alone. The keyring item goes only with a save, so a
        // cancelled edit still finds its secret.
        editor.remove(row(editor, 0)->fields()[0]);
        EXPECT_TRUE(editor.headerRows().empty());
    } // the window closed without Save
    EXPECT_EQ(keyring->item(account(config.headers[0].id)), QStringLiteral("Bearer t"));
    CustomEditor reopened(config);
    EXPECT_EQ(reopened.headerRows().size(), 1u);
}

TEST_F(CustomEditorTest, ARefusedWriteIsReportedAndTheOldSecretsStay)
{
    CustomConfig config;
    config.url = server.url(QStringLiteral("/data"));
    const CustomConfig::Header first = stored(QStringLiteral("X-First"), QStringLiteral("one"));
    const CustomConfig::Header second = stored(QStringLiteral("X-Second"), QStringLiteral("two"));
    const CustomConfig::Header removed = stored(QStringLiteral("X-Removed"), QStringLiteral("r"));
    config.headers = {first, second, removed};
    // Only the second header's write fails, so the first has been replaced by then and has to be
    // undone. The removed header shows that deletions do not happen ahead of a failed write.
    keyring->refuse(account(second.id));
    CustomEditor editor(config);
    row(editor, 0)->fields()[1]->setText(QStringLiteral("uno"));
    row(editor, 1)->fields()[1]->setText(QStringLiteral("dos"));
    editor.remove(row(editor, 2)->fields()[0]);

    EXPECT_FALSE(prepareSaveAndWait(editor));
    EXPECT_EQ(editor.testStatus(),
              QStringLiteral("Couldn't store the value of the header \u201CX-Second\u201D in the "
                             "keyring, so nothing was saved. Check that the keyring is unlocked "
                             "and try again."));
    EXPECT_EQ(keyring->item(account(first.id)), QStringLiteral("one")); // put back
    EXPECT_EQ(keyring->item(account(second.id)), QStringLiteral("two"));
    EXPECT_EQ(keyring->item(account(removed.id)), QStringLiteral("r"));

    // Save in the window stays open and hands nothing on.
    WidgetSpec spec;
    spec.kind = WidgetKind::custom;
    spec.config = WidgetConfig{};
    spec.config->custom = config;
    int saves = 0;
    WidgetSettingsController window(spec, [&](const WidgetConfig&) { ++saves; });
    window.show();
    auto* windowEditor = qobject_cast<CustomEditor*>(window.editor());
    ASSERT_NE(windowEditor, nullptr);
    // The same account still refuses writes, now with the save started by the window.
    row(*windowEditor, 1)->fields()[1]->setText(QStringLiteral("dos"));
    window.saveButton()->click();
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(window.isVisible());
}

// Without a keyring on the bus the save is refused at once, saying why, and the window stays
// open with nothing saved; Cancel still closes it.
TEST_F(CustomEditorTest, WithoutAKeyringTheSaveIsRefusedAndSaysWhy)
{
    // Differs from a refused write: no keyring answers at all, and the message has to give that as
    // the reason.
    keyring->store->setNoKeyring(true);
    WidgetSpec spec;
    spec.kind = WidgetKind::custom;
    spec.config = WidgetConfig{};
    spec.config->custom = CustomConfig{};
    spec.config->custom->url = server.url(QStringLiteral("/data"));
    int saves = 0;
    WidgetSettingsController window(spec, [&](const WidgetConfig&) { ++saves; });
    window.show();
    auto* editor = qobject_cast<CustomEditor*>(window.editor());
    ASSERT_NE(editor, nullptr);
    editor->addHeaderButton()->click();
    row(*editor, 0)->fields()[0]->setText(QStringLiteral("Authorization"));
    row(*editor, 0)->fields()[1]->setText(QStringLiteral("Bearer typed"));

    window.saveButton()->click();
    // The save ends while the event loop runs and the window then clears its status. Before that,
    // the editor's message might not be there yet.
    ASSERT_TRUE(Waiting::until([&] { return window.saveStatus().isEmpty(); }));
    EXPECT_EQ(editor->testStatus(),
              QStringLiteral("Couldn't store the value of the header \u201CAuthorization\u201D: "
                             "No keyring is running (Secret Service), so nothing was saved. "
                             "Start the desktop keyring (GNOME Keyring or KWallet) and try "
                             "again."));
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(window.isVisible());
    window.cancelButton()->click();
    EXPECT_FALSE(window.isVisible());
}

// The keyring asks first (a new keyring, an unlock) and answers late, after the wait limit or
// not at all before the window closes: the window keeps drawing and answering meanwhile, and
// what it reports in the end is what the keyring holds.
TEST_F(CustomEditorTest, TheWindowAnswersWhileTheKeyringAsksAndReportsWhatWasStored)
{
    // How the held call ends: written, turned down, or answered only after the window has gone.
    enum class End { stored, refused, closedFirst };
    const struct Case {
        const char* name;
        End end;
    } cases[] = {{"the keyring stores it late", End::stored},
                 {"the keyring refuses it late", End::refused},
                 {"the window is closed before the keyring answers", End::closedFirst}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A short wait limit: the answer comes long after it.
        Keychain::replaceStoreForTesting(keyring->store, std::chrono::milliseconds(30));
        // Each round makes a header with a new id and so a new account; the refusal set in the
        // second round does not reach the third.
        const CustomConfig::Header old = stored(QStringLiteral("Authorization"), "old");
        CustomConfig config;
        config.url = server.url(QStringLiteral("/data"));
        config.headers = {old};
        WidgetSpec spec;
        spec.kind = WidgetKind::custom;
        spec.config = WidgetConfig{};
        spec.config->custom = config;
        // Keeps each config handed on, so the test can check that there was exactly one and what
        // it held.
        std::vector<WidgetConfig> saves;
        WidgetSettingsController window(spec,
                                        [&](const WidgetConfig& saved) { saves.push_back(saved); });
        window.show();
        auto* editor = qobject_cast<CustomEditor*>(window.editor());
        ASSERT_NE(editor, nullptr);
        row(*editor, 0)->fields()[1]->setText(QStringLiteral("Bearer new"));

        // The window's own timer stands for drawing and input.
        int pings = 0;
        QTimer ping;
        QObject::connect(&ping, &QTimer::timeout, [&] { ++pings; });
        // Ticks only while the event loop turns. A save that blocked the window's thread would
        // leave the count at zero.
        ping.start(1);
        // Has to come before the click, so that the very first keyring call is caught.
        keyring->hold();
        window.saveButton()->click();
        EXPECT_TRUE(window.isSaving());
        EXPECT_EQ(window.saveStatus(), QStringLiteral("Waiting for the keyring…"));
        // Past the wait limit, with the loop turning all along.
        ASSERT_TRUE(Waiting::until([&] { return pings >= 50 && Keychain::isWaiting(); }));
        EXPECT_TRUE(window.isSaving());
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(saves.empty());
        EXPECT_EQ(keyring->heldCalls(), 1u) << "one call at a time";

        // Set while the write is held, so it is the late answer that turns it down. The old value
        // was stored before and stays readable.
        if (c.end == End::refused)
            keyring->refuse(account(old.id));
        // The window is a local object, so closing only hides it, and it can still be asked below
        // whether it is saving.
        if (c.end == End::closedFirst)
            window.close();
        keyring->release();
        ASSERT_TRUE(Waiting::until([&] { return !window.isSaving(); }));
        // Putting the old value back takes a keyring call of its own, so the items are read only
        // once those calls are through.
        ASSERT_TRUE(keychainSettled());
        switch (c.end) {
        case End::stored:
            ASSERT_EQ(saves.size(), 1u);
            ASSERT_TRUE(saves[0].custom);
            EXPECT_TRUE(saves[0].custom->headers.at(0).hasSecret);
            EXPECT_EQ(keyring->item(account(old.id)), QStringLiteral("Bearer new"));
            // Only a stored value closes the window by itself; after a refusal it stays open with
            // the text the user typed.
            EXPECT_FALSE(window.isVisible());
            break;
        case End::refused:
            EXPECT_TRUE(saves.empty());
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(editor->testStatus().startsWith(
                QStringLiteral("Couldn't store the value of the header “Authorization”")));
            EXPECT_EQ(window.saveStatus(), QString());
            EXPECT_EQ(keyring->item(account(old.id)), QStringLiteral("old"));
            break;
        case End::closedFirst:
            // Nothing saved, and the value the keyring stored late was put back.
            EXPECT_TRUE(saves.empty());
            EXPECT_EQ(keyring->item(account(old.id)), QStringLiteral("old"));
            break;
        }
    }
}

TEST_F(CustomEditorTest, ChecksHeaderNamesAndValuesBeforeSavingOrSending)
{
    CustomConfig config;
    config.url = server.url(QStringLiteral("/data"));
    CustomEditor editor(config);
    editor.addHeaderButton()->click();
    // The spaces within the name are what is wrong here; the value is acceptable.
    row(editor, 0)->fields()[0]->setText(QStringLiteral("X Api Key"));
    row(editor, 0)->fields()[1]->setText(QStringLiteral("v"));
    EXPECT_FALSE(prepareSaveAndWait(editor));
    EXPECT_EQ(editor.testStatus(),
              QStringLiteral("The header name \u201CX Api Key\u201D can't be used: a name is one "
                             "word of letters, digits and - _ . without spaces."));
    // The test request makes the same check as the save and puts "Failed" before its message.
    EXPECT_TRUE(tested(editor).startsWith(
        QStringLiteral("Failed \u2014 The header \u201CX Api Key\u201D")));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CustomEditorTest, TestRequestReportsTheOutcomeAndWritesNothing)
{
    CustomEditor empty(CustomConfig{});
    // Without a URL the outcome is reported straight away, with no request to wait for.
    EXPECT_EQ(tested(empty), QStringLiteral("Failed \u2014 Add a URL in the widget settings."));

    CustomConfig config;
    config.url = server.url(QStringLiteral("/data"));
    config.valuePath = QStringLiteral("data.current.temp");
    config.headers = {stored(QStringLiteral("Authorization"), QStringLiteral("Bearer stored"))};
    CustomEditor editor(config);
    // One header stored and one only typed: the request has to carry both, the first read from the
    // keyring and the second from the form.
    editor.addHeaderButton()->click();
    row(editor, 1)->fields()[0]->setText(QStringLiteral("X-Typed"));
    row(editor, 1)->fields()[1]->setText(QStringLiteral("typed"));
    // The status shows the value found at the path, here 21 in the fixture's answer.
    EXPECT_EQ(tested(editor), QStringLiteral("OK \u2014 21"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("authorization"), "Bearer stored");
    EXPECT_EQ(server.requests()[0].header("x-typed"), "typed");
    // Testing with a typed value leaves the keyring as it was; writing is left to a save.
    EXPECT_EQ(keyring->item(account(config.headers[0].id)), QStringLiteral("Bearer stored"));

    // The same answer read another way: the list reports how many items it found, the spark line
    // how many points.
    editor.rendererPopup()->setCurrentIndex(1);
    editor.itemsField()->setText(QStringLiteral("items"));
    EXPECT_EQ(tested(editor), QStringLiteral("OK \u2014 4 items"));
    editor.rendererPopup()->setCurrentIndex(2);
    editor.valuesField()->setText(QStringLiteral("history"));
    EXPECT_EQ(tested(editor), QStringLiteral("OK \u2014 3 points"));
}

TEST_F(CustomEditorTest, AStoredSecretIsNotSentToANewOrigin)
{
    CustomConfig config;
    config.url = server.url(QStringLiteral("/data"));
    config.valuePath = QStringLiteral("data.current.temp");
    CustomConfig::Header legacy =
        stored(QStringLiteral("Authorization"), QStringLiteral("Bearer t"));
    // A file that names no origin for the value (deleted by hand, or an older version's,
    // which also kept the value under the header's id alone) does not get the address it
    // is opened with.
    legacy.origin.clear();
    keyring->put(CustomConfig::legacyKeychainAccount(legacy.id), QStringLiteral("Bearer t"));
    config.headers = {legacy};
    CustomEditor editor(config);
    EXPECT_EQ(row(editor, 0)->fields()[1]->placeholderText(),
              QStringLiteral("Saved for another address \u2014 type it again"));
    // The URL has not changed since the form was opened, and still the save is refused: an unknown
    // origin is not taken to be the present one.
    EXPECT_FALSE(prepareSaveAndWait(editor));

    // Same server, another host name: another origin.
    editor.urlField()->setText(QStringLiteral("http://localhost:") +
                               QString::number(server.port()) + QStringLiteral("/data"));
    EXPECT_EQ(row(editor, 0)->fields()[1]->placeholderText(),
              QStringLiteral("Saved for another address \u2014 type it again"));
    EXPECT_EQ(tested(editor),
              QStringLiteral("Failed \u2014 The value of the header \u201CAuthorization\u201D was "
                             "saved for another address. Type it again in the widget settings to "
                             "send it to this one."));
    // The check comes before anything is sent, so the server has seen nothing.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(prepareSaveAndWait(editor));
    EXPECT_EQ(editor.testStatus(),
              QStringLiteral("Type the value of the header \u201CAuthorization\u201D again: it was "
                             "saved for another address and is not sent to this one."));

    // Typed again, it belongs to the new address.
    row(editor, 0)->fields()[1]->setText(QStringLiteral("Bearer new"));
    EXPECT_EQ(tested(editor), QStringLiteral("OK \u2014 21"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("authorization"), "Bearer new");
    std::optional<CustomConfig> result = saved(editor);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->headers[0].origin,
              QStringLiteral("http://localhost:") + QString::number(server.port()));
    // The new item is filed under the new origin, and the save also deletes the one kept under the
    // id alone.
    EXPECT_EQ(keyring->item(CustomConfig::keychainAccount(legacy.id, result->headers[0].origin)),
              QStringLiteral("Bearer new"));
    EXPECT_FALSE(keyring->item(CustomConfig::legacyKeychainAccount(legacy.id)));

    // Moving back to the first address does not bring the new value there.
    editor.urlField()->setText(server.url(QStringLiteral("/data")));
    // An empty field stands for the stored value again, which now belongs to localhost, while the
    // URL is back at 127.0.0.1.
    row(editor, 0)->fields()[1]->clear();
    // Drops the request of the successful test above, so that the list shows only what is sent
    // from here on.
    server.clearRequests();
    EXPECT_TRUE(tested(editor).startsWith(QStringLiteral("Failed \u2014 The value of the header")));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CustomEditorTest, AConfiguredWidgetIsFetchedAndDrawnByTheCustomTile)
{
    CustomEditor editor(CustomConfig{});
    editor.titleField()->setText(QStringLiteral("Living room"));
    editor.urlField()->setText(server.url(QStringLiteral("/data")));
    // A path may start with "$."; it finds the same 21 as the plain path in the other tests.
    editor.statValueField()->setText(QStringLiteral("$.data.current.temp"));
    editor.statLabelField()->setText(QStringLiteral("data.current.label"));
    editor.addHeaderButton()->click();
    row(editor, 0)->fields()[0]->setText(QStringLiteral("X-Api-Key"));
    row(editor, 0)->fields()[1]->setText(QStringLiteral("k-123"));
    // Has to come before apply: this step puts the typed key into the keyring, where the fetch
    // below looks for it.
    ASSERT_TRUE(prepareSaveAndWait(editor));
    WidgetSpec spec;
    spec.kind = WidgetKind::custom;
    spec.config = WidgetConfig{};
    editor.apply(*spec.config);

    const WidgetPayload payload = FetchDispatcher::fetch(spec, FetchContext{});
    // Gives nullptr when the payload holds something other than a custom snapshot, so a failed
    // fetch stops the test here.
    const auto* snapshot = std::get_if<CustomSnapshot>(&payload.value);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(server.requests()[0].header("x-api-key"), "k-123"); // from the keychain
    CustomTile tile(*snapshot, spec.config->custom->effectiveTitle());
    // Drawn at the height the tile itself gives for the stat renderer.
    const QImage image =
        RenderHelper::render(&tile, QSize(360, int(CustomTile::tileHeight(CustomRenderer::stat))));
    ASSERT_TRUE(tile.valueLabel());
    EXPECT_EQ(tile.valueLabel()->text, QStringLiteral("21"));
    EXPECT_FALSE(image.isNull());
}
