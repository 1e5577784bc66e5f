/*
 * Checks the building blocks of forms: labels, inputs, popups, the scroll body, buttons with key
 * equivalents and rows of fields. Factories are called directly, and their results are either held
 * in smart pointers or handed to a layout or row. Properties are read straight from the widget,
 * while widths, scrolling and focus are read only after the widget has been shown and its layout
 * has run. The text offset is set through a shared override, which the fixture clears after each
 * test.
 */
#include "look/FormKit.h"
#include "look/ClosureButton.h"
#include "look/FieldRow.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Typography.h"

#include "TempHome.h"
#include "UiEvents.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FormKitTest : public ::testing::Test {
protected:
    // The override is static and would carry over into the next test, whose expected font sizes
    // assume that none is set.
    void TearDown() override { Typography::setOffsetOverride(std::nullopt); }
    TempHome home;
};

} // namespace

TEST_F(FormKitTest, LabelsGrowWithTheTextOffsetNeverBelowSeven)
{
    // With an offset of 2 the sizes become 17, 12.5 and 11, so the offset is added to each size
    // and does not scale it.
    for (int offset : {0, 2}) {
        Typography::setOffsetOverride(offset);
        // The factories return labels without a parent, so the test has to own them.
        std::unique_ptr<QLabel> heading(FormKit::heading(QStringLiteral("Weather settings")));
        std::unique_ptr<QLabel> hint(FormKit::hint(QStringLiteral("Choose a place.")));
        std::unique_ptr<QLabel> caption(FormKit::caption(QStringLiteral("Place")));
        EXPECT_DOUBLE_EQ(Fonts::layoutSize(heading->font()), 15 + offset);
        EXPECT_DOUBLE_EQ(Fonts::layoutSize(hint->font()), 10.5 + offset);
        EXPECT_DOUBLE_EQ(Fonts::layoutSize(caption->font()), 9 + offset);
        EXPECT_EQ(heading->font().weight(), QFont::DemiBold);
        EXPECT_EQ(caption->font().weight(), QFont::DemiBold);
    }
    // A caption would come to 9 - 5 = 4 here, and the lower bound raises it to 7.
    Typography::setOffsetOverride(-5);
    std::unique_ptr<QLabel> caption(FormKit::caption(QStringLiteral("Place")));
    EXPECT_DOUBLE_EQ(Fonts::layoutSize(caption->font()), 7);
}

TEST_F(FormKitTest, LabelsTakeTheirTextColoursAndCaptionsAreCapitals)
{
    std::unique_ptr<FormKit::Label> heading(FormKit::heading(QStringLiteral("Boards")));
    std::unique_ptr<FormKit::Label> hint(FormKit::hint(QStringLiteral("Hint")));
    std::unique_ptr<FormKit::Label> caption(FormKit::caption(QStringLiteral("New section")));
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), Palette::textPrimary());
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), Palette::textSecondary());
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), Palette::textTertiary());
    EXPECT_EQ(caption->text(), QStringLiteral("NEW SECTION"));
}

TEST_F(FormKitTest, LongHeadingsEndInAnEllipsisAndLongHintsWrap)
{
    const QString text = QStringLiteral("A very long heading that never fits in a narrow window");
    std::unique_ptr<FormKit::Label> heading(FormKit::heading(text));
    heading->resize(120, heading->sizeHint().height());
    EXPECT_TRUE(heading->shownText().endsWith(QChar(0x2026)));
    // The minimum must stay below the heading's own width, or a layout could not squeeze it far
    // enough for the ellipsis to appear.
    EXPECT_LT(heading->minimumSizeHint().width(), 120);
    std::unique_ptr<FormKit::Label> caption(FormKit::caption(text));
    caption->resize(80, caption->sizeHint().height());
    EXPECT_TRUE(caption->shownText().endsWith(QChar(0x2026)));

    // The text is doubled so that at 140 points it surely needs more than the two lines checked
    // below.
    std::unique_ptr<FormKit::Label> hint(FormKit::hint(text + text));
    EXPECT_TRUE(hint->wordWrap());
    const int oneLine = hint->fontMetrics().height();
    EXPECT_GT(hint->heightForWidth(140), 2 * oneLine);
}

TEST_F(FormKitTest, InputsArePaddedFixedHeightAndSecureOnesMask)
{
    std::unique_ptr<PaddedTextField> field(
        FormKit::input(QStringLiteral("Berlin"), QStringLiteral("City")));
    EXPECT_EQ(field->text(), QStringLiteral("Berlin"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("City"));
    EXPECT_EQ(field->textMargins(), QMargins(8, 0, 8, 0));
    // Equal minimum and maximum heights keep a layout from stretching or squeezing the field.
    EXPECT_EQ(field->minimumHeight(), 26);
    EXPECT_EQ(field->maximumHeight(), 26);
    EXPECT_DOUBLE_EQ(Fonts::layoutSize(field->font()), 12);
    EXPECT_FALSE(field->hasFrame());
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);

    std::unique_ptr<PaddedSecureTextField> secret(FormKit::secureInput({}, {}));
    EXPECT_TRUE(secret->text().isEmpty());
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    EXPECT_EQ(secret->textMargins(), QMargins(8, 0, 8, 0));
    EXPECT_EQ(secret->minimumHeight(), 26);
}

TEST_F(FormKitTest, PopupsListTheirTitlesAndClampTheSelection)
{
    std::unique_ptr<QComboBox> popup(FormKit::popup({"Fahrenheit (°F)", "Celsius (°C)"}));
    ASSERT_EQ(popup->count(), 2);
    EXPECT_EQ(popup->itemText(1), QStringLiteral("Celsius (°C)"));
    // An index of -1 means that nothing is selected, and selectedIndex turns it into 0.
    popup->setCurrentIndex(-1);
    EXPECT_EQ(FormKit::selectedIndex(popup.get()), 0);
    std::unique_ptr<QComboBox> empty(FormKit::popup({}));
    EXPECT_EQ(empty->count(), 0);
    // An empty popup also gives 0, although it has no item there. A caller that uses the result as
    // an index must know that its list is not empty.
    EXPECT_EQ(FormKit::selectedIndex(empty.get()), 0);
}

TEST_F(FormKitTest, ScrollBodyNeverScrollsSideways)
{
    FormKit::ScrollBody body = FormKit::scrollBody();
    // The scroll area has no parent, so the test owns it; the returned body only carries plain
    // pointers.
    std::unique_ptr<QScrollArea> owner(body.scrollView);
    EXPECT_EQ(body.scrollView->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(body.scrollView->widgetResizable());
    EXPECT_EQ(body.stack->spacing(), 13);
    EXPECT_EQ(body.stack->contentsMargins(), QMargins(4, 6, 4, 8));
    auto* wide = new QLabel(QStringLiteral("row"));
    wide->setMinimumWidth(50);
    body.stack->addWidget(wide);
    body.scrollView->resize(300, 200);
    body.scrollView->show();
    // Lets the pending layout run; the widths below are not final before that.
    QCoreApplication::processEvents();
    EXPECT_EQ(body.document->width(), body.scrollView->viewport()->width());
    // The row gets the document's width less the side margins of 4 each, and starts below the top
    // margin of 6.
    EXPECT_EQ(wide->width(), body.document->width() - 8);
    EXPECT_EQ(wide->y(), 6);
}

// A form's scroll body is no Tab stop of its own (it would show nothing there): Tab goes from
// its first control to its second and on to the window's buttons, bringing each control into
// view, also when it comes from those buttons; Page Down from a control still scrolls the
// form.
TEST_F(FormKitTest, ScrollBodyTakesNoTabStopAndScrollsFromItsControls)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    FormKit::ScrollBody body = FormKit::scrollBody();
    layout->addWidget(body.scrollView);
    auto* first = new ClosureButton(QStringLiteral("First"), {});
    auto* second = new ClosureButton(QStringLiteral("Second"), {});
    body.stack->addWidget(first);
    // The gap puts the second button far below the visible part of a 240-point window, so reaching
    // it has to scroll.
    body.stack->addSpacing(900);
    body.stack->addWidget(second);
    auto* outside = new ClosureButton(QStringLiteral("Cancel"), {});
    layout->addWidget(outside);
    window.resize(300, 240);
    ASSERT_TRUE(UiEvents::showActive(&window));
    EXPECT_EQ(body.scrollView->focusPolicy(), Qt::NoFocus);

    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QScrollBar* bar = body.scrollView->verticalScrollBar();
    EXPECT_GT(bar->value(), 0) << "the second control is brought into view";
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), outside) << "nothing between the form and the bar";
    // From the window's own buttons back into the form: the control comes into view.
    QTest::keyClick(outside, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(bar->value(), 0);

    bar->setValue(0);
    // The key goes to the button, not to the scroll area, so the form scrolls only if the key is
    // passed on from there.
    QTest::keyClick(first, Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
}

TEST_F(FormKitTest, ClosureButtonRunsItsHandlerAndAnswersItsKey)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    int runs = 0;
    auto* button = new ClosureButton(QStringLiteral("Save"), [&] { ++runs; });
    layout->addWidget(button);
    EXPECT_EQ(button->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // The handler runs before the window has ever been shown; only the key checks further down
    // need an active window.
    button->click();
    EXPECT_EQ(runs, 1);

    button->setKeyEquivalent(QKeySequence(Qt::Key_Return));
    // Adds 10 rather than 1, so the total tells which button ran: 3 + 10 = 13 after Escape.
    auto* cancel = new ClosureButton(QStringLiteral("Cancel"), [&] { runs += 10; });
    cancel->setKeyEquivalent(QKeySequence(Qt::Key_Escape));
    layout->addWidget(cancel);
    auto* field = FormKit::input({}, {});
    layout->addWidget(field);
    ASSERT_TRUE(UiEvents::showActive(&window));
    // The focus is in the text field, so the keys have to reach the buttons from there.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(runs, 2);
    // Only Return was set as the key, yet Enter on the number pad must run the button as well.
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(runs, 3);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(runs, 13);
    button->setEnabled(false);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(runs, 13) << "a disabled button ignores its key";
}

TEST_F(FormKitTest, FieldRowFixesGivenWidthsAndStretchesTheRest)
{
    auto* first = FormKit::input({}, {});
    auto* second = FormKit::input({}, {});
    auto* third = FormKit::input({}, {});
    int ups = 0, downs = 0, deletes = 0;
    // The width list is shorter than the field list: 120 is fixed, 0 means flexible, and the third
    // field, with no entry, is flexible too.
    FieldRow row(
        {first, second, third}, {120, 0}, {}, [&] { ++ups; }, [&] { ++downs; }, [&] { ++deletes; });
    row.resize(600, 30);
    row.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(row.fields().size(), 3u);
    EXPECT_EQ(first->width(), 120);
    EXPECT_EQ(second->width(), third->width()) << "no width or 0: both flexible";
    EXPECT_EQ(row.deleteButton()->width(), 26);
    EXPECT_EQ(row.deleteButton()->text(), QStringLiteral("\u2715"));
    // The last pixel column of a 600-point row is 599, so the delete button ends flush with the
    // row.
    EXPECT_EQ(row.deleteButton()->geometry().right(), 599);
    // Three fields and three 26-point buttons make six items and so five gaps. What remains goes
    // to the two flexible fields, with one point allowed for rounding.
    const int taken = 120 + 3 * 26 + 5 * FieldRow::spacing;
    EXPECT_NEAR(second->width() + third->width(), 600 - taken, 1);
    row.upButton()->click();
    row.downButton()->click();
    row.deleteButton()->click();
    EXPECT_EQ(ups + downs + deletes, 3);
}

TEST_F(FormKitTest, FieldRowSingleFlexibleFieldFillsTheRowBesideAccessories)
{
    auto* field = FormKit::input({}, {});
    auto* accessory = new QLabel(QStringLiteral("acc"));
    accessory->setFixedWidth(40);
    // The callbacks may be left empty, since no button is pressed here.
    FieldRow row({field}, {0}, {accessory}, {}, {}, {});
    row.resize(400, 30);
    row.show();
    QCoreApplication::processEvents();
    // Field, accessory and three buttons are five items with four gaps: 400 - 40 - 78 leaves 282
    // less the gaps.
    EXPECT_EQ(field->width(), 400 - 40 - 3 * 26 - 4 * FieldRow::spacing);
    EXPECT_EQ(accessory->x(), field->geometry().right() + 1 + FieldRow::spacing);
}
