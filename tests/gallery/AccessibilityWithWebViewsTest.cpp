// Accessibility factories are asked about every object of the process, QtWebEngine's own ones
// included, some of which carry no usable type information. A board holding every kind beside
// the guide and a web tile, with accessibility on and focus moved into both web views, must
// survive every factory being asked about every object there is.

#include "gallery/DataWidgetsGuideWindowController.h"
#include "gallery/WidgetPreviewFactory.h"
#include "tiles/WebTile.h"

#include "FixtureServer.h"
#include "TempHome.h"
#include "WebEngineSandbox.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Asks the factories about an object and everything below it, through the object tree and
// through the accessibility tree (which is how the engine's own objects are reached).
class Walker {
public:
    int asked = 0;

    void object(QObject* object)
    {
        if (!object || !m_seen.insert(object).second)
            return;
        ++asked;
        interface(QAccessible::queryAccessibleInterface(object), 0);
        for (QObject* child : object->children())
            this->object(child);
        // The engine draws into items of a scene, which are not each other's children.
        if (auto* window = qobject_cast<QQuickWindow*>(object))
            this->object(window->contentItem());
        if (auto* item = qobject_cast<QQuickItem*>(object))
            for (QQuickItem* child : item->childItems())
                this->object(child);
    }

private:
    void interface(QAccessibleInterface* node, int depth)
    {
        if (!node || depth > 40 || !m_interfaces.insert(node).second)
            return;
        if (QObject* object = node->object())
            this->object(object);
        for (int i = 0; i < node->childCount() && i < 400; ++i)
            interface(node->child(i), depth + 1);
    }

    std::set<QObject*> m_seen;
    std::set<QAccessibleInterface*> m_interfaces;
};

void askAboutEverything()
{
    Walker walker;
    for (QWidget* widget : QApplication::topLevelWidgets())
        walker.object(widget);
    for (QWindow* window : QGuiApplication::allWindows())
        walker.object(window);
    EXPECT_GT(walker.asked, 100);
}

} // namespace

TEST(AccessibilityWithWebViewsTest, FocusInTheGuideAndAWebTileBesideEveryKind)
{
    TempHome home;
    FixtureServer server;
    FixtureServer::Response page;
    page.body = "<html><body><h1>Hi</h1><p><a href='#x'>link</a> <input value='text'></p>"
                "</body></html>";
    page.contentType = "text/html";
    server.route("/page", page);

    QAccessible::setActive(true);
    {
        QWidget board;
        auto* column = new QVBoxLayout(&board);
        for (const WidgetKind kind : WidgetKind::allCases()) {
            if (!WidgetPreviewFactory::hasPreview(kind) || kind == WidgetKind::web)
                continue;
            if (TileView* tile = WidgetPreviewFactory::makeTile(WidgetPreviewSubject::kind(kind),
                                                                {}, nullptr, QUuid::createUuid()))
                column->addWidget(tile);
        }
        WebConfig web;
        web.url = server.url("/page");
        auto* webTile = new WebTile(web);
        webTile->loadPage();
        column->addWidget(webTile);
        board.resize(440, 4000);
        board.show();

        DataWidgetsGuideWindowController guide(home.dataDir() + QStringLiteral("/Widgets"));
        guide.show();
        ASSERT_NE(guide.webView(), nullptr);
        ASSERT_NE(webTile->webView(), nullptr);
        auto* guideView = qobject_cast<QWebEngineView*>(guide.webView());
        auto* tileView = qobject_cast<QWebEngineView*>(webTile->webView());
        ASSERT_NE(guideView, nullptr);
        ASSERT_NE(tileView, nullptr);
        int loaded = 0;
        for (QWebEngineView* view : {guideView, tileView})
            QObject::connect(view, &QWebEngineView::loadFinished, &board, [&] { ++loaded; });
        webTile->page()->setPageVisible(true);
        ASSERT_TRUE(waitFor([&] { return loaded >= 2; }));

        for (QWidget* view : {guide.webView(), webTile->webView(), guide.webView()}) {
            view->window()->activateWindow();
            view->setFocus(Qt::MouseFocusReason);
            if (QWidget* proxy = view->focusProxy())
                proxy->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
            askAboutEverything();
        }
    }
    QAccessible::setActive(false);
}
