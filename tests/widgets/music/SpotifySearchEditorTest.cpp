/*
 * Drives the Spotify search settings editor through its save steps, against a fake keychain and a
 * temporary home, and checks the three things a save can touch: the client ID in user defaults,
 * the secret in the keychain and a revision number. The fixture seeds the stores, opens an editor
 * once the secret is known, and saves by waiting for the prepare step before calling apply(). The
 * settings class keeps what it has read in static state, so that state is forgotten around each
 * test and whenever a store is changed directly.
 */
#include "EditorSave.h"
#include "FakeKeychain.h"
#include "TempHome.h"

#include "Waiting.h"
#include "look/ClosureButton.h"
#include "look/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "settings/WidgetEditors.h"
#include "widgets/music/SpotifySearchEditor.h"
#include "widgets/music/SpotifySearchSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const QString service = QStringLiteral("com.korrim.vantobel.spotify-search");
const QString account = QStringLiteral("spotify-search-secret");
const QString idKey = QStringLiteral("PlaxaSpotifySearchClientID");
const QString revisionKey = QStringLiteral("PlaxaSpotifySearchRevision");

bool waitFor(const std::function<bool()>& condition)
{
    return Waiting::until(condition, 3000);
}

class SpotifyEditorTest : public ::testing::Test {
protected:
    void SetUp() override { SpotifySearchSettings::forgetForTesting(); }
    void TearDown() override { SpotifySearchSettings::forgetForTesting(); }

    // Seeds the stores without going through the settings class, so forgetting comes last: a
    // secret remembered from earlier would hide the one just put. The revision key is left alone,
    // which is why the tests start counting from 0.
    void store(const QString& id, const QByteArray& secret)
    {
        UserDefaults::standard().setString(idKey, id);
        keychain.store->put(service, account, secret);
        SpotifySearchSettings::forgetForTesting();
    }
    // An editor as the settings window opens it, once the keychain has answered.
    std::unique_ptr<SpotifySearchEditor> open()
    {
        auto editor = std::make_unique<SpotifySearchEditor>();
        // An empty optional means the keychain has not answered yet. A stored empty secret still
        // counts as known, so this wait also ends for an editor without credentials.
        EXPECT_TRUE(waitFor([&] { return SpotifySearchSettings::knownSecret().has_value(); }));
        // Runs the events still queued, so the editor's texts have caught up with the answer
        // before a test reads them.
        QCoreApplication::processEvents();
        return editor;
    }
    bool save(SpotifySearchEditor& editor)
    {
        // The prepare step does the keychain work and can fail, so apply() runs only after it
        // succeeds.
        if (!prepareSaveAndWait(editor))
            return false;
        WidgetConfig config;
        editor.apply(config);
        EXPECT_EQ(config, WidgetConfig{}) << "the widget's own settings stay as they were";
        return true;
    }
    QString storedID() const
    {
        return UserDefaults::standard().stringValue(idKey).value_or(QString());
    }
    std::optional<QByteArray> storedSecret() const
    {
        return keychain.store->item(service, account);
    }
    // A missing key reads as 0, the same as a revision that has not moved.
    qint64 revision() const
    {
        return UserDefaults::standard().integerValue(revisionKey).value_or(0);
    }

    // Both members exist before SetUp() and outlive TearDown(), so the settings are forgotten
    // while the temporary home and the fake keychain are in place.
    TempHome home;
    FakeKeychain keychain;
};

} // namespace

TEST_F(SpotifyEditorTest, TheTableGivesTheMusicSearchItsEditor)
{
    EXPECT_TRUE(WidgetEditors::hasEditor(WidgetKind::spotifySearch));
}

TEST_F(SpotifyEditorTest, OpensWithTheIDAndSaysWhetherASecretIsStored)
{
    store(QStringLiteral("my-id"), "s3cret");
    auto editor = open();
    EXPECT_EQ(editor->clientIDField()->text(), QStringLiteral("my-id"));
    EXPECT_TRUE(editor->secretField()->text().isEmpty()) << "the secret is never shown";
    EXPECT_EQ(editor->secretField()->placeholderText(),
              QStringLiteral("Secret stored in the desktop keyring \u2014 leave blank to keep"));
    EXPECT_EQ(editor->statusText(), SpotifySearchEditor::configuredText());
    EXPECT_EQ(editor->secretField()->echoMode(), QLineEdit::Password);
    // The placeholder that says a secret is stored shows whole in its field.
    const QLineEdit* field = editor->secretField();
    // Text widths are fractional, so the width is rounded up: 200.2 needs 201 pixels.
    const QMargins margins = field->textMargins();
    EXPECT_LE(std::ceil(QFontMetricsF(field->font()).horizontalAdvance(field->placeholderText())),
              field->contentsRect().width() - margins.left() - margins.right() - 4);

    // Only the secret is emptied here; the ID is still stored. An ID alone therefore does not
    // count as configured.
    SpotifySearchSettings::forgetForTesting();
    keychain.store->put(service, account, "");
    auto bare = open();
    EXPECT_EQ(bare->secretField()->placeholderText(), QStringLiteral("Client Secret"));
    EXPECT_EQ(bare->statusText(), SpotifySearchEditor::notConfiguredText());
}

// What Save does with the two fields: nothing, the ID alone, both, or a removal.
TEST_F(SpotifyEditorTest, SaveMatrix)
{
    store(QStringLiteral("old-id"), "old-secret");
    {
        auto editor = open();
        // Emptying the ID field is not a way to delete the ID. That takes the remove button,
        // tested in the last block.
        editor->clientIDField()->clear();
        ASSERT_TRUE(save(*editor));
        EXPECT_EQ(storedID(), QStringLiteral("old-id")) << "both empty: nothing changes";
        EXPECT_EQ(storedSecret(), QByteArray("old-secret"));
        EXPECT_EQ(revision(), 0);
    }
    {
        auto editor = open();
        // The spaces around the ID are trimmed. The revision stays at 0 because only a change of
        // secret raises it.
        editor->clientIDField()->setText(QStringLiteral("  new-id "));
        ASSERT_TRUE(save(*editor));
        EXPECT_EQ(storedID(), QStringLiteral("new-id"));
        EXPECT_EQ(storedSecret(), QByteArray("old-secret")) << "an empty secret field keeps it";
        EXPECT_EQ(revision(), 0);
    }
    {
        auto editor = open();
        editor->secretField()->setText(QStringLiteral(" fresh "));
        ASSERT_TRUE(save(*editor));
        EXPECT_EQ(storedSecret(), QByteArray("fresh"));
        EXPECT_EQ(revision(), 1);
    }
    {
        auto editor = open();
        // Firing the button only marks the credentials for removal; the stores change at the save.
        // The blocks share one set of stores, so revision 2 is the fresh secret's 1 plus one for
        // the removal.
        editor->removeButton()->fire();
        EXPECT_EQ(editor->statusText(),
                  QStringLiteral("Credentials will be removed when you save."));
        EXPECT_TRUE(editor->clientIDField()->text().isEmpty());
        editor->clientIDField()->setText(QStringLiteral("typed-after"));
        ASSERT_TRUE(save(*editor));
        EXPECT_FALSE(UserDefaults::standard().contains(idKey)) << "what was typed after is ignored";
        EXPECT_FALSE(storedSecret());
        EXPECT_EQ(revision(), 2);
    }
}

TEST_F(SpotifyEditorTest, AKeychainThatRefusesIsReportedAndNothingIsSaved)
{
    store(QStringLiteral("old-id"), "old-secret");
    auto editor = open();
    // Both fields change, so the test can see a half-done save: writing the ID before the secret
    // was accepted would pair new-id with old-secret.
    editor->clientIDField()->setText(QStringLiteral("new-id"));
    editor->secretField()->setText(QStringLiteral("new-secret"));
    keychain.store->setFailing(true);
    EXPECT_FALSE(prepareSaveAndWait(*editor)) << "the window stays open";
    EXPECT_TRUE(
        editor->statusText().startsWith(QStringLiteral("Couldn\u2019t store the Client Secret")));
    EXPECT_NE(editor->statusText(), SpotifySearchEditor::configuredText());
    keychain.store->setFailing(false);
    EXPECT_EQ(storedID(), QStringLiteral("old-id"));
    EXPECT_EQ(storedSecret(), QByteArray("old-secret")) << "the old secret is still there";
    EXPECT_EQ(revision(), 0);

    // The removal stays pending after a refusal, so the retry at the end works without firing the
    // button again.
    editor->removeButton()->fire();
    keychain.store->setFailing(true);
    EXPECT_FALSE(prepareSaveAndWait(*editor));
    EXPECT_TRUE(editor->statusText().startsWith(QStringLiteral("Couldn\u2019t remove")));
    keychain.store->setFailing(false);
    EXPECT_EQ(storedSecret(), QByteArray("old-secret"));
    EXPECT_EQ(storedID(), QStringLiteral("old-id"));
    EXPECT_TRUE(prepareSaveAndWait(*editor)) << "a second try once the keychain answers";
    EXPECT_FALSE(storedSecret());
}

TEST_F(SpotifyEditorTest, TheDashboardButtonOpensTheDeveloperSite)
{
    std::vector<QUrl> opened;
    UrlOpener::setOpenerForTesting([&](const QUrl& url) { opened.push_back(url); });
    auto editor = open();
    const auto buttons = editor->findChildren<ClosureButton*>();
    for (ClosureButton* button : buttons)
        if (button->text() == QStringLiteral("Open Spotify Developer Dashboard"))
            button->fire();
    // Cleared before the first ASSERT, which returns from the test on failure and would leave
    // behind an opener that refers to a dead local vector.
    UrlOpener::setOpenerForTesting({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
    EXPECT_EQ(opened[0].host(), QStringLiteral("developer.spotify.com"));
}
