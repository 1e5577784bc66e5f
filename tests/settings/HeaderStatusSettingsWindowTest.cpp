/*
 * Drives the header status settings window through its own controls and checks what reaches its
 * save callback, then how the window is laid out and coloured. A test hands the window a set of
 * values, works its checks, popup and key field, and calls save() or presses a key; the callback
 * stores or counts what it is given, so the variable it refers to is declared before the window.
 * Each window is built while a TempHome is alive. The text size override and the dark provider are
 * shared by the whole process, so the tests that set them also put them back.
 */
#include "look/Appearance.h"
#include "look/ClosureButton.h"
#include "look/FormKit.h"
#include "look/PaddedTextField.h"
#include "look/Palette.h"
#include "settings/HeaderStatusSettingsWindowController.h"

#include "platform/UserDefaults.h"

#include "RenderHelper.h"
#include "TempHome.h"
#include "UiEvents.h"
#include "look/Typography.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using Window = HeaderStatusSettingsWindowController;

// The popup needs two things at once: the master switch and the last segment check. The other
// segments depend on the master switch alone, which is why front() stays enabled when back() is
// cleared.
TEST(HeaderStatusSettingsWindowTest, TheMasterSwitchRulesTheSegmentsAndTheNetworkPopup)
{
    TempHome home;
    Window::Values values;
    values.enabled = false;
    // One segment starts off so that the check after save() can tell a state that was passed on
    // from one that the master switch had overwritten.
    values.display.showsTemp = false;
    // Stays empty until the callback runs, so ASSERT_TRUE(saved) also proves that save() called
    // it.
    std::optional<Window::Values> saved;
    Window window(values, [&](Window::Values v) { saved = v; });
    for (QCheckBox* check : window.segmentChecks())
        EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(window.networkMetricPopup()->isEnabled());

    window.masterCheck()->setChecked(true);
    for (QCheckBox* check : window.segmentChecks())
        EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(window.networkMetricPopup()->isEnabled());
    window.segmentChecks().back()->setChecked(false);
    EXPECT_FALSE(window.networkMetricPopup()->isEnabled());
    EXPECT_TRUE(window.segmentChecks().front()->isEnabled());
    window.segmentChecks().back()->setChecked(true);
    EXPECT_TRUE(window.networkMetricPopup()->isEnabled());

    window.masterCheck()->setChecked(false);
    // A disabled combo box still takes an index set by code. The third entry is therefore saved as
    // the provider metric even though the master switch is off at that moment.
    window.networkMetricPopup()->setCurrentIndex(2);
    window.save();
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->enabled);
    EXPECT_FALSE(saved->display.showsTemp) << "segment states pass as they stand";
    EXPECT_TRUE(saved->display.showsCity);
    EXPECT_EQ(saved->display.networkMetric, HeaderNetworkMetric::provider);
}

TEST(HeaderStatusSettingsWindowTest, PlaceHintAndPollenFields)
{
    TempHome home;
    Window::Values values;
    // The spaces are deliberate: a window that trimmed the field would hand back "85001" and fail
    // below.
    values.pollenZIP = QStringLiteral(" 85001 ");
    std::optional<Window::Values> saved;
    Window window(values, [&](Window::Values v) { saved = v; });
    EXPECT_EQ(window.placeHint(),
              QStringLiteral("Weather and air quality use your weather widget."));
    EXPECT_EQ(window.ambeeField()->placeholderText(), QStringLiteral("Ambee API key (optional)"));
    window.save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pollenZIP, QStringLiteral(" 85001 ")) << "passed unchanged";
    EXPECT_TRUE(saved->ambeeKey.isEmpty());
}

// The window tells of a stored key only through its placeholder. An empty field on save means
// "keep what was stored", and text in the field replaces it. Both windows start from the same
// values, so the second result owes nothing to the first.
TEST(HeaderStatusSettingsWindowTest, AStoredKeyNeverShowsAndAnEmptyFieldKeepsIt)
{
    TempHome home;
    Window::Values values;
    values.ambeeKey = QStringLiteral("secret-key");
    // One entry for each save. A size of two at the end also shows that destroying a window does
    // not save again.
    std::vector<Window::Values> saved;
    {
        Window window(values, [&](Window::Values v) { saved.push_back(v); });
        EXPECT_TRUE(window.ambeeField()->text().isEmpty());
        EXPECT_EQ(window.ambeeField()->placeholderText(),
                  QStringLiteral("Stored in the desktop keyring — type to replace"));
        window.save();
    }
    {
        Window window(values, [&](Window::Values v) { saved.push_back(v); });
        window.ambeeField()->setText(QStringLiteral("new-key"));
        window.save();
    }
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].ambeeKey, QStringLiteral("secret-key"));
    EXPECT_EQ(saved[1].ambeeKey, QStringLiteral("new-key"));
}

TEST(HeaderStatusSettingsWindowTest, RemoveDeletesTheStoredKeyOnSave)
{
    // Each row is one path through opening, removing, typing and saving. removeKey and key are
    // read together: a removal is handed over as true with an empty key, while a key typed after
    // Remove cancels the removal and is handed over with false.
    struct Case {
        const char* name;
        bool stored;       // a key is in the keyring when the window opens
        bool lateAnswer;   // the keyring says so only after Remove
        bool remove;       // Remove is clicked
        const char* typed; // then typed into the field
        bool removeKey;    // what Save hands over
        const char* key;
    };
    const Case cases[] = {
        {"kept", true, false, false, "", false, "secret-key"},
        {"removed", true, false, true, "", true, ""},
        {"removed, then a new key", true, false, true, "new-key", false, "new-key"},
        {"removed before the keyring answered", true, true, true, "", true, ""},
    };
    for (const Case& c : cases) {
        TempHome home;
        Window::Values values;
        if (c.stored && !c.lateAnswer)
            values.ambeeKey = QStringLiteral("secret-key");
        std::optional<Window::Values> saved;
        Window window(values, [&](Window::Values v) { saved = v; });
        // The window learns here that a key exists without being given its text. Remove must
        // appear although the values it was built from had an empty key.
        if (c.lateAnswer)
            window.setKeyStored(true);
        // isHidden() is asked because the window is never shown: isVisible() would be false for
        // every child, whatever the window had decided about the button.
        EXPECT_FALSE(window.removeKeyButton()->isHidden()) << c.name;
        if (c.remove) {
            window.removeKeyButton()->click();
            EXPECT_TRUE(window.removeKeyButton()->isHidden()) << c.name;
            EXPECT_EQ(window.ambeeField()->placeholderText(),
                      QStringLiteral("Ambee API key (optional)"))
                << c.name;
            // The keyring answering late does not undo the removal.
            window.setKeyStored(true);
            EXPECT_TRUE(window.removeKeyButton()->isHidden()) << c.name;
        }
        // An empty text leaves the field blank, so the first row falls back to "secret-key" while
        // the removed rows fall back to nothing.
        window.ambeeField()->setText(QString::fromUtf8(c.typed));
        window.save();
        ASSERT_TRUE(saved) << c.name;
        EXPECT_EQ(saved->removeKey, c.removeKey) << c.name;
        EXPECT_EQ(saved->ambeeKey, QString::fromUtf8(c.key)) << c.name;
    }
    // Without a stored key there is nothing to remove.
    TempHome home;
    Window window({}, [](Window::Values) {});
    EXPECT_TRUE(window.removeKeyButton()->isHidden());
}

// The first window goes out of scope before the count is read, so zero saves covers Escape and the
// destruction that follows it.
TEST(HeaderStatusSettingsWindowTest, ReturnSavesAndEscapeCancels)
{
    TempHome home;
    int saves = 0;
    {
        Window window({}, [&](Window::Values) { ++saves; });
        ASSERT_TRUE(UiEvents::showActive(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(saves, 0);
    Window window({}, [&](Window::Values) { ++saves; });
    ASSERT_TRUE(UiEvents::showActive(&window));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(window.size(), QSize(460, 650));
}

// The key field shows its placeholder whole at the window's width, with or without a stored
// key, at every text size; Remove stands under it, not beside it.
TEST(HeaderStatusSettingsWindowTest, TheKeyFieldShowsItsPlaceholderWhole)
{
    for (const int offset : {0, 1, 2}) {
        for (const bool stored : {false, true}) {
            TempHome home;
            // Set before the window is built, so that the window is made at the text size under
            // test.
            Typography::setOffsetOverride(offset);
            Window::Values values;
            if (stored)
                values.ambeeKey = QStringLiteral("secret-key");
            Window window(values, [](Window::Values) {});
            RenderHelper::render(&window);
            const std::string at =
                std::string(stored ? "stored" : "empty") + " offset " + std::to_string(offset);
            const QLineEdit* field = window.ambeeField();
            const QMargins margins = field->textMargins();
            // The width left for text is the contents width less both text margins and a further 4
            // pixels. The advance is rounded up before it is compared, so a text 300.2 pixels wide
            // needs 301.
            const int room = field->contentsRect().width() - margins.left() - margins.right() - 4;
            EXPECT_LE(
                std::ceil(QFontMetricsF(field->font()).horizontalAdvance(field->placeholderText())),
                room)
                << at;
            // The field's position is mapped into window coordinates, because its own geometry
            // counts from its parent and could not be compared with the window's width or with the
            // button.
            const QRect fieldFrame(field->mapTo(&window, QPoint(0, 0)), field->size());
            EXPECT_LE(fieldFrame.right(), window.width()) << at;
            if (stored) {
                const ClosureButton* remove = window.removeKeyButton();
                // Asks whether the button would show if the window did, which does not depend on
                // the window being on screen.
                ASSERT_TRUE(remove->isVisibleTo(&window)) << at;
                EXPECT_GE(remove->mapTo(&window, QPoint(0, 0)).y(), fieldFrame.bottom()) << at;
            }
            Typography::setOffsetOverride(std::nullopt);
        }
    }
}

// An open window follows a change of appearance at once: its ground, its labels and its
// fields take the new theme's colours, as a window opened afterwards would.
TEST(HeaderStatusSettingsWindowTest, AnOpenWindowSwitchesThemeLive)
{
    TempHome home;
    const QPalette original = QApplication::palette();
    bool dark = false;
    // The provider reads the local variable by reference, so changing dark below is enough to
    // change its answer.
    Palette::setDarkProvider([&dark] { return dark; });
    Appearance::apply(AppTheme::light);
    Window window({}, [](Window::Values) {});
    RenderHelper::render(&window);
    // Finds the heading by its text on each call, so no pointer is kept across a theme switch. The
    // cast on the last return gives both returns the same type, which a lambda without a declared
    // return type needs.
    const auto heading = [&] {
        for (FormKit::Label* label : window.findChildren<FormKit::Label*>())
            if (label->text() == QStringLiteral("Header status"))
                return label;
        return static_cast<FormKit::Label*>(nullptr);
    };
    ASSERT_TRUE(heading());
    // The window opened in light, so going to dark first makes both passes real changes.
    for (const bool next : {true, false}) {
        // The provider's answer has to change before apply() runs, so that colours looked up
        // during the switch are already the new ones.
        dark = next;
        // As the app's appearance switches: style, palette and the change signal.
        Appearance::apply(next ? AppTheme::dark : AppTheme::light);
        SCOPED_TRACE(next ? "to dark" : "to light");
        EXPECT_EQ(window.palette().color(QPalette::Window), Palette::window());
        EXPECT_EQ(heading()->palette().color(QPalette::WindowText), Palette::textPrimary());
        EXPECT_EQ(window.ambeeField()->palette().color(QPalette::PlaceholderText),
                  Palette::textTertiary());
        EXPECT_EQ(window.ambeeField()->palette().color(QPalette::Text), Palette::textPrimary());
    }
    // Drops the lambda before the local variable it refers to goes out of scope.
    Palette::setDarkProvider({});
}
