#include "look/AccessibleRole.h"
#include "look/FormKit.h"
#include "look/TransientScrollBarStyle.h"

#include "TempHome.h"
#include "UiEvents.h"

#include <QAccessible>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace {

// An area of no kind Qt knows, as a custom view would be.
class PlainArea final : public QAbstractScrollArea {
public:
    PlainArea() { verticalScrollBar()->setRange(0, 1000); }
};

std::unique_ptr<QAbstractScrollArea> formBody()
{
    FormKit::ScrollBody body = FormKit::scrollBody();
    body.stack->addWidget(new QLabel(QStringLiteral("A form taller than its window")));
    body.stack->addSpacing(2000);
    return std::unique_ptr<QAbstractScrollArea>(body.scrollView);
}

std::unique_ptr<QAbstractScrollArea> graphicsView()
{
    auto view = std::make_unique<QGraphicsView>();
    auto* scene = new QGraphicsScene(0, 0, 100, 2000, view.get());
    scene->addRect(0, 0, 100, 2000);
    view->setScene(scene);
    return view;
}

std::unique_ptr<QAbstractScrollArea> textEdit()
{
    auto edit = std::make_unique<QTextEdit>();
    edit->setPlainText(QStringLiteral("line\n").repeated(200));
    return edit;
}

std::unique_ptr<QAbstractScrollArea> plainTextEdit()
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setPlainText(QStringLiteral("line\n").repeated(200));
    return edit;
}

std::unique_ptr<QAbstractScrollArea> list()
{
    auto list = std::make_unique<QListWidget>();
    for (int i = 0; i < 100; ++i)
        list->addItem(QStringLiteral("Calendar ") + QString::number(i));
    return list;
}

// Nothing at or past the end, nor before the start: whatever the interface counts now.
void expectNothingPastTheEnd(QAccessibleInterface* area, int countedBefore, const char* when)
{
    const int count = area->childCount();
    for (const int index : {count, count + 1, countedBefore, countedBefore + 1, INT_MAX, -1}) {
        if (index >= 0 && index < count)
            continue;
        EXPECT_EQ(area->child(index), nullptr) << when << ", child " << index << " of " << count;
    }
}

} // namespace

// A client counts an area's children while its self-hiding bar shows, and asks for them after
// the bar has gone: every kind of scroll area the windows use answers nothing past its end,
// during the flash and after it.
TEST(AccessibleScrollAreasTest, EveryKindAnswersNothingPastItsChildrenWhileItsBarFlashesAndAfter)
{
    TempHome home;
    installAccessibleFactory();
    const struct {
        const char* name;
        std::function<std::unique_ptr<QAbstractScrollArea>()> make;
        bool listsItsBar; // the bar's container is among its children while it shows
    } cases[] = {
        {"scroll area", [] { return std::make_unique<QScrollArea>(); }, true},
        {"form body", formBody, true},
        {"graphics view", graphicsView, true},
        {"plain area", [] { return std::make_unique<PlainArea>(); }, true},
        {"text edit", textEdit, false},
        {"plain text edit", plainTextEdit, false},
        {"list", list, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QAbstractScrollArea> area = c.make();
        if (auto* scroll = qobject_cast<QScrollArea*>(area.get()); scroll && !scroll->widget()) {
            auto* document = new QWidget;
            document->setMinimumHeight(2000);
            scroll->setWidget(document);
        }
        QScrollBar* bar = area->verticalScrollBar();
        bar->setStyle(TransientScrollBarStyle::shared());
        area->resize(240, 160);
        area->show();
        ASSERT_TRUE(UiEvents::waitFor([&] { return bar->maximum() > 0; })) << "it scrolls";
        ASSERT_TRUE(UiEvents::waitFor([&] { return !bar->isVisible(); }, 5000));

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(area.get());
        ASSERT_NE(accessible, nullptr);
        const int resting = accessible->childCount();
        expectNothingPastTheEnd(accessible, resting, "at rest");

        // A turn of the wheel shows the bar until it has been still for a moment.
        QWheelEvent wheel(QPointF(20, 20), area->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area->viewport(), &wheel);
        ASSERT_TRUE(UiEvents::waitFor([&] { return bar->isVisible(); })) << "the bar flashes";
        const int flashing = accessible->childCount();
        if (c.listsItsBar) {
            EXPECT_EQ(flashing, resting + 1);
        }
        ASSERT_GT(flashing, 0);
        EXPECT_NE(accessible->child(flashing - 1), nullptr);
        expectNothingPastTheEnd(accessible, flashing, "while the bar shows");

        ASSERT_TRUE(UiEvents::waitFor([&] { return !bar->isVisible(); }, 5000)) << "the bar hides";
        EXPECT_EQ(accessible->childCount(), resting);
        // The last child counted while the bar showed is gone with it.
        if (c.listsItsBar) {
            EXPECT_EQ(accessible->child(flashing - 1), nullptr);
        }
        expectNothingPastTheEnd(accessible, flashing, "after the bar hid");
    }
}
