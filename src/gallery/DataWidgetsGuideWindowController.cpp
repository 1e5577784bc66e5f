/*
 * Shows a Markdown guide from a folder as a styled page in an embedded web view, or an error text
 * when no web engine is available. reload() runs the whole path: loadMarkdown finds the text,
 * page() wraps the rendered HTML with a sidebar and the theme, and GuidePage hands it to the view.
 * Navigations of the view come back through GuidePage::acceptNavigation, which asks the static
 * decide() whether to allow, block or pass them to the browser. A change between light and dark
 * rebuilds the page, because the theme is written into the HTML.
 */
#include "DataWidgetsGuideWindowController.h"

#include "look/Palette.h"

#include "gallery/DataWidgetsMarkdown.h"
#include "look/Palette.h"
#include "look/UrlOpener.h"
#include "web/WebEngineModule.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QStringConverter>
#include <QStringDecoder>
#include <QVBoxLayout>

GuidePage::GuidePage(WebEngine& engine, QWidget* parent)
{
    // Without a storage folder the profile keeps nothing on disk: no cookies, cache or storage
    // outlive the window.
    WebPageOptions options;
    // The page is static HTML and CSS, and its sidebar links are plain anchors, so it works
    // without scripts.
    options.javascript = false;
    options.contextMenu = false;
    // The callback captures this, so the view must not outlive the GuidePage. The window's
    // destructor keeps that order.
    options.acceptNavigation = [this](const QUrl& url, WebNavigation type, bool isMainFrame) {
        return acceptNavigation(url, type, isMainFrame);
    };
    m_view = engine.createPage(parent, options);
}

void GuidePage::loadGuide(const QString& html, const QUrl& base)
{
    // The flag and the document address must be set before setHtml, because the load it starts is
    // judged by acceptNavigation using both.
    m_pageLoadPending = true;
    m_document = base;
    m_html = html;
    // The base is what relative links in the guide resolve against, and also the address that
    // decide() compares anchor links with.
    m_view->setHtml(html, base);
}

bool GuidePage::acceptNavigation(const QUrl& url, WebNavigation type, bool isMainFrame)
{
    DataWidgetsGuideWindowController::NavigationRequest request;
    request.url = url;
    request.document = m_document;
    request.linkClick = type == WebNavigation::linkClicked;
    request.mainFrame = isMainFrame;
    // Lets through the one navigation that loadGuide itself starts. A link click or a subframe
    // does not count as that load, even while the flag is still up.
    request.pageLoad = m_pageLoadPending && isMainFrame && !request.linkClick;
    // The pass is used up at once, so later navigations have to satisfy the ordinary rules in
    // decide() until the next loadGuide.
    if (request.pageLoad)
        m_pageLoadPending = false;
    switch (DataWidgetsGuideWindowController::decide(request)) {
    case DataWidgetsGuideWindowController::Navigation::allow:
        return true;
    case DataWidgetsGuideWindowController::Navigation::openInBrowser:
        // The address goes to the opener and the view is told no, so the guide stays on show.
        UrlOpener::open(url);
        return false;
    case DataWidgetsGuideWindowController::Navigation::block:
        return false;
    }
    // Reached only for a value outside the cases above; it is refused like a blocked one.
    return false;
}

namespace {

// Both themes share one set of rules built on variables. The dark class on the root element, set
// by page(), overrides the colours alone, so a colour that should follow the theme belongs in both
// blocks. The sidebar and the main column each fill the window height and scroll separately.
const char* const guideStyleSheet = R"css(:root {
  --bg: #f8f5fc;
  --panel: #f1ebfa;
  --card: #ffffff;
  --text: #27232f;
  --muted: #6f6880;
  --accent: #6647c8;
  --border: rgba(60, 45, 95, 0.14);
  --code-bg: #eee8f7;
  --pre-bg: #171522;
  --pre-text: #f1ecfb;
  --sidebar-width: 218px;
}
:root.dark {
  --bg: #191821;
  --panel: #201e2b;
  --card: #242230;
  --text: #f2eef9;
  --muted: #a6a0b8;
  --accent: #b09cff;
  --border: rgba(255, 255, 255, 0.13);
  --code-bg: #2e2a3d;
  --pre-bg: #100f17;
  --pre-text: #f1ecfb;
}
* { box-sizing: border-box; }
html, body { margin: 0; height: 100%; }
body { display: flex; background: var(--bg); color: var(--text); font: 13.5px/1.55 "Inter", "Noto Sans", "Helvetica Neue", sans-serif; -webkit-font-smoothing: antialiased; }
aside { width: var(--sidebar-width); flex: 0 0 var(--sidebar-width); height: 100vh; overflow-y: auto; background: var(--panel); border-right: 1px solid var(--border); padding: 22px 16px 20px; position: sticky; top: 0; }
.brand { font-size: 11px; font-weight: 700; letter-spacing: 0.09em; text-transform: uppercase; color: var(--muted); margin: 0 6px 12px; }
aside nav { display: flex; flex-direction: column; gap: 2px; }
aside nav a { color: var(--text); text-decoration: none; font-size: 12.5px; padding: 5px 7px; border-radius: 6px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
aside nav a:hover { background: var(--card); color: var(--accent); }
.footnote { margin: 22px 6px 0; padding-top: 12px; border-top: 1px solid var(--border); color: var(--muted); font-size: 10.5px; line-height: 1.45; word-break: break-word; }
.footnote code { font-size: 10px; }
main { flex: 1 1 auto; height: 100vh; overflow-y: auto; padding: 26px 36px 60px; }
main > * { max-width: 700px; }
h1 { font-size: 25px; font-weight: 700; letter-spacing: -0.02em; margin: 0 0 10px; }
h2 { font-size: 18px; font-weight: 650; margin: 30px 0 10px; padding-top: 14px; border-top: 1px solid var(--border); letter-spacing: -0.01em; }
h2:first-of-type { border-top: 0; }
h3 { font-size: 14.5px; margin: 20px 0 8px; }
p { margin: 0 0 11px; }
a { color: var(--accent); }
ul { margin: 4px 0 12px; padding-left: 20px; }
li { margin: 4px 0; }
code { font: 11.5px/1.4 "JetBrains Mono", ui-monospace, monospace; background: var(--code-bg); color: var(--text); padding: 1.5px 4.5px; border-radius: 4px; word-break: break-word; }
pre { background: var(--pre-bg); color: var(--pre-text); padding: 14px 16px; border-radius: 10px; overflow-x: auto; margin: 10px 0 16px; border: 1px solid rgba(255,255,255,0.06); }
pre code { background: transparent; color: inherit; padding: 0; font-size: 11.5px; line-height: 1.5; white-space: pre; word-break: normal; }
.table-wrap { overflow-x: auto; margin: 10px 0 16px; }
table { width: 100%; border-collapse: separate; border-spacing: 0; background: var(--card); border: 1px solid var(--border); border-radius: 10px; overflow: hidden; font-size: 12px; }
th, td { text-align: left; vertical-align: top; padding: 8px 10px; border-bottom: 1px solid var(--border); }
th { font-size: 10.5px; font-weight: 700; letter-spacing: 0.04em; text-transform: uppercase; color: var(--muted); background: var(--panel); }
tr:last-child td { border-bottom: 0; }
td code { font-size: 11px; }
strong { font-weight: 650; }
::selection { background: rgba(102, 71, 200, 0.2); }
)css";

// The text of a UTF-8 file, or none when it is missing, unreadable, not UTF-8 or empty.
std::optional<QString> readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder(bytes);
    // The decoder does not stop at invalid bytes but substitutes characters and remembers the
    // error, so it has to be asked afterwards. Returning none for an empty text as well lets
    // loadMarkdown go on to its next source.
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
}

// The closing slash makes the last part count as a folder when relative links are resolved.
// Against /home/widgets/ the link a.png becomes /home/widgets/a.png; against /home/widgets it
// would become /home/a.png.
QUrl folderUrl(const QString& folder)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QUrl::fromLocalFile(path);
}

} // namespace

DataWidgetsGuideWindowController::DataWidgetsGuideWindowController(QString folder, QWidget* parent)
    : SettingsWindow(QStringLiteral("Data Widgets Guide"), QSize(980, 760), parent),
      m_folder(std::move(folder))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const WebEngineModule::Loaded& engine = WebEngineModule::shared();
    // Without an engine m_page stays null for the life of the window, and the label carries the
    // engine's error instead. That is why the other methods check m_page before using it.
    if (engine.engine) {
        m_page = std::make_unique<GuidePage>(*engine.engine, this);
        layout->addWidget(m_page->view()->widget());
    } else {
        m_engineMissing = new QLabel(engine.error, this);
        m_engineMissing->setAlignment(Qt::AlignCenter);
        m_engineMissing->setWordWrap(true);
        layout->addWidget(m_engineMissing);
    }
    setContentSize(QSize(980, 760));
    // Comes last because it needs m_page. Without a page it merely records the current theme.
    reload();
}

// The view's widget is a child of the window, and Qt would delete it in the base destructor, after
// the member m_page is gone. Its navigation callback would then point to a destroyed GuidePage.
// Deleting the widget here also takes it out of the parent's child list, so it is not deleted
// twice.
DataWidgetsGuideWindowController::~DataWidgetsGuideWindowController()
{
    // The view goes before the rules it asks.
    if (m_page)
        delete m_page->view()->widget();
}

void DataWidgetsGuideWindowController::reload()
{
    // Remembers the theme that the page is built with, which changeEvent and appearanceChanged
    // compare with the current one. The file is read again on each reload, so edits to the guide
    // show up then.
    m_dark = Palette::isDark();
    if (m_page)
        m_page->loadGuide(page(loadMarkdown(m_folder), m_folder, m_dark), folderUrl(m_folder));
}

void DataWidgetsGuideWindowController::changeEvent(QEvent* event)
{
    SettingsWindow::changeEvent(event);
    const QEvent::Type type = event->type();
    const bool themed = type == QEvent::PaletteChange || type == QEvent::StyleChange ||
                        type == QEvent::ApplicationPaletteChange;
    // One theme switch can send several of these events. The first reload updates m_dark, so the
    // rest find no difference and do not load the page again.
    if (themed && m_page && Palette::isDark() != m_dark)
        reload();
}

void DataWidgetsGuideWindowController::appearanceChanged()
{
    // The same guard as in changeEvent, so it does not matter which of the two learns of a switch
    // first: the second one does nothing.
    if (m_page && Palette::isDark() != m_dark)
        reload();
}

// Tries the folder's own README.md, then the bundled file if a path is given, and last a short
// notice naming the expected path. The notice is Markdown too, so the caller renders it like any
// guide and never gets an empty text.
QString DataWidgetsGuideWindowController::loadMarkdown(const QString& folder,
                                                       const QString& bundled)
{
    const QString own = QDir(folder).filePath(QStringLiteral("README.md"));
    if (const std::optional<QString> text = readText(own))
        return *text;
    if (!bundled.isEmpty()) {
        if (const std::optional<QString> text = readText(bundled))
            return *text;
    }
    return QStringLiteral("# Data Widgets\n\nThe guide file could not be found. Expected it "
                          "at:\n\n`") +
           QDir::toNativeSeparators(own) + QStringLiteral("`");
}

QString DataWidgetsGuideWindowController::page(const QString& markdown, const QString& folder,
                                               bool dark)
{
    const DataWidgetsMarkdown::Rendered rendered = DataWidgetsMarkdown::render(markdown);
    QStringList links;
    // Builds the sidebar from the headings in document order. The heading "Data Widgets" is
    // skipped, as the brand line above the links already shows those words. Titles are escaped
    // here because they are put into the markup as text.
    for (const DataWidgetsMarkdown::Heading& heading : rendered.headings) {
        if (heading.title.isEmpty() || heading.title == QLatin1String("Data Widgets"))
            continue;
        links << QStringLiteral("<a href=\"#") + heading.id + QStringLiteral("\">") +
                     DataWidgetsMarkdown::escape(heading.title) + QStringLiteral("</a>");
    }
    QString shownFolder = QDir::toNativeSeparators(folder);
    if (!shownFolder.endsWith(QDir::separator()))
        shownFolder += QDir::separator();
    // The dark flag goes into two places: the class that switches the style sheet's variables, and
    // the color-scheme entry that guides what the engine draws itself, such as scroll bars. The
    // two have to agree.
    QStringList html = {
        QStringLiteral("<!doctype html>"),
        // The app's own theme, not the engine's guess at the desktop's.
        dark ? QStringLiteral("<html class=\"dark\">") : QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"utf-8\">"),
        dark ? QStringLiteral("<meta name=\"color-scheme\" content=\"dark\">")
             : QStringLiteral("<meta name=\"color-scheme\" content=\"light\">"),
        QStringLiteral("<style>\n") + QString::fromUtf8(guideStyleSheet) +
            QStringLiteral("</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<aside>"),
        QStringLiteral("<div class=\"brand\">Data Widgets</div>"),
        QStringLiteral("<nav>"),
    };
    if (!links.isEmpty())
        html << links.join(QLatin1Char('\n'));
    // The folder path is plain text and must be escaped, while rendered.html is already markup and
    // goes in as it is.
    html << QStringLiteral("</nav>")
         << QStringLiteral("<div class=\"footnote\">Definitions live in<br><code>") +
                DataWidgetsMarkdown::escape(shownFolder) + QStringLiteral("</code></div>")
         << QStringLiteral("</aside>") << QStringLiteral("<main>") << rendered.html
         << QStringLiteral("</main>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return html.join(QLatin1Char('\n'));
}

DataWidgetsGuideWindowController::Navigation
DataWidgetsGuideWindowController::decide(const NavigationRequest& request)
{
    // Must be tested first: the guide's own load has a local address without a fragment, which the
    // rules below would block.
    if (request.pageLoad)
        return Navigation::allow;
    const QString scheme = request.url.scheme().toLower();
    // Web addresses do not load in this window. A clicked link that the opener accepts goes to the
    // browser; redirects, embedded frames and other loads that no click started are blocked.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return request.linkClick && UrlOpener::isAllowed(request.url) ? Navigation::openInBrowser
                                                                      : Navigation::block;
    // A move to an anchor of the page on show, and nothing else, stays in the window.
    if (request.mainFrame && request.url.hasFragment() &&
        request.url.adjusted(QUrl::RemoveFragment) ==
            request.document.adjusted(QUrl::RemoveFragment))
        return Navigation::allow;
    return Navigation::block;
}
