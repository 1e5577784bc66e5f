#include "look/ControlStyle.h"
#include "look/Palette.h"

#include "RenderHelper.h"
#include "TempHome.h"
#include "TestOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QTabBar>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

// The token's colour as it shows over an opaque ground.
QColor over(const QColor& top, const QColor& ground)
{
    const qreal a = top.alphaF();
    const auto mix = [a](qreal t, qreal g) { return t * a + g * (1 - a); };
    return QColor::fromRgbF(float(mix(top.redF(), ground.redF())),
                            float(mix(top.greenF(), ground.greenF())),
                            float(mix(top.blueF(), ground.blueF())));
}

bool near(const QColor& a, const QColor& b, int tolerance = 4)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor& c)
{
    return c.name(QColor::HexArgb);
}

class ControlStyleTest : public ::testing::Test {
protected:
    // As the application runs: every widget, a control's inner parts included, takes the style->
    void SetUp() override
    {
        style = new ControlStyle;
        QApplication::setStyle(style);
    }
    void TearDown() override
    {
        Palette::setDarkProvider({});
        QApplication::setStyle(QStringLiteral("Fusion"));
    }
    TempHome home;
    ControlStyle* style = nullptr;
};

} // namespace

// Fields, pop-ups, buttons and boxes are drawn from the palette tokens of the appearance in
// effect when they paint, rounded (the corner shows the ground), not in the base style's
// square grey bevels; checked boxes take the highlight colour.
TEST_F(ControlStyleTest, ControlsAreRoundedAndFilledWithThePaletteTokensLightAndDark)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        QSize size;
        QPoint probe; // a point of the fill clear of text and marks
        std::function<QColor()> fill;
    };
    const auto highlight = [] { return QApplication::palette().color(QPalette::Highlight); };
    const Case cases[] = {
        {"line edit",
         [] { return new QLineEdit; },
         {160, 28},
         {140, 14},
         [] { return Palette::inputFill(); }},
        {"pop-up",
         [] {
             auto* box = new QComboBox;
             box->addItems({QStringLiteral("Line"), QStringLiteral("Candlesticks")});
             return box;
         },
         {160, 28},
         {110, 14},
         [] { return Palette::controlFill(); }},
        {"push button",
         [] { return new QPushButton(QStringLiteral("Add")); },
         {120, 30},
         {12, 15},
         [] { return Palette::controlFill(); }},
        {"spin box",
         [] { return new QSpinBox; },
         {120, 28},
         {70, 14},
         [] { return Palette::inputFill(); }},
        {"check box, checked",
         [] {
             auto* box = new QCheckBox;
             box->setChecked(true);
             return box;
         },
         {20, 20},
         {8, 4},
         highlight},
        {"check box",
         [] { return new QCheckBox; },
         {20, 20},
         {8, 10},
         [] { return Palette::inputFill(); }},
        {"radio button, on",
         [] {
             auto* radio = new QRadioButton;
             radio->setChecked(true);
             return radio;
         },
         {20, 20},
         {4, 10},
         highlight},
    };
    const QColor ground(0x80, 0x60, 0x40);
    for (const bool dark : {false, true}) {
        Palette::setDarkProvider([dark] { return dark; });
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? " dark" : " light"));
            std::unique_ptr<QWidget> control(c.make());
            const QImage image = RenderHelper::renderOver(control.get(), ground, c.size);
            // Indicators sit where the style puts them; fields fill the whole widget.
            const QColor shown = RenderHelper::colorAt(image, c.probe.x(), c.probe.y());
            const QColor expected = over(c.fill(), ground);
            EXPECT_TRUE(near(shown, expected)) << describe(shown).toStdString() << " instead of "
                                               << describe(expected).toStdString();
            if (c.size.width() > 40) {
                // A rounded corner lets the ground through.
                EXPECT_TRUE(near(RenderHelper::colorAt(image, 0, 0), ground, 2))
                    << describe(RenderHelper::colorAt(image, 0, 0)).toStdString();
            }
        }
    }
}

// Every scroll bar is the overlay one: it lies over the content and has no arrow buttons,
// wherever it is (settings windows included), without being set up bar by bar.
TEST_F(ControlStyleTest, ScrollBarsLieOverTheContentWithoutArrows)
{
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 400);
    bar.setPageStep(100);
    bar.resize(10, 300);
    EXPECT_EQ(style->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &bar), 1);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, &bar),
              ControlStyle::extent);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 400;
    option.pageStep = 100;
    option.rect = bar.rect();
    for (const auto arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, arrow, &bar).isEmpty());
    EXPECT_EQ(
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar),
        bar.rect());
}

// A tab bar is drawn as a segmented control and menu rows (menus and pop-up lists) from the
// palette: the chosen segment and the row under the pointer take the highlight colour, the
// other segments the control fill, in light and dark alike.
TEST_F(ControlStyleTest, SegmentsAndMenuRowsTakeThePaletteLightAndDark)
{
    const QColor ground(0x80, 0x60, 0x40);
    for (const bool dark : {false, true}) {
        Palette::setDarkProvider([dark] { return dark; });
        SCOPED_TRACE(dark ? "dark" : "light");
        const QColor highlight = QApplication::palette().color(QPalette::Highlight);

        QTabBar tabs;
        tabs.setExpanding(false);
        for (const char* title : {"Form", "JSON", "Preview"})
            tabs.addTab(QString::fromLatin1(title));
        tabs.setCurrentIndex(1);
        const QImage bar = RenderHelper::renderOver(&tabs, ground, tabs.sizeHint());
        const QRect chosen = tabs.tabRect(1), other = tabs.tabRect(2);
        // Beside the label, clear of its glyphs.
        const auto fillOf = [&](const QRect& tab) {
            return RenderHelper::colorAt(bar, tab.left() + 5, tab.center().y());
        };
        EXPECT_TRUE(near(fillOf(chosen), over(highlight, ground)))
            << describe(fillOf(chosen)).toStdString();
        EXPECT_TRUE(near(fillOf(other), over(Palette::controlFill(), ground)))
            << describe(fillOf(other)).toStdString();
        // The track's outer corners are rounded; segments meet square.
        EXPECT_TRUE(near(RenderHelper::colorAt(bar, tabs.tabRect(0).left(), 0), ground, 2));
        EXPECT_FALSE(near(RenderHelper::colorAt(bar, other.left(), other.top() + 1), ground, 2));

        QMenu menu;
        menu.addAction(QStringLiteral("Rename Board…"));
        menu.addSeparator();
        QAction* hovered = menu.addAction(QStringLiteral("Remove Board"));
        menu.resize(menu.sizeHint());
        menu.setActiveAction(hovered);
        const QImage rows = RenderHelper::render(&menu, menu.size());
        const QRect row = menu.actionGeometry(hovered);
        const QColor rowFill = RenderHelper::colorAt(rows, row.right() - 12, row.center().y());
        EXPECT_TRUE(near(rowFill, highlight)) << describe(rowFill).toStdString();
        const QRect first = menu.actionGeometry(menu.actions().front());
        QColor panel = Palette::window();
        panel.setAlphaF(1);
        const QColor rest = RenderHelper::colorAt(rows, first.right() - 12, first.center().y());
        EXPECT_TRUE(near(rest, panel)) << describe(rest).toStdString();
    }
}

// A push button, a check box and a radio button with the keyboard focus draw a ring in the
// highlight colour, on whole pixels at scales 1 and 2: its middle pixels are the colour itself,
// not a blend. The default button, already on the highlight colour, keeps a line of its label's
// colour inside the ring. Without the focus, none of them shows the colour there.
TEST_F(ControlStyleTest, FocusedButtonsAndBoxesDrawASharpRingInTheHighlightColour)
{
    QPushButton button(QStringLiteral("Save"));
    QPushButton defaultButton(QStringLiteral("Done"));
    defaultButton.setDefault(true);
    QCheckBox box(QStringLiteral("Show header status"));
    QRadioButton radio(QStringLiteral("Celsius"));
    for (QWidget* control : std::initializer_list<QWidget*>{&button, &defaultButton, &box, &radio})
        control->resize(control->sizeHint().expandedTo(QSize(120, 28)));

    // The control as the style draws it, with or without the focus, at a scale.
    const auto paint = [&](QAbstractButton& control, bool focused, qreal scale) {
        QImage image(control.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionButton option;
        option.initFrom(&control);
        option.text = control.text();
        option.state.setFlag(QStyle::State_HasFocus, focused);
        option.state |= QStyle::State_Enabled;
        if (&control == &defaultButton)
            option.features |= QStyleOptionButton::DefaultButton;
        const auto element = qobject_cast<QPushButton*>(&control) ? QStyle::CE_PushButton
                             : qobject_cast<QCheckBox*>(&control) ? QStyle::CE_CheckBox
                                                                  : QStyle::CE_RadioButton;
        style->drawControl(element, &option, &painter, &control);
        return image;
    };
    // Where the ring's left edge crosses the middle of its rectangle, in device pixels: the
    // button's own edge, a box's label.
    const auto ringEdge = [&](QAbstractButton& control, qreal scale) {
        QRect ring = control.rect();
        if (!qobject_cast<QPushButton*>(&control)) {
            QStyleOptionButton option;
            option.initFrom(&control);
            option.text = control.text();
            ring = style->subElementRect(qobject_cast<QCheckBox*>(&control)
                                             ? QStyle::SE_CheckBoxFocusRect
                                             : QStyle::SE_RadioButtonFocusRect,
                                         &option, &control);
        }
        return QPoint(int(ring.left() * scale), int(ring.center().y() * scale));
    };

    for (const bool dark : {false, true}) {
        Palette::setDarkProvider([dark] { return dark; });
        const QColor highlight = QApplication::palette().color(QPalette::Highlight);
        for (const qreal scale : {1.0, 2.0}) {
            for (QAbstractButton* control :
                 std::initializer_list<QAbstractButton*>{&button, &defaultButton, &box, &radio}) {
                SCOPED_TRACE(control->text().toStdString() + (dark ? " dark" : " light") + " at " +
                             std::to_string(scale));
                const QImage focused = paint(*control, true, scale);
                const QImage resting = paint(*control, false, scale);
                const QPoint edge = ringEdge(*control, scale);
                // Two pixels wide at scale 1, four at scale 2: the inner ones are pure.
                for (int dx = 0; dx < int(2 * scale); ++dx) {
                    EXPECT_EQ(focused.pixelColor(edge + QPoint(dx, 0)), highlight) << dx;
                    if (control != &defaultButton) {
                        EXPECT_NE(resting.pixelColor(edge + QPoint(dx, 0)), highlight) << dx;
                    }
                }
                if (control == &defaultButton) {
                    const QColor inner = focused.pixelColor(edge + QPoint(int(2 * scale), 0));
                    EXPECT_EQ(inner, QApplication::palette().color(QPalette::HighlightedText));
                }
                EXPECT_TRUE(focused.save(TestOutput::path(
                    QStringLiteral("control-style-png/focus-%1-%2-%3x.png")
                        .arg(control->text().toLower().replace(QLatin1Char(' '), QLatin1Char('-')),
                             dark ? QStringLiteral("dark") : QStringLiteral("light"),
                             QString::number(scale)))));
            }
        }
    }
}

// The menu bar's overflow arrows load their pictures when first drawn, and draw what Fusion's
// own arrows draw.
TEST_F(ControlStyleTest, OverflowArrowsDrawFusionsPictures)
{
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon ours = style->standardIcon(which);
        const QIcon fusion = style->baseStyle()->standardIcon(which);
        ASSERT_FALSE(ours.isNull()) << which;
        EXPECT_EQ(ours.availableSizes(), fusion.availableSizes()) << which;
        for (const qreal scale : {1.0, 2.0}) {
            const QImage a = ours.pixmap(QSize(16, 16), scale).toImage();
            const QImage b = fusion.pixmap(QSize(16, 16), scale).toImage();
            EXPECT_FALSE(a.isNull()) << which;
            EXPECT_EQ(a, b) << which << " at " << scale;
        }
        // A copy, as a button keeps, draws the same.
        const QIcon copy = ours;
        EXPECT_EQ(copy.pixmap(QSize(16, 16)).toImage(), fusion.pixmap(QSize(16, 16)).toImage());
    }
}
