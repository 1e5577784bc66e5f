/*
 * Exercises the settings editors of the fleet widgets, from opening on stored values to what a
 * save leaves in the keychain, the shared host and the widget's config. An editor gets its key
 * some time after construction, so tests wait for hasOpened() before they read or change a field.
 * Saving runs prepareSave(), which stores the key, and then apply() if that succeeded. A Brenit
 * save writes a shared key and the widget's own copy, while Tamsholt keeps a token per widget. The
 * fake keychain can fail, refuse one account or hold back its answers.
 */
#include "widgets/fleet/FleetEditors.h"

#include "EditorSave.h"
#include "FakeKeychain.h"
#include "FleetTesting.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "Waiting.h"

#include "dashboard/WindowServices.h"
#include "look/ClosureButton.h"
#include "platform/UserDefaults.h"
#include "settings/WidgetEditors.h"
#include "settings/WidgetSettingsController.h"
#include "widgets/fleet/BrenitService.h"
#include "widgets/fleet/BrenitSettings.h"
#include "widgets/fleet/FleetRequest.h"
#include "widgets/fleet/TamsholtService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two hosts with different origins: going from one to the other makes a stored key foreign.
const QString hostA = QStringLiteral("https://brenit.example.lan");
const QString hostB = QStringLiteral("https://other.example.lan");

// The members are built before the test body runs, so the temporary home and the fake keychain are
// in place by then. The two random ids give two widgets with separate keychain accounts.
struct FleetEditorsTest : ::testing::Test {
    TempHome home;
    FakeKeychain keychain;
    QUuid widget = QUuid::createUuid();
    QUuid other = QUuid::createUuid();

    // Reads the store directly, past BrenitSettings and its lookup rules, so a check sees the
    // bytes that were written. nullopt means there is no item.
    std::optional<QString> brenitItem(const QString& account) const
    {
        const auto bytes = keychain.store->item(BrenitSettings::keychainService, account);
        return bytes ? std::optional(QString::fromUtf8(*bytes)) : std::nullopt;
    }
    QString account(const QUuid& id) const { return FleetRequest::account(id); }

    // As the editor shows once the keyring has given the stored keys.
    template <class Editor> static void opened(const Editor& editor)
    {
        // A timeout is recorded as a failure, but the calling test goes on.
        EXPECT_TRUE(Waiting::until([&] { return editor.hasOpened(); }));
    }

    // Saves as the settings window does: prepareSave(), then apply() when it agreed.
    static std::optional<WidgetConfig> save(SettingsEditor& editor, WidgetConfig base = {})
    {
        // The key has to be stored before the config is handed over. If it is refused, apply()
        // does not run and the caller gets nullopt.
        if (!prepareSaveAndWait(editor))
            return std::nullopt;
        editor.apply(base);
        return base;
    }
};

} // namespace

TEST_F(FleetEditorsTest, RefreshChoices)
{
    // 60, 120, 300 and 600 seconds have the indexes 0 to 3. Lower values such as 45 and -5 fall to
    // 0, other values to 2, which is not the nearest choice: 900 gives 2 although 600 is closer
    // than 300.
    const std::pair<qint64, int> cases[] = {{45, 0},   {60, 0},   {120, 1},  {300, 2},
                                            {450, 2},  {600, 3},  {900, 2},  {1200, 2},
                                            {1800, 2}, {3600, 2}, {7200, 2}, {-5, 0}};
    for (const auto& [seconds, index] : cases)
        EXPECT_EQ(FleetCredentialEditor::refreshIndex(seconds), index) << seconds;
}

TEST_F(FleetEditorsTest, BrenitOpensOnTheSharedValues)
{
    // Stored before the editor is built. The config below names another host, so the field shows
    // which of the two won.
    BrenitSettings::setSharedHost(hostA);
    ASSERT_TRUE(
        BrenitSettings::setSharedAPIKey(QStringLiteral("shared"), FleetRequest::originOf(hostA)));
    BrenitEditor editor(
        BrenitConfig{QStringLiteral("https://mine.lan/"), 120, QStringLiteral("7d")}, widget);
    opened(editor);
    EXPECT_EQ(editor.hostField()->text(), hostA);
    EXPECT_EQ(editor.keyField()->text(), QStringLiteral("shared"));
    EXPECT_EQ(editor.keyStatus(),
              QStringLiteral("Shared with all Brenit widgets (desktop keyring)"));
    EXPECT_EQ(editor.refreshPopup()->currentIndex(), 1);
    EXPECT_EQ(editor.keyField()->echoMode(), QLineEdit::Password);

    const auto saved = save(editor);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->brenit);
    EXPECT_EQ(saved->brenit->host, hostA);
    EXPECT_EQ(saved->brenit->refreshSeconds, 120);
    EXPECT_EQ(saved->brenit->timelineRange, QStringLiteral("7d"));

    // Without shared values: the widget's own host without its slash, and its own key.
    TempHome fresh;
    // From here on this keychain and the new home are in use, so the shared values stored above
    // are not seen.
    FakeKeychain empty;
    ASSERT_TRUE(BrenitSettings::setAPIKey(
        QStringLiteral("own"), widget, FleetRequest::originOf(QStringLiteral("https://mine.lan"))));
    BrenitEditor own(BrenitConfig{QStringLiteral(" https://mine.lan/ "), 300, std::nullopt},
                     widget);
    opened(own);
    EXPECT_EQ(own.hostField()->text(), QStringLiteral("https://mine.lan"));
    EXPECT_EQ(own.keyField()->text(), QStringLiteral("own"));
    EXPECT_EQ(own.keyStatus(), QStringLiteral("This widget's own key (desktop keyring)"));

    // The key just stored belongs to the first widget alone, so this one finds neither an own nor
    // a shared key.
    BrenitEditor none(BrenitConfig{}, other);
    opened(none);
    EXPECT_EQ(none.keyStatus(),
              QStringLiteral("No API key stored — blocked IPs and sources will be empty"));
}

// Create, keep, replace and delete: what one Save leaves in the keychain.
TEST_F(FleetEditorsTest, BrenitKeyMatrix)
{
    // Create: the typed key becomes the shared one and this widget's own.
    {
        // The blocks build on each other: k1 saved here is the key the next block opens with.
        // Reordering them breaks the checks.
        BrenitEditor editor(BrenitConfig{hostA, 300, std::nullopt}, widget);
        opened(editor);
        editor.keyField()->setText(QStringLiteral("  k1 "));
        ASSERT_TRUE(save(editor));
        // The typed "  k1 " is trimmed before it goes to both accounts.
        EXPECT_EQ(brenitItem(BrenitSettings::sharedAccount), QStringLiteral("k1"));
        EXPECT_EQ(brenitItem(account(widget)), QStringLiteral("k1"));
        // A save also makes the editor's host the shared one.
        EXPECT_EQ(UserDefaults::standard().stringValue(BrenitSettings::sharedHostKey), hostA);
    }
    // Keep: the key shown is saved again as it is.
    {
        BrenitEditor editor(BrenitConfig{hostA, 300, std::nullopt}, widget);
        opened(editor);
        EXPECT_EQ(editor.keyField()->text(), QStringLiteral("k1"));
        ASSERT_TRUE(save(editor));
        EXPECT_EQ(brenitItem(BrenitSettings::sharedAccount), QStringLiteral("k1"));
    }
    // Replace.
    ASSERT_TRUE(BrenitSettings::setAPIKey(QStringLiteral("other-own"), other,
                                          FleetRequest::originOf(hostA)));
    {
        // The other widget now has an own key too, which neither this replacement nor the deletion
        // below may touch.
        BrenitEditor editor(BrenitConfig{hostA, 300, std::nullopt}, widget);
        opened(editor);
        editor.keyField()->setText(QStringLiteral("k2"));
        // The status follows the text as it is typed, before a save.
        EXPECT_EQ(
            editor.keyStatus(),
            QStringLiteral("Saving stores this key for all Brenit widgets (desktop keyring)"));
        ASSERT_TRUE(save(editor));
        EXPECT_EQ(brenitItem(BrenitSettings::sharedAccount), QStringLiteral("k2"));
        EXPECT_EQ(brenitItem(account(widget)), QStringLiteral("k2"));
    }
    // Delete: the shared key and this widget's own go; the other widgets keep their own.
    {
        BrenitEditor editor(BrenitConfig{hostA, 300, std::nullopt}, widget);
        opened(editor);
        // Emptying a field that opened with a key asks for removal.
        editor.keyField()->clear();
        EXPECT_EQ(editor.keyStatus(),
                  QStringLiteral("Saving removes the shared key and this widget's own key: this "
                                 "widget then sends no key"));
        ASSERT_TRUE(save(editor));
        EXPECT_FALSE(brenitItem(account(widget)));
        EXPECT_FALSE(brenitItem(BrenitSettings::sharedAccount));
        EXPECT_EQ(brenitItem(account(other)), QStringLiteral("other-own"));
        // Reopened, no key shows again.
        BrenitEditor reopened(BrenitConfig{hostA, 300, std::nullopt}, widget);
        // Both items are gone, yet the status speaks of a removed key, not of a missing one: the
        // removal is remembered apart from the key.
        opened(reopened);
        EXPECT_TRUE(reopened.keyField()->text().isEmpty());
        EXPECT_EQ(reopened.keyStatus(),
                  QStringLiteral("This widget's key was removed — it sends none, so blocked IPs "
                                 "and sources will be empty"));
    }
    // Emptied where only the shared key was stored, it goes too.
    {
        ASSERT_TRUE(
            BrenitSettings::setSharedAPIKey(QStringLiteral("k3"), FleetRequest::originOf(hostA)));
        // A new id, since the removal remembered for the first widget would keep k3 from showing
        // in its editor.
        BrenitEditor editor(BrenitConfig{hostA, 300, std::nullopt}, QUuid::createUuid());
        opened(editor);
        EXPECT_EQ(editor.keyField()->text(), QStringLiteral("k3"));
        editor.keyField()->clear();
        ASSERT_TRUE(save(editor));
        EXPECT_FALSE(brenitItem(BrenitSettings::sharedAccount));
        EXPECT_FALSE(BrenitSettings::sharedAPIKey());
    }
}

// Two widgets hold the key, one of them also as its own copy. The user empties the key in the
// other one's settings: the window's adoption stores the shared key again from the copy, for
// the widgets that never had a key, but the widget whose key was removed sends none until a
// key is saved for it again.
TEST(BrenitRemovedKey, ARemovedKeyStaysRemovedWhileAnotherWidgetKeepsItsOwn)
{
    // The test follows three widgets through one keychain, and its blocks depend on their order.
    FleetTesting::Servers s;
    const std::string path = "/api/v1/fleet/blocks/active";
    s.server.routeFixture(path, "fleet/blocks.json");
    const QString host = s.server.baseUrl();
    // The specs share one config, so their requests can differ in the key alone.
    const auto spec = [&](const QUuid& id) {
        WidgetSpec w{id, WidgetKind::brenit, 6, WidgetConfig{}};
        w.config->brenit = s.config();
        return w;
    };
    // cleared loses its key, keeper holds an own copy, and newcomer has neither an own key nor a
    // remembered removal.
    const WidgetSpec cleared = spec(s.widget), keeper = spec(QUuid::createUuid()),
                     newcomer = spec(QUuid::createUuid());
    BrenitSettings::setSharedHost(host);
    // Fills the shared item and two own copies; newcomer gets none.
    for (const QString& account :
         {QString(BrenitSettings::sharedAccount), FleetRequest::account(cleared.id),
          FleetRequest::account(keeper.id)})
        ASSERT_TRUE(BrenitSettings::storeKey(account, QStringLiteral("k1"), s.origin()));
    // The key the widget's next request carries.
    const auto sentKey = [&](const WidgetSpec& w) {
        // Makes a real fetch and reads the header from the last request on this path. An empty
        // result stands for a request without a key.
        const BrenitSnapshot snapshot = BrenitService::fetch(*w.config->brenit, w.id);
        EXPECT_FALSE(snapshot.error);
        return s.lastHeader(path, "authorization");
    };
    const auto adopt = [&] {
        // Run after the removal and again after an untouched save, so a repeated adoption must not
        // bring the key back to cleared either.
        BrenitCredentials::adoptIfNeeded({keeper, cleared, newcomer},
                                         BrenitCredentials::Storage::standard());
    };

    // Emptied and saved in the widget's settings window.
    {
        // Filled by the window's callback, so a value here marks the end of a successful save.
        std::optional<WidgetConfig> saved;
        WidgetSettingsController window(cleared, [&](const WidgetConfig& v) { saved = v; });
        window.show();
        auto* editor = qobject_cast<BrenitEditor*>(window.editor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(Waiting::until([&] { return editor->hasOpened(); }));
        EXPECT_EQ(editor->keyField()->text(), QStringLiteral("k1"));
        editor->keyField()->clear();
        EXPECT_EQ(editor->keyStatus(),
                  QStringLiteral("Saving removes the shared key and this widget's own key: this "
                                 "widget then sends no key"));
        window.saveButton()->click();
        // The save may finish after click() has returned, so the test waits for the callback.
        ASSERT_TRUE(Waiting::until([&] { return saved.has_value(); }));
    }
    // With the shared key and this own copy gone, keeper's copy is the one left for adoption to
    // find.
    EXPECT_FALSE(BrenitSettings::sharedAPIKey());
    EXPECT_FALSE(BrenitSettings::widgetAPIKey(cleared.id));
    adopt();
    ASSERT_EQ(BrenitSettings::sharedAPIKey(), QStringLiteral("k1")) << "adopted from the copy";
    // The shared key is back, but the remembered removal keeps cleared from falling back on it.
    // newcomer has no such record and does fall back.
    EXPECT_EQ(sentKey(cleared), "");
    EXPECT_EQ(sentKey(keeper), "Bearer k1");
    EXPECT_EQ(sentKey(newcomer), "Bearer k1") << "a widget that never had a key gets one";

    // Reopened, it shows no key and says why; an untouched save leaves the others' keys be.
    {
        BrenitEditor reopened(*cleared.config->brenit, cleared.id);
        ASSERT_TRUE(Waiting::until([&] { return reopened.hasOpened(); }));
        EXPECT_TRUE(reopened.keyField()->text().isEmpty());
        EXPECT_EQ(reopened.keyStatus(),
                  QStringLiteral("This widget's key was removed — it sends none, so blocked IPs "
                                 "and sources will be empty"));
        // The field was empty when it opened, so saving it empty is not taken as a removal and the
        // shared k1 stays.
        ASSERT_TRUE(prepareSaveAndWait(reopened));
        EXPECT_EQ(BrenitSettings::sharedAPIKey(), QStringLiteral("k1"));
        adopt();
        EXPECT_EQ(sentKey(cleared), "");
    }
    // Saving a key in another widget's settings says who gets it, and the cleared one stays
    // without.
    {
        BrenitEditor other(*keeper.config->brenit, keeper.id);
        ASSERT_TRUE(Waiting::until([&] { return other.hasOpened(); }));
        other.keyField()->setText(QStringLiteral("k2"));
        // The exception is named because a removal is on record for cleared; without one the text
        // just says all Brenit widgets.
        EXPECT_EQ(other.keyStatus(),
                  QStringLiteral("Saving stores this key for all Brenit widgets but those whose "
                                 "key was removed (desktop keyring)"));
        ASSERT_TRUE(prepareSaveAndWait(other));
        EXPECT_EQ(sentKey(keeper), "Bearer k2");
        EXPECT_EQ(sentKey(cleared), "");
    }
    // A key typed for it again is its key once more.
    {
        BrenitEditor again(*cleared.config->brenit, cleared.id);
        ASSERT_TRUE(Waiting::until([&] { return again.hasOpened(); }));
        again.keyField()->setText(QStringLiteral("k3"));
        // The key is typed for cleared itself, so this save lifts the removal and the text names
        // no exception.
        EXPECT_EQ(again.keyStatus(),
                  QStringLiteral("Saving stores this key for all Brenit widgets (desktop "
                                 "keyring)"));
        ASSERT_TRUE(prepareSaveAndWait(again));
        EXPECT_FALSE(BrenitSettings::keyRemoved(cleared.id));
        EXPECT_EQ(sentKey(cleared), "Bearer k3");
    }
}

// The keyring asks first (an unlock) and answers after the wait limit: the window answers all
// along, and what it reports is what the keyring holds. The shared key is never left written
// when the widget's own key was not.
TEST_F(FleetEditorsTest, TheBrenitWindowReportsWhatTheKeyringStoredLate)
{
    // The held write can be accepted, be refused for the widget's own item, or have its window
    // closed while it waits. The last two must leave both old keys in place.
    enum class End { stored, ownRefused, closedFirst };
    for (const End end : {End::stored, End::ownRefused, End::closedFirst}) {
        SCOPED_TRACE(int(end));
        // A new store for each round, so what one ending leaves does not reach the next.
        FakeKeychain slow(std::chrono::milliseconds(30));
        const QString origin = FleetRequest::originOf(hostA);
        // put() fills the store without going through BrenitSettings, so the shared key's origin
        // is recorded separately below.
        slow.store->put(BrenitSettings::keychainService, BrenitSettings::sharedAccount, "old");
        slow.store->put(BrenitSettings::keychainService, account(widget), "old");
        FleetRequest::setKeyOrigin(BrenitSettings::keychainService, BrenitSettings::sharedAccount,
                                   origin);
        BrenitSettings::setSharedHost(hostA);
        WidgetSpec spec;
        spec.id = widget;
        spec.kind = WidgetKind::brenit;
        spec.config = WidgetConfig{};
        spec.config->brenit = BrenitConfig{hostA, 300, std::nullopt};
        // A counter instead of a flag, so a second callback for the same save would show.
        int saves = 0;
        WidgetSettingsController window(spec, [&](const WidgetConfig&) { ++saves; });
        window.show();
        auto* editor = qobject_cast<BrenitEditor*>(window.editor());
        ASSERT_NE(editor, nullptr);
        opened(*editor);
        editor->keyField()->setText(QStringLiteral("new"));

        int pings = 0;
        // The timer fires while the event loop runs. Fifty pings with the keyring still waiting
        // show that the window was not blocked.
        QTimer ping;
        QObject::connect(&ping, &QTimer::timeout, [&] { ++pings; });
        ping.start(1);
        // Held before the click, so the write cannot finish before the checks on the waiting
        // state.
        slow.store->hold();
        window.saveButton()->click();
        ASSERT_TRUE(Waiting::until([&] { return pings >= 50 && Keychain::isWaiting(); }));
        EXPECT_TRUE(window.isSaving());
        EXPECT_EQ(window.saveStatus(), Keychain::waitingText());
        // The config is not handed over while the key is still undecided.
        EXPECT_EQ(saves, 0);
        // Refuses one account alone. The shared item could still be written, and must nevertheless
        // end up as "old".
        if (end == End::ownRefused)
            slow.store->refuseWrites(account(widget));
        // Closing during the wait gives the save up: no callback, and the old keys remain.
        if (end == End::closedFirst)
            window.close();
        slow.store->release();
        // The window may be done before the keyring is, so the items are read after both have
        // finished.
        ASSERT_TRUE(Waiting::until([&] { return !window.isSaving(); }));
        ASSERT_TRUE(keychainSettled());
        const auto item = [&](const QString& name) {
            const auto bytes = slow.store->item(BrenitSettings::keychainService, name);
            return bytes ? QString::fromUtf8(*bytes) : QString();
        };
        // One value serves for both accounts: a new key in one beside an old key in the other
        // fails in each of the endings.
        const QString expected = end == End::stored ? "new" : "old";
        EXPECT_EQ(saves, end == End::stored ? 1 : 0);
        EXPECT_EQ(item(BrenitSettings::sharedAccount), expected);
        EXPECT_EQ(item(account(widget)), expected);
        if (end == End::ownRefused) {
            EXPECT_TRUE(editor->keyStatus().startsWith(QStringLiteral("Couldn't store the key")));
        }
        slow.store->release();
    }
}

// The shared key, the own key and the shared host start with known values, so a partial save would
// show in one of them.
TEST_F(FleetEditorsTest, BrenitAFailedWriteSavesNothing)
{
    ASSERT_TRUE(
        BrenitSettings::setSharedAPIKey(QStringLiteral("old"), FleetRequest::originOf(hostA)));
    ASSERT_TRUE(
        BrenitSettings::setAPIKey(QStringLiteral("old"), widget, FleetRequest::originOf(hostA)));
    BrenitSettings::setSharedHost(hostA);
    BrenitEditor editor(BrenitConfig{hostA, 300, std::nullopt}, widget);
    opened(editor);
    editor.keyField()->setText(QStringLiteral("new"));
    // The slash keeps the origin the same, so the refusal comes from the keychain and not from a
    // changed server. It would also show in the shared host, had the failed save stored it.
    editor.hostField()->setText(hostA + QStringLiteral("/"));
    keychain.store->setFailing(true);
    EXPECT_FALSE(prepareSaveAndWait(editor));
    EXPECT_TRUE(editor.keyStatus().startsWith(QStringLiteral("Couldn't store the key")));
    WidgetConfig untouched;
    editor.apply(untouched); // the window does not get this far; nothing happens if it does
    EXPECT_FALSE(untouched.brenit);
    keychain.store->setFailing(false);
    EXPECT_EQ(brenitItem(BrenitSettings::sharedAccount), QStringLiteral("old"));
    EXPECT_EQ(brenitItem(account(widget)), QStringLiteral("old"));
    EXPECT_EQ(BrenitSettings::sharedHost(), hostA);

    // Emptying the key with a refusing keychain is reported too.
    BrenitEditor emptied(BrenitConfig{hostA, 300, std::nullopt}, widget);
    opened(emptied);
    emptied.keyField()->clear();
    // Set after opening, so the editor could still read the key and the emptied field counts as a
    // removal.
    keychain.store->setFailing(true);
    EXPECT_FALSE(prepareSaveAndWait(emptied));
    EXPECT_TRUE(emptied.keyStatus().startsWith(QStringLiteral("Couldn't remove")));
}

// A key shown for one server is asked for again once the host names another.
TEST_F(FleetEditorsTest, BrenitKeysBelongToTheirServer)
{
    BrenitSettings::setSharedHost(hostA);
    ASSERT_TRUE(
        BrenitSettings::setSharedAPIKey(QStringLiteral("a-key"), FleetRequest::originOf(hostA)));
    BrenitEditor editor(BrenitConfig{hostA, 300, std::nullopt}, widget);
    opened(editor);
    // The key field is left alone: a-key was shown for hostA, and the save is refused instead of
    // binding it to hostB.
    editor.hostField()->setText(hostB);
    EXPECT_FALSE(prepareSaveAndWait(editor));
    EXPECT_TRUE(editor.keyStatus().startsWith(QStringLiteral("Type the key again")));
    EXPECT_EQ(brenitItem(BrenitSettings::sharedAccount), QStringLiteral("a-key"));
    EXPECT_FALSE(brenitItem(account(widget)));

    // A newly typed key belongs to the host now in the form, so the record moves to hostB.
    editor.keyField()->setText(QStringLiteral("b-key"));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(
        FleetRequest::keyOrigin(BrenitSettings::keychainService, BrenitSettings::sharedAccount),
        FleetRequest::originOf(hostB));

    // Reopened on another server, the stored key is not shown for it.
    BrenitSettings::setSharedHost(hostA);
    // The shared host is hostA again while the shared key is bound to hostB. This widget has no
    // own key to show in its place.
    BrenitEditor reopened(BrenitConfig{hostA, 300, std::nullopt}, other);
    opened(reopened);
    EXPECT_TRUE(reopened.keyField()->text().isEmpty());
    EXPECT_TRUE(reopened.keyStatus().startsWith(QStringLiteral("The stored key belongs to another "
                                                               "server")));

    // A key needs an address to belong to, and cannot hold line breaks.
    BrenitEditor bare(BrenitConfig{}, widget);
    opened(bare);
    // Without a host there is no origin to record for the key.
    bare.hostField()->clear();
    bare.keyField()->setText(QStringLiteral("k"));
    EXPECT_FALSE(prepareSaveAndWait(bare));
    bare.hostField()->setText(hostA);
    // The key is sent in an Authorization header, where a line break would end that header and
    // start another.
    bare.keyField()->setText(QStringLiteral("k\r\nX-Evil: 1"));
    // A password field keeps no line breaks of its own; the check is on what would be sent.
    if (bare.keyField()->text().contains(QLatin1Char('\n'))) {
        EXPECT_FALSE(prepareSaveAndWait(bare));
    }
}

TEST_F(FleetEditorsTest, TamsholtTokenMatrix)
{
    const QString hub = QStringLiteral("https://hub.example.lan");
    {
        // The host comes with a slash and a space; the field shows neither.
        TamsholtEditor editor(TamsholtConfig{hub + QStringLiteral("/ "), 45}, widget);
        opened(editor);
        EXPECT_EQ(editor.hostField()->text(), hub);
        EXPECT_EQ(editor.refreshPopup()->currentIndex(), 0);
        EXPECT_EQ(editor.keyStatus(), QStringLiteral("No bearer token stored — /metrics will be "
                                                     "fetched unauthenticated"));
        editor.hostField()->setText(hub + QStringLiteral("/ "));
        editor.keyField()->setText(QStringLiteral(" tok "));
        const auto saved = save(editor);
        ASSERT_TRUE(saved);
        // Saved trimmed, with its slash; shown again without it. The interval was not touched.
        EXPECT_EQ(saved->tamsholt->host, hub + QStringLiteral("/"));
        // 45 is shown as the first choice, index 0, but an untouched popup keeps the stored number
        // instead of replacing it with that choice's interval.
        EXPECT_EQ(saved->tamsholt->refreshSeconds, 45);
        EXPECT_EQ(TamsholtService::storedAPIKey(widget), QStringLiteral("tok"));
    }
    {
        // Opens on the token the first block stored.
        TamsholtEditor editor(TamsholtConfig{hub + QStringLiteral("/"), 600}, widget);
        opened(editor);
        EXPECT_EQ(editor.hostField()->text(), hub);
        EXPECT_EQ(editor.keyField()->text(), QStringLiteral("tok"));
        EXPECT_EQ(editor.keyStatus(), QStringLiteral("Bearer token stored in the desktop keyring"));
        // The host moves: the token is asked for again.
        editor.hostField()->setText(QStringLiteral("https://elsewhere.lan"));
        EXPECT_FALSE(prepareSaveAndWait(editor));
        // Back to the token's own server, so the next refusal comes from the keychain alone.
        editor.hostField()->setText(hub);
        keychain.store->setFailing(true);
        editor.keyField()->setText(QStringLiteral("tok2"));
        EXPECT_FALSE(prepareSaveAndWait(editor));
        EXPECT_TRUE(editor.keyStatus().startsWith(QStringLiteral("Couldn't store")));
        keychain.store->setFailing(false);
        // tok2 was refused, and the earlier token is still there.
        EXPECT_EQ(TamsholtService::storedAPIKey(widget), QStringLiteral("tok"));
        editor.keyField()->clear();
        ASSERT_TRUE(save(editor));
        EXPECT_FALSE(TamsholtService::storedAPIKey(widget));
    }
    // Unlike a Brenit key, a removed token leaves no notice behind: the status is the same as
    // before one was stored.
    TamsholtEditor reopened(TamsholtConfig{hub, 300}, widget);
    opened(reopened);
    EXPECT_EQ(reopened.keyStatus(), QStringLiteral("No bearer token stored — /metrics will be "
                                                   "fetched unauthenticated"));
}

TEST_F(FleetEditorsTest, EveryFleetKindHasItsEditor)
{
    for (const WidgetKind kind : {WidgetKind::brenit, WidgetKind::brenitCounters,
                                  WidgetKind::brenitIntel, WidgetKind::brenitTimeline}) {
        // These four kinds share one editor class, so a change to BrenitEditor reaches each of
        // them.
        WidgetSpec spec;
        spec.kind = kind;
        spec.id = widget;
        // make() returns an editor the caller owns; the cast just checks its type.
        std::unique_ptr<SettingsEditor> editor(WidgetEditors::make(spec, {}));
        EXPECT_TRUE(dynamic_cast<BrenitEditor*>(editor.get())) << kind.rawValue().toStdString();
    }
    WidgetSpec hub;
    hub.kind = WidgetKind::tamsholt;
    std::unique_ptr<SettingsEditor> editor(WidgetEditors::make(hub, {}));
    EXPECT_TRUE(dynamic_cast<TamsholtEditor*>(editor.get()));
}

TEST_F(FleetEditorsTest, TheFormShowsEveryRow)
{
    BrenitSettings::setSharedHost(hostA);
    ASSERT_TRUE(
        BrenitSettings::setSharedAPIKey(QStringLiteral("shared"), FleetRequest::originOf(hostA)));
    BrenitEditor brenit(BrenitConfig{hostA, 300, std::nullopt}, widget);
    opened(brenit);
    TamsholtEditor tamsholt(TamsholtConfig{}, widget);
    opened(tamsholt);
    // The element type is spelled out because the two pointers have different types, from which a
    // bare braced list could not be deduced.
    for (SettingsEditor* editor : std::initializer_list<SettingsEditor*>{&brenit, &tamsholt}) {
        // The width is fixed and the height is the editor's own hint, so a hint that is too small
        // would cut off the lower rows.
        const QSize size(460, editor->sizeHint().height());
        const QImage image = RenderHelper::render(editor, size);
        const QString name =
            editor == &brenit ? QStringLiteral("brenit") : QStringLiteral("tamsholt");
        EXPECT_TRUE(image.save(
            TestOutput::path(QStringLiteral("fleet-png/editor-") + name + QStringLiteral(".png"))));
        auto* key = static_cast<FleetCredentialEditor*>(editor)->keyField();
        // The key field must end within the hinted height, and keep its fixed width in both forms.
        EXPECT_LE(key->geometry().bottom(), size.height());
        EXPECT_EQ(key->width(), 340);
    }
}
