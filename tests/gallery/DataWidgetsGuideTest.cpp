/*
 * Checks how the guide picks its text, turns it into a page and decides where a navigation may
 * lead, then checks the live window around that page. The first tests call static functions
 * without a window, so a failure there points at the rule and not at the web engine. The later
 * ones build a real window and first replace process-wide state: the URL opener, the web engine
 * lookup, or the dark provider and application palette. A replacement must be in place before the
 * window uses it and must go before the test ends, because later tests in the same process share
 * that state.
 */
#include "gallery/DataWidgetsGuideWindowController.h"
#include "look/Appearance.h"
#include "look/Palette.h"
#include "look/UrlOpener.h"
#include "web/WebEngineModule.h"

#include "TempHome.h"
#include "WebEngineSandbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <gtest/gtest.h>

using Guide = DataWidgetsGuideWindowController;

namespace {

// A failed open leaves only this helper, since ASSERT_TRUE returns from the function it stands in;
// the calling test is marked failed but runs on. The file is closed when the helper returns, so
// the bytes can be read straight afterwards.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // WriteOnly truncates, so writing the same path again replaces the earlier content; the README
    // test relies on this to try several versions in turn.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(DataWidgetsGuideTest, NavigationPolicy)
{
    // The page's own address is a folder, with a trailing slash. An anchor is in the page when
    // only the fragment differs from this, which is why sample.json in the same folder is still
    // blocked.
    const QUrl document = QUrl::fromLocalFile(QStringLiteral("/data/Widgets/"));
    struct Row {
        const char* name;
        const char* url;
        bool linkClick;
        bool mainFrame;
        bool pageLoad;
        Guide::Navigation expected;
    };
    // Several rows differ in little but one flag, to show that the flag decides: the data URL is
    // allowed with pageLoad and blocked without it, a web address goes to the browser only with
    // linkClick, and an anchor of the document is blocked once mainFrame is false.
    const Row rows[] = {
        {"own page load", "data:text/html,x", false, true, true, Guide::Navigation::allow},
        {"sidebar anchor", "file:///data/Widgets/#sec-fields", true, true, false,
         Guide::Navigation::allow},
        {"web link", "https://example.org/docs", true, true, false,
         Guide::Navigation::openInBrowser},
        {"capital scheme", "HTTP://example.org/", true, true, false,
         Guide::Navigation::openInBrowser},
        {"web page load not started here", "https://example.org/", false, true, false,
         Guide::Navigation::block},
        {"file link", "file:///data/Widgets/sample.json", true, true, false,
         Guide::Navigation::block},
        {"anchor of another file", "file:///etc/passwd#x", true, true, false,
         Guide::Navigation::block},
        {"javascript", "javascript:alert(1)", true, true, false, Guide::Navigation::block},
        {"custom scheme", "vnc://host", true, true, false, Guide::Navigation::block},
        {"mail", "mailto:someone@example.org", true, true, false, Guide::Navigation::block},
        {"reload without a load of ours", "data:text/html,x", false, true, false,
         Guide::Navigation::block},
        {"anchor in a subframe", "file:///data/Widgets/#x", true, false, false,
         Guide::Navigation::block},
    };
    for (const Row& row : rows) {
        // QUrl lowercases the scheme while parsing, so the "capital scheme" row reaches decide()
        // as http.
        Guide::NavigationRequest request{QUrl(QString::fromLatin1(row.url)), document,
                                         row.linkClick, row.mainFrame, row.pageLoad};
        EXPECT_EQ(Guide::decide(request), row.expected) << row.name;
    }
}

// Walks down the order of preference by changing one README at a time: absent, empty and
// undecodable ones give way to the bundled text, a readable one wins, and with neither source a
// built-in text remains.
TEST(DataWidgetsGuideTest, ReadsTheFoldersReadmeThenTheBundledOneThenNamesWhereItLooked)
{
    TempHome home;
    const QString folder = home.root() + QStringLiteral("/Widgets");
    const QString bundled = home.root() + QStringLiteral("/bundle/README.md");
    write(bundled, "# Bundled");
    QDir().mkpath(folder);

    EXPECT_EQ(Guide::loadMarkdown(folder, bundled), QStringLiteral("# Bundled"));
    write(folder + QStringLiteral("/README.md"), "");
    EXPECT_EQ(Guide::loadMarkdown(folder, bundled), QStringLiteral("# Bundled"))
        << "an empty README gives way";
    // The bytes 0xff and 0xfe cannot occur in valid UTF-8, so this file has content but cannot be
    // decoded. The space after \xfe also ends the hex escape.
    write(folder + QStringLiteral("/README.md"), "\xff\xfe not utf-8");
    EXPECT_EQ(Guide::loadMarkdown(folder, bundled), QStringLiteral("# Bundled"));
    write(folder + QStringLiteral("/README.md"), "# Own");
    EXPECT_EQ(Guide::loadMarkdown(folder, bundled), QStringLiteral("# Own"));

    // Neither source exists here: the folder was not created and the bundled path is empty. The
    // result is still Markdown and goes through page() like any guide.
    const QString fallback = Guide::loadMarkdown(home.root() + QStringLiteral("/none"), QString());
    const QString page = Guide::page(fallback, folder);
    EXPECT_TRUE(page.contains(QStringLiteral("<h1 id=\"sec-data-widgets\">Data Widgets</h1>")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("<p>The guide file could not be found. Expected it at:</p>")));
    // page() was given the Widgets folder, yet the path shown is under "none", so it comes from
    // the fallback text that loadMarkdown() wrote.
    EXPECT_TRUE(page.contains(QStringLiteral("<code>") + home.root() +
                              QStringLiteral("/none/README.md</code>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<nav>\n</nav>"))) << "no sidebar link";
}

// Five headings go in and two links come out. Both headings titled exactly "Data Widgets" are left
// out, at level one and level two, and so is the one without a title; "Data widgets" stays, so the
// comparison minds the case.
TEST(DataWidgetsGuideTest, SidebarAndFootnote)
{
    const QString page = Guide::page(
        QStringLiteral("# Data Widgets\n## Data widgets\n### <b> & co\n#\n## Data Widgets"),
        QStringLiteral("/home/ana/.local/share/Vantobel/Widgets"));
    // The first link ends in "-2" because the unlinked main heading already took the base id. The
    // second shows that a title is escaped for display while its id keeps only the letters, joined
    // by a dash.
    EXPECT_TRUE(
        page.contains(QStringLiteral("<nav>\n<a href=\"#sec-data-widgets-2\">Data widgets</a>\n"
                                     "<a href=\"#sec-b-co\">&lt;b&gt; &amp; co</a>\n</nav>")));
    // The folder was passed without a trailing slash; the footnote adds it.
    EXPECT_TRUE(page.contains(
        QStringLiteral("<div class=\"footnote\">Definitions live in<br>"
                       "<code>/home/ana/.local/share/Vantobel/Widgets/</code></div>")))
        << "the footnote names this machine's folder";
    EXPECT_FALSE(page.contains(QStringLiteral("Library/Application Support")));
    EXPECT_FALSE(page.contains(QStringLiteral("<title>")));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!doctype html>\n<html>\n<head>\n")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</main>\n</body>\n</html>")));
}

// The window runs no script and its page hands web links to the browser.
TEST(DataWidgetsGuideTest, WindowRunsNoScriptAndOpensWebLinksOutside)
{
    TempHome home;
    std::vector<QUrl> opened;
    // The recorder stands in for the real opener, so no browser starts during the test. It holds a
    // reference to the local list and must be removed before that list goes away.
    UrlOpener::setOpenerForTesting([&opened](const QUrl& url) { opened.push_back(url); });
    {
        Guide guide(home.dataDir() + QStringLiteral("/Widgets"));
        EXPECT_EQ(guide.windowTitle(), QStringLiteral("Data Widgets Guide"));
        EXPECT_EQ(guide.size(), QSize(980, 760));
        GuidePage* page = guide.page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(guide.engineMissingLabel(), nullptr);
        auto* view = qobject_cast<QWebEngineView*>(guide.webView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->parentWidget(), &guide);
        EXPECT_FALSE(
            view->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
        // An off-the-record profile keeps cookies and cache out of permanent storage.
        EXPECT_TRUE(view->page()->profile()->isOffTheRecord());
        EXPECT_EQ(view->contextMenuPolicy(), Qt::NoContextMenu);
        // False means that the view itself does not follow the link. Both calls return it, but
        // only the web link is also passed to UrlOpener, which is why one URL is expected below
        // and not two.
        EXPECT_FALSE(page->acceptNavigation(QUrl(QStringLiteral("https://example.org/")),
                                            WebNavigation::linkClicked, true));
        EXPECT_FALSE(page->acceptNavigation(QUrl(QStringLiteral("file:///etc/passwd")),
                                            WebNavigation::linkClicked, true));
    }
    UrlOpener::setOpenerForTesting({});
    // Stops the test if nothing was recorded, because the next line reads the first element.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/")));
}

// Without the web engine the window says why instead of showing a page, and reloading it is
// harmless.
TEST(DataWidgetsGuideTest, WithoutTheWebEngineTheWindowSaysSo)
{
    TempHome home;
    const WebEngineModule::Loaded missing = WebEngineModule::loadFrom({});
    ASSERT_EQ(missing.engine, nullptr);
    // Declared before the guide so that it is active when the window is built and, as locals are
    // destroyed in reverse order, still active when the window goes.
    const WebEngineModule::ScopedOverride noEngine(missing);
    Guide guide(home.dataDir() + QStringLiteral("/Widgets"));
    EXPECT_EQ(guide.page(), nullptr);
    EXPECT_EQ(guide.webView(), nullptr);
    ASSERT_NE(guide.engineMissingLabel(), nullptr);
    EXPECT_EQ(guide.engineMissingLabel()->text(), missing.error);
    guide.reload();
    // isVisible() is true only once the window around the label is shown, so this has to come
    // before the last check.
    guide.show();
    EXPECT_TRUE(guide.engineMissingLabel()->isVisible());
}

namespace {

// The value of a custom property in the first rule for `selector` of the page's style sheet.
QColor cssColour(const QString& page, const QString& selector, const QString& name)
{
    // The space and brace after the selector keep ":root" from matching ":root.dark {", so the
    // light lookup cannot land on the dark rule.
    const qsizetype rule = page.indexOf(selector + QStringLiteral(" {"));
    if (rule < 0)
        return {};
    const qsizetype end = page.indexOf(QLatin1Char('}'), rule);
    // The colon directly after the name keeps "bg" from matching a longer property that starts
    // with it. Only six-digit hex values match; other notations give an invalid colour.
    const QRegularExpression pattern(QStringLiteral("--") + name +
                                     QStringLiteral(":\\s*(#[0-9a-fA-F]{6})"));
    // Searches just the text up to the rule's closing brace, so a property missing from this rule
    // is not picked up from a later one.
    const QRegularExpressionMatch match = pattern.match(page.mid(rule, end - rule));
    return match.hasMatch() ? QColor(match.captured(1)) : QColor();
}

} // namespace

// The guide follows the app's theme, not the engine's guess at the desktop's: the dark page
// marks its root dark, asks for the dark colour scheme and has a dark ground under light
// text; an open guide loads the page again when the appearance changes.
TEST(DataWidgetsGuideTest, FollowsTheDarkTheme)
{
    const struct {
        bool dark;
        const char* root;
        const char* scheme;
    } cases[] = {{false, "<html>", "content=\"light\""},
                 {true, "<html class=\"dark\">", "content=\"dark\""}};
    for (const auto& c : cases) {
        const QString page = Guide::page(QStringLiteral("# Data Widgets\n## Fields"),
                                         QStringLiteral("/tmp/Widgets"), c.dark);
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.root))) << c.dark;
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.scheme))) << c.dark;
        const QString selector = c.dark ? QStringLiteral(":root.dark") : QStringLiteral(":root");
        const QColor ground = cssColour(page, selector, QStringLiteral("bg"));
        const QColor text = cssColour(page, selector, QStringLiteral("text"));
        // A property that was not found gives an invalid colour, whose lightness says nothing, so
        // the test stops before comparing.
        ASSERT_TRUE(ground.isValid() && text.isValid()) << c.dark;
        // Comparing with c.dark checks both directions in one line: the dark ground must be below
        // 0.2, the light one must not be.
        EXPECT_EQ(ground.lightnessF() < 0.2, c.dark) << ground.name().toStdString();
        EXPECT_EQ(text.lightnessF() > 0.8, c.dark) << text.name().toStdString();
    }

    TempHome home;
    const QPalette original = QApplication::palette();
    bool dark = false;
    // The provider reads the local variable by reference, so changing it later changes the answer;
    // it must be removed before the variable ends.
    Palette::setDarkProvider([&dark] { return dark; });
    Appearance::apply(AppTheme::light);
    {
        Guide guide(home.dataDir() + QStringLiteral("/Widgets"));
        ASSERT_NE(guide.page(), nullptr);
        EXPECT_FALSE(guide.showsDarkPage());
        EXPECT_TRUE(guide.page()->html().contains(QStringLiteral("<html>\n")));
        // Starts from the light page, so each step is a real change, first to dark and then back.
        for (const bool next : {true, false}) {
            // Set before apply(), so that whatever reacts to the switch already gets the new
            // answer from the provider.
            dark = next;
            // As the app's appearance switches: style, palette and the change signal.
            Appearance::apply(next ? AppTheme::dark : AppTheme::light);
            // No events are processed by the test in between, so the guide must have taken up the
            // new theme by the time apply() returns.
            EXPECT_EQ(guide.showsDarkPage(), next);
            EXPECT_EQ(guide.page()->html().contains(QStringLiteral("<html class=\"dark\">")), next);
            EXPECT_EQ(guide.palette().color(QPalette::Window), Palette::window()) << next;
        }
    }
    Palette::setDarkProvider({});
    QApplication::setPalette(original);
    QApplication::setStyle(QStringLiteral("Fusion"));
}
