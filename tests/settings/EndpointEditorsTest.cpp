/*
 * Drives the settings editors for network, web and template widgets the way a user would: build
 * one from a stored config, read or change its fields, then let apply() write the result into a
 * fresh config. What an editor shows on opening and what it saves are checked separately, since
 * the two follow different rules. The template test also swaps in a shared store over a temporary
 * folder, which has to be in place before an editor is built and is taken away again after the
 * last one is gone.
 */
#include "datawidgets/TemplateEditor.h"
#include "tiles/WebEditor.h"
#include "widgets/network/NetworkEditor.h"

#include "EditorSave.h"
#include "FakeKeychain.h"
#include "TempHome.h"

#include "datawidgets/TemplateStore.h"
#include "look/ClosureButton.h"
#include "settings/WidgetEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Starts from an empty config, so whatever the caller finds in it was put there by apply(). An
// editor can be applied repeatedly, with its fields changed in between.
template <class Editor> WidgetConfig applied(Editor& editor)
{
    WidgetConfig config;
    editor.apply(config);
    return config;
}

// Two switches are on and two off, so an editor that saved them all alike would be noticed.
NetworkConfig network(qint64 seconds, QString target = QStringLiteral("1.1.1.1"))
{
    return {std::move(target), seconds, true, false, true, false};
}

} // namespace

TEST(NetworkEditorTest, OpensOnTheNearestIntervalAndKeepsOnlyRealTargets)
{
    // A stored interval need not be one of the choices. 20 opens on 30 seconds although 15 is
    // closer, 10 goes up to 15 seconds, and 600 comes down to 5 minutes.
    const std::pair<qint64, const char*> opens[] = {
        {20, "30 seconds"}, {10, "15 seconds"}, {600, "5 minutes"}, {60, "1 minute"}};
    for (const auto& [seconds, item] : opens)
        EXPECT_EQ(NetworkEditor(network(seconds)).refreshPopup()->currentText(),
                  QString::fromUtf8(item));

    NetworkEditor blank(network(30, QStringLiteral("  ")));
    EXPECT_EQ(blank.targetField()->text(), QStringLiteral("1.1.1.1"));
    EXPECT_EQ(blank.wifiCheck()->text(), QStringLiteral("Show Wi\u2011Fi band and signal"));

    NetworkEditor editor(network(120));
    // Outer white space is trimmed, and host names, single labels and both kinds of IP address are
    // kept. Empty text, a leading hyphen, inner spaces, a slash, a label ending in a hyphen and an
    // empty label all give 1.1.1.1. It is not the last good entry that returns: the empty text
    // follows "router" and still saves 1.1.1.1.
    const std::pair<const char*, const char*> targets[] = {
        {"  example.com \n", "example.com"},
        {"192.168.1.1", "192.168.1.1"},
        {"2606:4700:4700::1111", "2606:4700:4700::1111"},
        {"router", "router"},
        {"", "1.1.1.1"},
        {"-f", "1.1.1.1"},
        {"--help", "1.1.1.1"},
        {"-c 1000 example.com", "1.1.1.1"},
        {"exa mple.com", "1.1.1.1"},
        {"example.com/path", "1.1.1.1"},
        {"bad-.example.com", "1.1.1.1"},
        {"a..b", "1.1.1.1"},
    };
    for (const auto& [typed, kept] : targets) {
        editor.targetField()->setText(QString::fromUtf8(typed));
        EXPECT_EQ(applied(editor).network->target, QString::fromUtf8(kept)) << typed;
    }
    const NetworkConfig saved = *applied(editor).network;
    // The interval popup was never touched, so the stored 120 has to come through unchanged.
    EXPECT_EQ(saved.refreshSeconds, 120);
    EXPECT_TRUE(saved.showsPublicIP);
    EXPECT_FALSE(saved.showsWiFi);
    EXPECT_TRUE(saved.showsDNS);
    EXPECT_FALSE(saved.showsVPN);
}

TEST(WebEditorTest, ShowsBoundedValuesAndSavesWhatIsTyped)
{
    // On opening, positive values are held between 30 and 3600 seconds. Zero is not raised to 30
    // but stays 0, and negative values show as 0 as well.
    const std::pair<qint64, const char*> reloads[] = {
        {10, "30"}, {7200, "3600"}, {0, "0"}, {-5, "0"}};
    for (const auto& [stored, shown] : reloads) {
        WebConfig config;
        config.reloadSeconds = stored;
        EXPECT_EQ(WebEditor(config).reloadField()->text(), QString::fromLatin1(shown));
    }
    // Each zoom opens on the nearest choice, held to 50% and 200% at the ends. 1.125 lies exactly
    // between 100% and 125% and goes to the lower one.
    const std::pair<double, const char*> zooms[] = {
        {1.1, "100%"}, {1.125, "100%"}, {3.0, "200%"}, {0.1, "50%"}, {1.3, "125%"}};
    for (const auto& [stored, shown] : zooms) {
        WebConfig config;
        config.zoom = stored;
        EXPECT_EQ(WebEditor(config).zoomPopup()->currentText(), QString::fromLatin1(shown))
            << stored;
    }

    WebEditor editor(WebConfig{});
    editor.titleField()->setText(QStringLiteral("  Docs "));
    editor.urlField()->setText(QStringLiteral(" https://example.com/docs\n"));
    editor.zoomPopup()->setCurrentIndex(4);
    editor.cookiesCheck()->setChecked(true);
    // The limits used on opening don't apply to typed text: 5 is saved as 5, though a stored 10 is
    // shown as 30. Text that isn't a number, or no text, saves 0.
    for (const auto& [typed, kept] :
         {std::pair<const char*, qint64>{"45", 45}, {"soon", 0}, {"", 0}, {"5", 5}}) {
        editor.reloadField()->setText(QString::fromLatin1(typed));
        EXPECT_EQ(applied(editor).web->reloadSeconds, kept) << typed;
    }
    const WebConfig saved = *applied(editor).web;
    EXPECT_EQ(saved.title, QStringLiteral("Docs"));
    EXPECT_EQ(saved.url, QStringLiteral("https://example.com/docs"));
    EXPECT_EQ(saved.zoom, 1.5);
    EXPECT_TRUE(saved.rememberCookies);
}

TEST(TemplateEditorTest, DescribesTheDefinitionAndKeepsTheWidgetAsItIs)
{
    const auto definition = [](const char* json) { return TemplateDefinition::fromBytes(json); };
    // The type is matched whatever its case, and the summary gives it in lower case. 90 seconds is
    // no whole number of minutes, so it is worded in seconds, while 60 further down becomes "1
    // minute".
    const TemplateDefinition table =
        definition(R"({"id":"t","title":"T","request":{"url":"https://x.test"},"refresh":90,)"
                   R"("render":{"type":"TABLE","columns":[{"key":"a"},{"key":"b"},{"key":"c"}]}})");
    EXPECT_EQ(TemplateEditor::refreshText(table) + QStringLiteral(" \u00B7 ") +
                  TemplateEditor::rendererText(table),
              QStringLiteral("Every 90 seconds \u00B7 3 columns \u00B7 table renderer"));
    // With neither a refresh nor a row limit in the JSON, the texts show the defaults, 5 minutes
    // and 6 rows.
    const TemplateDefinition list = definition(
        R"({"id":"l","title":"L","request":{"url":"https://x.test"},"render":{"type":"list"}})");
    EXPECT_EQ(TemplateEditor::refreshText(list), QStringLiteral("Every 5 minutes"));
    EXPECT_EQ(TemplateEditor::rendererText(list),
              QStringLiteral("up to 6 rows \u00B7 list renderer"));
    const TemplateDefinition minute =
        definition(R"({"id":"m","title":"M","request":{"url":"https://x.test"},"refresh":60,)"
                   R"("render":{"type":"stat","value":"v"}})");
    EXPECT_EQ(TemplateEditor::refreshText(minute), QStringLiteral("Every 1 minute"));
    EXPECT_EQ(TemplateEditor::rendererText(minute), QStringLiteral("stat renderer"));

    QTemporaryDir dir;
    FakeKeychain keychain;
    auto store = std::make_shared<TemplateStore>(dir.path(), QString());
    // The editors take no store as an argument, so the shared one must be replaced before the
    // first is built.
    TemplateStore::setSharedForTesting(store);
    {
        TemplateEditor missing(TemplateConfig{QStringLiteral("rates")});
        EXPECT_EQ(missing.summaryText(), QStringLiteral("Missing widget definition \u00B7 rates"));
        EXPECT_EQ(TemplateEditor(TemplateConfig{}).summaryText(),
                  QStringLiteral("Missing widget definition \u00B7 no id"));

        // A file dropped into the folder is found by "Reload Definitions".
        QFile file(dir.filePath(QStringLiteral("rates.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            R"({"id":"rates","title":"Rates","request":{"url":"https://x.test","method":"PATCH"},)"
            R"("render":{"type":"stat","value":"v"}})");
        // Closing flushes the buffered text to disk; the reload below could otherwise read an
        // incomplete file.
        file.close();
        missing.reloadButton()->click();
        EXPECT_TRUE(store->definition(QStringLiteral("rates")));
        EXPECT_EQ(TemplateEditor(TemplateConfig{QStringLiteral("rates")}).summaryText(),
                  QStringLiteral("Rates \u00B7 rates"));

        QString opened;
        // The click then records the folder instead of opening it. The lambda holds a reference to
        // the local string, so it is removed again before that string goes out of scope.
        TemplateEditor::setFolderOpenerForTesting([&](const QString& folder) { opened = folder; });
        missing.openFolderButton()->click();
        TemplateEditor::setFolderOpenerForTesting({});
        EXPECT_EQ(opened, dir.path());

        // Save writes back the widget's own settings and leaves the definition's file alone.
        EXPECT_EQ(applied(missing).template_, TemplateConfig{QStringLiteral("rates")});
        EXPECT_EQ(store->definition(QStringLiteral("rates"))->request.method,
                  QStringLiteral("PATCH"));
    }
    // Done after the inner block, when the editors are destroyed, and before the temporary folder
    // is deleted.
    TemplateStore::setSharedForTesting(nullptr);
}

TEST(EndpointEditorsTest, TheTableOffersTheEditorsOfTheirKinds)
{
    TempHome home;
    FakeKeychain keychain;
    for (WidgetKind kind : {WidgetKind::custom, WidgetKind::network, WidgetKind::web}) {
        WidgetSpec spec;
        spec.kind = kind;
        // The caller owns the editor that make() returns.
        std::unique_ptr<SettingsEditor> editor(WidgetEditors::make(spec, {}));
        ASSERT_TRUE(editor) << kind.rawValue().toStdString();
        // The save is prepared and waited for before apply(), the order in which an editor is
        // asked for its values here.
        ASSERT_TRUE(prepareSaveAndWait(*editor));
        WidgetConfig config;
        editor->apply(config);
        EXPECT_TRUE(config.custom || config.network || config.web);
    }
    WidgetSpec spec;
    spec.kind = WidgetKind::network;
    std::unique_ptr<SettingsEditor> defaults(WidgetEditors::make(spec, {}));
    WidgetConfig config;
    defaults->apply(config);
    EXPECT_EQ(config.network,
              (NetworkConfig{QStringLiteral("1.1.1.1"), 30, true, true, true, true}));
}
