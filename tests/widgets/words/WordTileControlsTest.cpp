/*
 * Checks the word tile's small controls one at a time: colours under the pointer, clicks, hit
 * testing, wording and measured frames. Pointer input is sent through UiEvents and accessible
 * presses through Qt's accessibility interface, and the results are read from the controls' own
 * accessors instead of from pixels. Controls that need a parent sit in a window on the stack,
 * which deletes them when the test ends. One test changes the typography offset, which outlives
 * the card, and has to put it back.
 */
#include "widgets/words/WordTileControls.h"

#include "look/Palette.h"
#include "look/Typography.h"

#include "UiEvents.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QColor rgbF(float r, float g, float b, float a = 1)
{
    return QColor::fromRgbF(r, g, b, a);
}

// The colours as drawn, to 8 bits.
bool same(const QColor& a, const QColor& b)
{
    return a.rgba() == b.rgba();
}

// Presses the accessible "press" action of a view, which clicks it a moment later, and waits
// for that moment.
void accessiblePress(QWidget* widget, const std::function<bool()>& done, int waitMs = 400)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    UiEvents::waitFor(done, waitMs);
}

} // namespace

TEST(WordTileControls, ASelectedPillKeepsItsLookUnderThePointer)
{
    QWidget window;
    window.resize(200, 60);
    auto* german = new WordLanguagePill(WordLanguage::german, &window);
    auto* french = new WordLanguagePill(WordLanguage::french, &window);
    german->setGeometry(0, 0, 62, 22);
    french->setGeometry(70, 0, 62, 22);
    german->selected = true;
    ASSERT_TRUE(UiEvents::showActive(&window));

    EXPECT_EQ(german->text(), QStringLiteral("\U0001F1E9\U0001F1EA DE"));
    EXPECT_EQ(german->sizeHint(), QSize(62, 22));
    EXPECT_EQ(german->accessibleName(), QStringLiteral("Translate to German"));
    // The first pass runs without the pointer and the second after it has entered; the same
    // expectations in both are what show that selection wins over hover.
    for (const bool pointer : {false, true}) {
        if (pointer)
            UiEvents::enter(german);
        EXPECT_TRUE(same(german->fillColor(), rgbF(0.48f, 0.29f, 0.05f)));
        EXPECT_TRUE(same(german->strokeColor(), rgbF(0.94f, 0.68f, 0.24f, 0.55f)));
        EXPECT_EQ(german->textColor(), QColor(Qt::white));
    }

    EXPECT_EQ(french->fillColor(), Palette::controlFill());
    UiEvents::enter(french);
    EXPECT_EQ(french->fillColor(), Palette::controlFillHover());
    UiEvents::leave(french);
    EXPECT_EQ(french->fillColor(), Palette::controlFill());
    EXPECT_EQ(french->strokeColor(), Palette::controlStroke());
    EXPECT_EQ(french->textColor(), Palette::textSecondary());
}

// Each clickable control acts once on a release inside it, never on one outside, and its
// accessible press does the same; without a callback a press does nothing.
TEST(WordTileControls, ClicksAndAccessiblePressesReachTheCallbackOnce)
{
    struct Control {
        const char* name;
        // Hands back the common base so that one loop can drive every control. The callback goes
        // in before the control is used, and its member differs: onReveal on the cover, onClick on
        // the others.
        std::function<HoverButton*(QWidget*, std::function<void()>)> make;
    };
    const std::vector<Control> controls{
        {"pill",
         [](QWidget* parent, std::function<void()> action) {
             auto* pill = new WordLanguagePill(WordLanguage::spanish, parent);
             pill->onClick = std::move(action);
             return pill;
         }},
        {"audio",
         [](QWidget* parent, std::function<void()> action) {
             auto* audio = new WordAudioButton(Qt::red, QStringLiteral("Pronounce it"), parent);
             audio->onClick = std::move(action);
             return audio;
         }},
        {"text button",
         [](QWidget* parent, std::function<void()> action) {
             auto* button = new WordTextButton(QStringLiteral("ANOTHER"), Qt::red, parent);
             button->onClick = std::move(action);
             return button;
         }},
        {"cover",
         [](QWidget* parent, std::function<void()> action) {
             auto* cover = new WordRevealCover(WordLanguage::french, parent);
             cover->onReveal = std::move(action);
             return cover;
         }},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        QWidget window;
        window.resize(300, 120);
        int calls = 0;
        HoverButton* view = control.make(&window, [&calls] { ++calls; });
        view->setGeometry(10, 10, 80, 60);
        window.show();

        UiEvents::press(view, QPointF(4, 4));
        // Positions are in the view's own coordinates: it is 80 wide, so x = 200 lies outside
        // although the press began inside.
        UiEvents::release(view, QPointF(200, 4));
        EXPECT_EQ(calls, 0) << "released outside";
        UiEvents::click(view, QPointF(4, 4));
        EXPECT_EQ(calls, 1);
        // The count runs on from the click above, so 2 means one click plus one accessible press.
        accessiblePress(view, [&calls] { return calls == 2; });
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);

        // An empty std::function throws when called, so a control has to check for one before it
        // calls.
        HoverButton* bare = control.make(&window, {});
        bare->setGeometry(100, 10, 80, 60);
        UiEvents::click(bare, QPointF(4, 4));
        // The condition is never true, so it cannot end the wait before the delayed click has had
        // its chance.
        accessiblePress(
            bare, [] { return false; }, 150); // the click comes after 100 ms
        // Still 2 after that wait, which also rules out a late second call from the first view.
        EXPECT_EQ(calls, 2);
    }
}

TEST(WordTileControls, AHiddenCoverLetsClicksThroughAndAVisibleOneTakesThemAll)
{
    QWidget window;
    window.resize(300, 120);
    int pills = 0;
    auto* pill = new WordLanguagePill(WordLanguage::german, &window);
    pill->setGeometry(0, 0, 300, 120);
    pill->onClick = [&pills] { ++pills; };
    // Made after the pill, so it is stacked above it; siblings created later lie on top.
    auto* cover = new WordRevealCover(WordLanguage::german, &window);
    cover->setGeometry(0, 0, 300, 120);
    window.show();

    // Anywhere on the cover, over its symbol and its lines too, the cover is what is hit.
    for (const QRectF& part : {cover->eyeFrame(), cover->titleText().frame,
                               cover->subtitleText().frame, QRectF(2, 2, 1, 1)})
        EXPECT_EQ(window.childAt(part.center().toPoint()), cover);
    cover->hide();
    // Hidden widgets are skipped by childAt, so the pill below is found again at the centre.
    EXPECT_EQ(window.childAt(QPoint(150, 60)), pill);
}

TEST(WordTileControls, TheTextButtonBrightensUnderThePointerAtOneSize)
{
    QWidget window;
    window.resize(200, 40);
    const QColor tint = rgbF(0.58f, 0.36f, 0.04f);
    auto* button = new WordTextButton(QStringLiteral("ANOTHER WORD  \u2192"), tint, &window);
    button->setGeometry(QRect(QPoint(40, 10), button->sizeHint()));
    ASSERT_TRUE(UiEvents::showActive(&window));
    // Starts from a known state, in case the real pointer happens to rest over the button when the
    // window opens.
    UiEvents::leave(button);
    const QSize size = button->sizeHint();
    EXPECT_EQ(size.height(), 16);
    EXPECT_TRUE(same(button->textColor(), rgbF(0.58f, 0.36f, 0.04f, 0.82f)));
    UiEvents::enter(button);
    EXPECT_EQ(button->textColor(), tint);
    // An unchanged size hint means hovering gives a layout no reason to move the button or its
    // neighbours.
    EXPECT_EQ(button->sizeHint(), size);
}

TEST(WordTileControls, PracticeCardTexts)
{
    struct Case {
        bool simple;
        std::optional<QString> translation;
        WordLanguage language;
        const char* prompt;
        const char* sayLine;
    };
    const Case cases[] = {
        {true, QStringLiteral("Apfel"), WordLanguage::german,
         "Make a simple sentence with \u201Capple\u201D.",
         "Then say \u201C"
         "Apfel\u201D aloud."},
        {false, std::nullopt, WordLanguage::french,
         "Use \u201Capple\u201D in a sentence about your day.", "Then say the French word aloud."},
    };
    for (const Case& c : cases) {
        const WordPracticeCard card(QStringLiteral("apple"), c.translation, c.language, c.simple);
        EXPECT_EQ(card.caption().text, QStringLiteral("TRY IT"));
        // The expected texts are plain char strings with curly quotes, so they have to be read as
        // UTF-8 to match.
        EXPECT_EQ(card.prompt().text, QString::fromUtf8(c.prompt));
        EXPECT_EQ(card.sayLine().text, QString::fromUtf8(c.sayLine));
    }
}

TEST(WordTileControls, APracticePromptStaysWithinTwoLinesAnd30Points)
{
    // Two lines of the largest text would take more than 30 points.
    Typography::setOffsetOverride(2);
    const QString word = QStringLiteral("a very long phrase that keeps going on and on and on");
    WordPracticeCard card(word, QStringLiteral("x"), WordLanguage::german, false);
    // Measured instead of written as a number because it depends on the font, and rounded up as
    // the card's height counts it.
    const qreal sayLine = std::ceil(card.sayLine().naturalHeight());
    // 30 for the prompt, whatever it needs, and the fixed margins around it.
    EXPECT_EQ(card.heightFor(120), 30 + 26 + 2 + sayLine + 11);
    // Nothing is lost in the cast: the parts are 69 points of fixed numbers plus a line height
    // already rounded up.
    card.resize(120, int(card.heightFor(120)));
    card.show();
    // The frames are read only after the card has its size and is shown.
    EXPECT_EQ(card.prompt().frame.height(), 30);
    EXPECT_LE(card.prompt().shownLines().size(), 2);

    // Narrower than its margins: the texts get no width, the prompt is still measured at 20.
    WordPracticeCard narrow(word, QStringLiteral("x"), WordLanguage::german, false);
    narrow.resize(20, 100);
    narrow.show();
    // Taking the margins from a width of 20 would go below zero; the frames have to stop at 0
    // instead.
    EXPECT_EQ(narrow.caption().frame.width(), 0);
    EXPECT_EQ(narrow.prompt().frame.width(), 0);
    EXPECT_EQ(narrow.sayLine().frame.width(), 0);
    EXPECT_EQ(narrow.heightFor(20), card.heightFor(48)) << "both measure the prompt at 20";
    // The override is not tied to the card, so it would carry over into later tests. The checks
    // above are EXPECTs, which do not return early, so this line is reached even when one fails.
    Typography::setOffsetOverride(std::nullopt);
}

TEST(WordTileControls, CoverTextsAndAShortCoverKeepsItsSymbolNearTheTop)
{
    WordRevealCover cover(WordLanguage::spanish);
    EXPECT_EQ(cover.titleText().text, QStringLiteral("TAP TO REVEAL"));
    EXPECT_EQ(cover.subtitleText().text, QStringLiteral("Recall the Spanish word, then tap."));
    EXPECT_EQ(cover.accessibleName(), QStringLiteral("Reveal the Spanish translation"));

    // framesFor works from the size passed in, so the cover needs neither a resize nor a show
    // here.
    const auto tall = cover.framesFor(QSizeF(400, 200));
    // Top plus half the block's height is its middle, expected at half of 200; the tolerance
    // leaves room for rounding.
    EXPECT_NEAR(tall.eye.top() + (tall.subtitle.bottom() - tall.eye.top()) / 2, 100, 1)
        << "the block is centred";
    EXPECT_EQ(tall.title.left(), 60);
    // The title runs from 60 to 388, which leaves 12 free at the right edge of a cover 400 wide.
    EXPECT_EQ(tall.title.width(), 400 - 72);

    const auto shortCover = cover.framesFor(QSizeF(400, 30));
    // Centring in a height of 30 would push the symbol above the top edge, so its top is held at
    // 8.
    EXPECT_EQ(shortCover.eye.top(), 8);
    // That is 32, already below the cover's bottom edge at 30: the block keeps its spacing and
    // runs over instead of being squeezed.
    EXPECT_EQ(shortCover.title.top(), 8 + 18 + 6);
    EXPECT_EQ(shortCover.subtitle.top(), shortCover.title.bottom() + 3);
}

// The size is 0.44 of the width until the cap: 300 gives 132, the cap is met at about 431.8, and
// 900 would give 396 but stays at 190. The products get a tolerance for floating point, while the
// capped value is compared exactly.
TEST(WordTileControls, TheBackdropLetterGrowsWithTheWidthUpTo190)
{
    EXPECT_NEAR(WordOfDayBackdrop::letterSize(300), 132, 1e-9);
    EXPECT_NEAR(WordOfDayBackdrop::letterSize(190 / 0.44), 190, 1e-9);
    EXPECT_EQ(WordOfDayBackdrop::letterSize(900), 190);
}
